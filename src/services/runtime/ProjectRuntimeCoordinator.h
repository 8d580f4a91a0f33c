#pragma once

#include "models/ProjectRunState.h"

#include <QObject>
#include <QPointer>

#include <qcoro/qcorotask.h>

namespace tessary {

class Project;

// Where a user's start, stop or restart of a project becomes a provider call plus an activity event,
// and where a project's displayed run state is decided. The three actions need no instance; one
// instance per open project answers its run state and refreshes it for the detail screen. States,
// messages and reachability live in ProjectRunStateStore, events in ActivityService. GUI thread only.
//
// Actions on one project never overlap: an action asked for while another is in flight or waiting
// runs after it; a request for the same action as the last one already asked for waits for that one
// and answers its result, without a second provider call or event. So a double click on Start cannot
// make the second start fail against the first and mark a running project failed.
class ProjectRuntimeCoordinator : public QObject
{
    Q_OBJECT

public:
    explicit ProjectRuntimeCoordinator(Project &project, QObject *parent = nullptr);

    // True when the provider reported success; false when it reported failure, when the project's
    // provider does not manage its lifecycle (then nothing is called or recorded), or when the project
    // was deleted while the action waited its turn.
    static QCoro::Task<bool> start(Project &project);
    static QCoro::Task<bool> stop(Project &project);
    static QCoro::Task<bool> restart(Project &project);

    // The project, or null once it was deleted.
    Project *project() const { return m_project; }

    // The stored state for a provider that manages its lifecycle (stopped when none); for one that
    // tracks run state, the stored state when there is one; otherwise the provider's own answer.
    ProjectRunState runState() const;

    // Returns at once; the provider refreshes on a later turn of the event loop, unless this
    // coordinator is gone by then. Nothing happens for a provider that does not track run state.
    void refreshStatus();

Q_SIGNALS:
    // The run states changed, so runState() may answer differently.
    void runStateChanged();

private:
    QPointer<Project> m_project;
};

} // namespace tessary
