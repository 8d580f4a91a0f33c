#pragma once

#include "services/runtime/RuntimeProvider.h"

namespace tessary {

class ProjectRunStateStore;

// The container runtime's place in the registry until the container provider exists: it carries the
// container runtime's identifier and name, says it is not available, and refuses every action with a
// failed state whose message says why. It never pretends to have started anything.
class UnavailableContainerProvider final : public RuntimeProvider
{
public:
    // What container projects store as their runtime identifier, and the runtime's name.
    static constexpr const char *providerId = "apple-container";
    static constexpr const char *providerDisplayName = "Apple Containers";

    explicit UnavailableContainerProvider(ProjectRunStateStore &runStates);

    // The message left with a refused action.
    static QString unavailableMessage();

    QString id() const override;
    QString displayName() const override;
    bool isAvailable() const override { return false; }
    bool isInstalled() const override { return false; }
    QStringList siteNames() const override { return {}; }
    QCoro::Task<bool> setPhpVersion(const QString &site, const QString &phpVersion) override;
    QCoro::Task<bool> removePhpIsolation(const QString &site) override;
    QCoro::Task<bool> setNodeVersion(const QString &site, const QString &nodeVersion) override;
    bool managesLifecycle() const override { return true; }
    bool tracksRunState() const override { return true; }
    QCoro::Task<bool> start(Project &project) override;
    QCoro::Task<bool> stop(Project &project) override;
    QCoro::Task<bool> restart(Project &project) override;
    ProjectRunState runState(const Project &) const override { return ProjectRunState::stopped; }
    // Nothing runs, so there is nothing to learn; a stored failure stays as it is.
    QCoro::Task<void> refreshStatus(Project &project) override;
    QCoro::Task<QString> logs(const Project &project) override;
    // A container project's database lives in its sidecar, which cannot be reached: the transfer is
    // skipped rather than left to a way that would read another database.
    QCoro::Task<DatabaseTransferOutcome> backupDatabase(
        Project &project, const QString &destinationFile, bool startIfNeeded) override;
    QCoro::Task<DatabaseTransferOutcome> restoreDatabase(
        Project &project, const QString &sourceFile, bool startIfNeeded) override;

private:
    bool refuse(const Project &project);

    ProjectRunStateStore &m_runStates;
};

} // namespace tessary
