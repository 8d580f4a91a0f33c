#pragma once

#include <QWidget>

namespace tessary {

class Badge;
class ProjectWorkspace;

// The state word of the detail header: the run state for a project whose runtime runs it (the
// container runtime), else the stored health.
class ProjectHeaderStatusPill : public QWidget
{
    Q_OBJECT

public:
    explicit ProjectHeaderStatusPill(ProjectWorkspace &workspace, QWidget *parent = nullptr);
    QString text() const { return m_text; }

private:
    void refresh();

    ProjectWorkspace &m_workspace;
    Badge *m_badge = nullptr;
    QString m_text;
};

} // namespace tessary
