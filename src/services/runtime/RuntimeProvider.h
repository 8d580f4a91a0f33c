#pragma once

#include "models/ProjectRunState.h"
#include "services/runtime/DatabaseTransferOutcome.h"

#include <QString>
#include <QStringList>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <optional>

namespace tessary {

class Project;

// One way of serving a project on this computer. Everything runs on the GUI thread; the asynchronous
// operations suspend while child processes or probes run. Nothing throws: failures are false answers,
// the failed state with its message in ProjectRunStateStore, or a DatabaseTransferOutcome.
//
// The project passed to an asynchronous operation may be deleted while the operation waits; a provider
// keeps a guard on it and stops touching it once it is gone.
class RuntimeProvider
{
public:
    virtual ~RuntimeProvider() = default;

    // The value a project stores as its runtime identifier to be served by this provider.
    virtual QString id() const = 0;
    virtual QString displayName() const = 0;
    // Whether the provider can be used on this computer.
    virtual bool isAvailable() const = 0;
    // The same check, asked by the health check of the local environment.
    virtual bool isInstalled() const = 0;
    // The sites the provider serves.
    virtual QStringList siteNames() const = 0;

    // Apply a project's PHP or Node version to its site; true when applied.
    virtual QCoro::Task<bool> setPhpVersion(const QString &site, const QString &phpVersion) = 0;
    virtual QCoro::Task<bool> removePhpIsolation(const QString &site) = 0;
    virtual QCoro::Task<bool> setNodeVersion(const QString &site, const QString &nodeVersion) = 0;

    // True when the provider starts and stops each project itself; start, stop and restart act only then.
    virtual bool managesLifecycle() const = 0;
    // True when refreshStatus keeps the project's state in ProjectRunStateStore current.
    virtual bool tracksRunState() const = 0;

    // Act on the project; true on success, the reason of a failure left in ProjectRunStateStore. Only
    // ProjectRuntimeCoordinator calls these.
    virtual QCoro::Task<bool> start(Project &project) = 0;
    virtual QCoro::Task<bool> stop(Project &project) = 0;
    virtual QCoro::Task<bool> restart(Project &project) = 0;

    // The provider's own answer when neither lifecycle management nor a stored state decides.
    virtual ProjectRunState runState(const Project &project) const = 0;
    // Derives the project's state again and writes it to ProjectRunStateStore.
    virtual QCoro::Task<void> refreshStatus(Project &project) = 0;

    // The address at which the provider itself serves the project; none by default.
    virtual std::optional<QUrl> localUrl(const Project &project) const;
    // Recent log text of the project's server.
    virtual QCoro::Task<QString> logs(const Project &project) = 0;

    // Write a dump of the project's database to the file, or load the file into it. `startIfNeeded`
    // lets the provider start what the transfer needs; without it the provider skips. By default the
    // provider does not transfer databases and touches nothing.
    virtual QCoro::Task<DatabaseTransferOutcome> backupDatabase(
        Project &project, const QString &destinationFile, bool startIfNeeded);
    virtual QCoro::Task<DatabaseTransferOutcome> restoreDatabase(
        Project &project, const QString &sourceFile, bool startIfNeeded);
};

} // namespace tessary
