#include "services/runtime/ProjectRuntimeCoordinator.h"

#include "core/FireAndForget.h"
#include "models/Project.h"
#include "services/activity/ActivityService.h"
#include "services/runtime/ProjectRunStateStore.h"
#include "services/runtime/RuntimeProviderRegistry.h"

#include <QCoreApplication>
#include <QHash>
#include <QList>
#include <QTimer>

#include <coroutine>
#include <memory>

namespace tessary {

namespace {

enum class Action { start, stop, restart };

// One asked-for action of one project, from the request until its result is known.
struct PendingAction
{
    explicit PendingAction(Action kind)
        : action(kind)
    { }

    Action action;
    bool done = false;
    bool result = false;
    QList<std::coroutine_handle<>> waiters;

    void finish(bool answer)
    {
        done = true;
        result = answer;
        // Resumed on a later turn, so the finishing coroutine completes before anyone goes on.
        for (std::coroutine_handle<> waiter : std::as_const(waiters))
            QTimer::singleShot(0, qApp, [waiter] { waiter.resume(); });
        waiters.clear();
    }
};

// Suspends until the action has its result, and gives it.
struct ResultOf
{
    std::shared_ptr<PendingAction> action;

    bool await_ready() const noexcept { return action->done; }
    void await_suspend(std::coroutine_handle<> waiter) { action->waiters.append(waiter); }
    bool await_resume() const noexcept { return action->result; }
};

// Per project, the actions asked for and not yet finished, oldest first; the first one is running.
QHash<QUuid, QList<std::shared_ptr<PendingAction>>> &pendingActions()
{
    static QHash<QUuid, QList<std::shared_ptr<PendingAction>>> pending;
    return pending;
}

struct Outcome
{
    ActivityEventKind succeeded;
    ActivityEventKind failed;
};

Outcome outcomeOf(Action action)
{
    switch (action) {
    case Action::start:
        return { ActivityEventKind::projectStarted, ActivityEventKind::projectStartFailed };
    case Action::stop:
        return { ActivityEventKind::projectStopped, ActivityEventKind::projectStopFailed };
    case Action::restart:
        // Whichever half of a restart failed, the project did not come up.
        return { ActivityEventKind::projectRestarted, ActivityEventKind::projectStartFailed };
    }
    return { ActivityEventKind::projectStarted, ActivityEventKind::projectStartFailed };
}

QCoro::Task<bool> callProvider(RuntimeProvider &provider, Action action, Project &project)
{
    switch (action) {
    case Action::start:
        co_return co_await provider.start(project);
    case Action::stop:
        co_return co_await provider.stop(project);
    case Action::restart:
        co_return co_await provider.restart(project);
    }
    co_return false;
}

QCoro::Task<bool> perform(Action action, Project &project)
{
    if (!RuntimeProviderRegistry::shared().providerForProject(project).managesLifecycle())
        co_return false;

    const QUuid projectId = project.id();
    QString projectName = project.name();
    QPointer<Project> guard(&project);

    QList<std::shared_ptr<PendingAction>> &queue = pendingActions()[projectId];
    if (!queue.isEmpty() && queue.last()->action == action) {
        // The same request again: it gets the answer of the one already asked for.
        ResultOf same { queue.last() };
        co_return co_await same;
    }
    auto mine = std::make_shared<PendingAction>(action);
    std::shared_ptr<PendingAction> previous = queue.isEmpty() ? nullptr : queue.last();
    queue.append(mine);
    if (previous) {
        ResultOf turn { previous };
        co_await turn;
    }

    bool succeeded = false;
    bool acted = false;
    // The project may have gone, or moved to another runtime, while this action waited its turn.
    if (guard) {
        RuntimeProvider &provider = RuntimeProviderRegistry::shared().providerForProject(*guard);
        if (provider.managesLifecycle()) {
            succeeded = co_await callProvider(provider, action, *guard);
            acted = true;
            if (guard)
                projectName = guard->name();
        }
    }
    if (acted) {
        const Outcome outcome = outcomeOf(action);
        ActivityService::shared().record(
            succeeded ? outcome.succeeded : outcome.failed, projectId, projectName, std::nullopt, std::nullopt);
    }

    QList<std::shared_ptr<PendingAction>> &remaining = pendingActions()[projectId];
    remaining.removeOne(mine);
    if (remaining.isEmpty())
        pendingActions().remove(projectId);
    mine->finish(succeeded);
    co_return succeeded;
}

} // namespace

ProjectRuntimeCoordinator::ProjectRuntimeCoordinator(Project &project, QObject *parent)
    : QObject(parent)
    , m_project(&project)
{
    connect(&ProjectRunStateStore::shared(), &ProjectRunStateStore::statesChanged, this,
        &ProjectRuntimeCoordinator::runStateChanged);
}

QCoro::Task<bool> ProjectRuntimeCoordinator::start(Project &project)
{
    return perform(Action::start, project);
}

QCoro::Task<bool> ProjectRuntimeCoordinator::stop(Project &project)
{
    return perform(Action::stop, project);
}

QCoro::Task<bool> ProjectRuntimeCoordinator::restart(Project &project)
{
    return perform(Action::restart, project);
}

ProjectRunState ProjectRuntimeCoordinator::runState() const
{
    if (!m_project)
        return ProjectRunState::stopped;
    const RuntimeProvider &provider = RuntimeProviderRegistry::shared().providerForProject(*m_project);
    const std::optional<ProjectRunState> stored = ProjectRunStateStore::shared().state(m_project->id());
    if (provider.managesLifecycle())
        return stored.value_or(ProjectRunState::stopped);
    if (provider.tracksRunState() && stored)
        return *stored;
    return provider.runState(*m_project);
}

void ProjectRuntimeCoordinator::refreshStatus()
{
    if (!m_project || !RuntimeProviderRegistry::shared().providerForProject(*m_project).tracksRunState())
        return;
    QTimer::singleShot(0, this, [this] {
        if (!m_project)
            return;
        // Looked up again: the project may have changed runtime meanwhile.
        RuntimeProvider &provider = RuntimeProviderRegistry::shared().providerForProject(*m_project);
        // Runs on by itself; the provider guards the project across its waits.
        fireAndForget(provider.refreshStatus(*m_project));
    });
}

} // namespace tessary
