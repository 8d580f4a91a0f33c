/*
 * Stands in for a runtime that cannot run, answering each call without starting a process.
 * Lifecycle calls go through refuse(), which records the failure in the shared run-state store;
 * PHP and Node changes just answer false, and database transfers report themselves skipped with
 * the same message. No coroutine here awaits anything, so each one finishes within the call
 * itself.
 */
#include "services/runtime/UnavailableContainerProvider.h"

#include "models/Project.h"
#include "services/runtime/ProjectRunStateStore.h"

#include <QCoreApplication>

namespace tessary {

UnavailableContainerProvider::UnavailableContainerProvider(ProjectRunStateStore &runStates)
    : m_runStates(runStates)
{ }

QString UnavailableContainerProvider::unavailableMessage()
{
    return QCoreApplication::translate(
        "UnavailableContainerProvider", "The container runtime isn't available in this version of Tessary.");
}

QString UnavailableContainerProvider::id() const
{
    return QString::fromLatin1(providerId);
}

QString UnavailableContainerProvider::displayName() const
{
    return QString::fromLatin1(providerDisplayName);
}

QCoro::Task<bool> UnavailableContainerProvider::setPhpVersion(const QString &, const QString &)
{
    co_return false;
}

QCoro::Task<bool> UnavailableContainerProvider::removePhpIsolation(const QString &)
{
    co_return false;
}

QCoro::Task<bool> UnavailableContainerProvider::setNodeVersion(const QString &, const QString &)
{
    co_return false;
}

// Always false, so start, stop and restart can return it directly. State and message are stored
// under the project's id, which keeps one project's refusal apart from another's.
bool UnavailableContainerProvider::refuse(const Project &project)
{
    m_runStates.setState(ProjectRunState::failed, project.id());
    m_runStates.setStatusMessage(unavailableMessage(), project.id());
    return false;
}

QCoro::Task<bool> UnavailableContainerProvider::start(Project &project)
{
    co_return refuse(project);
}

QCoro::Task<bool> UnavailableContainerProvider::stop(Project &project)
{
    co_return refuse(project);
}

QCoro::Task<bool> UnavailableContainerProvider::restart(Project &project)
{
    co_return refuse(project);
}

QCoro::Task<void> UnavailableContainerProvider::refreshStatus(Project &)
{
    co_return;
}

QCoro::Task<QString> UnavailableContainerProvider::logs(const Project &)
{
    // An empty log, with no message and no state change: reading logs is not treated as a refused
    // action.
    co_return QString();
}

QCoro::Task<DatabaseTransferOutcome> UnavailableContainerProvider::backupDatabase(Project &, const QString &, bool)
{
    co_return DatabaseTransferOutcome::skipped(unavailableMessage());
}

QCoro::Task<DatabaseTransferOutcome> UnavailableContainerProvider::restoreDatabase(Project &, const QString &, bool)
{
    co_return DatabaseTransferOutcome::skipped(unavailableMessage());
}

} // namespace tessary
