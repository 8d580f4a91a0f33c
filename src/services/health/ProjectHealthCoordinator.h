#pragma once

#include "models/ProjectHealth.h"

#include <QObject>

namespace tessary {

// One project's current health, as the detail screen shows it. Set from an evaluation when the
// project's workspace is made and again by the screen's refreshes. GUI thread only.
class ProjectHealthCoordinator : public QObject
{
    Q_OBJECT

public:
    explicit ProjectHealthCoordinator(const ProjectHealth &current, QObject *parent = nullptr)
        : QObject(parent)
        , m_current(current)
    { }

    const ProjectHealth &current() const { return m_current; }
    void setCurrent(const ProjectHealth &health)
    {
        if (health == m_current)
            return;
        m_current = health;
        Q_EMIT currentChanged();
    }

Q_SIGNALS:
    void currentChanged();

private:
    ProjectHealth m_current;
};

} // namespace tessary
