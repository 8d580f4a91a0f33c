#pragma once

#include "Gate.h"
#include "models/Project.h"
#include "services/runtime/ProjectRunStateStore.h"
#include "services/runtime/RuntimeProvider.h"

namespace tessary::test {

// A provider whose answers a test sets. Like a real one it writes the run states, and it fails a
// start that arrives while another start of the same project is still running.
class FakeRuntimeProvider final : public RuntimeProvider
{
public:
    FakeRuntimeProvider(QString id, bool managesLifecycle, bool tracksRunState = true)
        : m_id(std::move(id))
        , m_managesLifecycle(managesLifecycle)
        , m_tracksRunState(tracksRunState)
    { }

    QString id() const override { return m_id; }
    QString displayName() const override { return m_id; }
    bool isAvailable() const override { return true; }
    bool isInstalled() const override { return true; }
    QStringList siteNames() const override { return {}; }
    QCoro::Task<bool> setPhpVersion(const QString &, const QString &) override { co_return false; }
    QCoro::Task<bool> removePhpIsolation(const QString &) override { co_return false; }
    QCoro::Task<bool> setNodeVersion(const QString &, const QString &) override { co_return false; }
    bool managesLifecycle() const override { return m_managesLifecycle; }
    bool tracksRunState() const override { return m_tracksRunState; }

    QCoro::Task<bool> start(Project &project) override
    {
        return act(QStringLiteral("start"), project, ProjectRunState::running);
    }
    QCoro::Task<bool> stop(Project &project) override
    {
        return act(QStringLiteral("stop"), project, ProjectRunState::stopped);
    }
    QCoro::Task<bool> restart(Project &project) override
    {
        return act(QStringLiteral("restart"), project, ProjectRunState::running);
    }
    // Answers from the field alone and never reads the store, so a test can make the two disagree
    // and see which one its caller used.
    ProjectRunState runState(const Project &) const override { return ownState; }
    QCoro::Task<void> refreshStatus(Project &) override
    {
        ++refreshes;
        co_return;
    }
    QCoro::Task<QString> logs(const Project &) override { co_return QString(); }

    // Each call as "<action> <project name>", and the ones that finished.
    QStringList calls;
    QStringList finished;
    bool answer = true;
    int refreshes = 0;
    ProjectRunState ownState = ProjectRunState::stopped;
    Gate gate;

private:
    QCoro::Task<bool> act(QString action, Project &project, ProjectRunState reached)
    {
        // Id and name are copied before the wait, because the project may be deleted while the
        // gate is closed. Nothing after co_await may touch the reference.
        const QUuid id = project.id();
        const QString name = project.name();
        calls.append(action + QLatin1Char(' ') + name);
        ProjectRunStateStore &store = ProjectRunStateStore::shared();
        // A restart also stores starting, so a start that arrives during a restart is refused too.
        // A refused call is listed in calls but not in finished, and it does not wait at the gate.
        if (action == QLatin1String("start") && store.state(id) == ProjectRunState::starting) {
            store.setState(ProjectRunState::failed, id);
            store.setStatusMessage(QStringLiteral("already starting"), id);
            co_return false;
        }
        store.setState(reached == ProjectRunState::running ? ProjectRunState::starting : ProjectRunState::stopping, id);
        Gate::Awaiter turn = gate.wait();
        co_await turn;
        // The answer is read after the gate opens, so a test can still change it while the action
        // waits.
        store.setState(answer ? reached : ProjectRunState::failed, id);
        finished.append(action + QLatin1Char(' ') + name);
        co_return answer;
    }

    QString m_id;
    bool m_managesLifecycle;
    bool m_tracksRunState;
};

} // namespace tessary::test
