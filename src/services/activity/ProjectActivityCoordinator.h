#pragma once

#include "services/activity/ActivityEvent.h"

#include <QList>
#include <QObject>
#include <QPointer>

namespace tessary {

class ActivityService;
class Project;

// One open project's view of the activity record. It keeps no copy: every answer is read from the
// activity service when asked, so newly recorded events show at the next question. Main thread only.
class ProjectActivityCoordinator : public QObject
{
    Q_OBJECT

public:
    static constexpr int recentLimit = 20;

    // `service` is the shared activity service unless another is given.
    explicit ProjectActivityCoordinator(
        Project &project, ActivityService *service = nullptr, QObject *parent = nullptr);

    Project *project() const;

    // The project's newest events, at most 20, newest first.
    QList<ActivityEvent> recentEvents() const;
    // All of the project's live events, newest first.
    QList<ActivityEvent> allEvents() const;
    // All of them with `all`, else at most `limit`.
    QList<ActivityEvent> events(int limit, bool all) const;

Q_SIGNALS:
    // The service's live list changed; the answers may have too.
    void eventsChanged();

private:
    QPointer<Project> m_project;
    ActivityService &m_service;
};

} // namespace tessary
