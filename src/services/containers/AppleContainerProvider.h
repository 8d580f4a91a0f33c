#pragma once

#include "services/containers/ContainerDatabaseSpec.h"
#include "services/containers/ContainerService.h"
#include "services/runtime/RuntimeProvider.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>

#include <chrono>
#include <expected>
#include <optional>

namespace tessary {

class KeychainService;
class ProjectRunStateStore;
class SecretAccess;

// The runtime that serves a project in containers of its own, run by Podman: one application container
// with PHP's built-in server over the project folder, published on a loopback port, and, when the
// project's local variables name a database, a database sidecar with a persistent volume on a private
// network both containers join. Its stored identifier stays "apple-container", the one projects record.
//
// Every state change and status message goes to ProjectRunStateStore; nothing here throws. A project
// deleted while an operation waits is let go: the operation ends at its next step without touching it.
// A start, stop or restart of a project while another of them is under way answers false and changes
// nothing. GUI thread only.
class AppleContainerProvider : public QObject, public RuntimeProvider
{
    Q_OBJECT

public:
    static inline const QString providerId = QStringLiteral("apple-container");
    static inline const QString applicationPrefix = QStringLiteral("tessary-");
    static inline const QString sidecarPrefix = ContainerDatabaseSpec::volumePrefix;
    static inline const QString networkPrefix = QStringLiteral("tessary-net-");

    // The waits and limits of a start and of a database transfer; tests shorten them.
    struct Timing
    {
        // Between the run and the check that the container still runs.
        std::chrono::milliseconds settle { 1500 };
        int addressAttempts = 10;
        std::chrono::milliseconds addressInterval { 500 };
        int readinessChecks = 30;
        std::chrono::milliseconds readinessInterval { 1000 };
        int probeAttempts = 20;
        double probeIntervalSeconds = 1.0;
        // When the sidecar was started for the transfer, while it warms up.
        int transferAttempts = 10;
        std::chrono::milliseconds transferInterval { 1500 };
        // How often pull progress reaches the status message and the log, at most.
        std::chrono::milliseconds progressInterval { 100 };
    };

    struct Options
    {
        // Where the router script is written; the data folder's "Container" folder when empty.
        QString routerFolder;
        Timing timing;
    };

    // The instance the composition root built (owned by the runtime registry).
    static AppleContainerProvider &shared();

    AppleContainerProvider(ContainerService &service, ProjectRunStateStore &runStates, const KeychainService &keychain,
        SecretAccess &secrets);
    AppleContainerProvider(ContainerService &service, ProjectRunStateStore &runStates, const KeychainService &keychain,
        SecretAccess &secrets, Options options, QObject *parent = nullptr);
    ~AppleContainerProvider() override;

    ContainerService &service() const { return m_service; }

    // --- RuntimeProvider ---------------------------------------------------------------------------

    QString id() const override { return providerId; }
    QString displayName() const override;
    // Exactly when Podman is found.
    bool isAvailable() const override;
    bool isInstalled() const override;
    QStringList siteNames() const override { return {}; }
    QCoro::Task<bool> setPhpVersion(const QString &site, const QString &phpVersion) override;
    QCoro::Task<bool> removePhpIsolation(const QString &site) override;
    QCoro::Task<bool> setNodeVersion(const QString &site, const QString &nodeVersion) override;
    bool managesLifecycle() const override { return true; }
    bool tracksRunState() const override { return true; }
    // True once the application container runs (its served address probed); on failure the failed state
    // and the reason are left in the run-state store.
    QCoro::Task<bool> start(Project &project) override;
    // True when the application container stopped, or is found not running after a failed stop.
    QCoro::Task<bool> stop(Project &project) override;
    // True only when both the stop and the start succeeded.
    QCoro::Task<bool> restart(Project &project) override;
    ProjectRunState runState(const Project &) const override { return ProjectRunState::stopped; }
    // Stopped or running from the engine's listing, shared by all projects of a status pass; a failed
    // or transitional state stays as it is, as does everything when the listing fails.
    QCoro::Task<void> refreshStatus(Project &project) override;
    // "http://127.0.0.1:" and the host port, when the project has one.
    std::optional<QUrl> localUrl(const Project &project) const override;
    // The application container's log (its output and error output).
    QCoro::Task<QString> logs(const Project &project) override;
    QCoro::Task<DatabaseTransferOutcome> backupDatabase(
        Project &project, const QString &destinationFile, bool startIfNeeded) override;
    QCoro::Task<DatabaseTransferOutcome> restoreDatabase(
        Project &project, const QString &sourceFile, bool startIfNeeded) override;

    // --- Pieces of a start ------------------------------------------------------------------------

    // The prefix and the project's identifier in lower case.
    static QString containerName(const QUuid &projectId, const QString &prefix);

    struct Ports
    {
        int host = 0;
        int container = 80;
    };
    // The container port (80 when unset), and the stored host port or a free one, which is then stored
    // and saved so the project keeps its address.
    Ports resolvePorts(Project &project) const;
    // A port the system hands out for 127.0.0.1 at this moment; 8080 when none can be had.
    static int allocateFreePort();

    // The variables of the environment named "local" (else the first), by name, the later of two equal
    // names winning. Fails with the reason when they are sealed and cannot be opened.
    std::expected<ContainerDatabaseSpec::Variables, QString> localEnvironmentVariables(const Project &project) const;

    // The router script written to its folder; its path, or nothing.
    std::optional<QString> writeRouterScript() const;

    // Nothing when the image is there or was pulled, else the failure message. The project's status
    // message shows the pull while it runs; its output goes to the project's log.
    QCoro::Task<std::optional<QString>> ensureImage(
        QString reference, QString label, QUuid projectId, QString projectName);
    // The running sidecar's address once it accepts connections (or after its readiness checks ran
    // out); nothing when it could not be brought up.
    QCoro::Task<std::optional<QString>> startDatabaseSidecar(ContainerDatabaseSpec spec, QUuid projectId);
    QCoro::Task<std::optional<QString>> waitForAddress(QString name, int attempts, std::chrono::milliseconds interval);
    // "The container exited right after starting: " and the log's last line with text.
    static QString exitMessage(const QString &logs);
    // Records whether the host port accepts connections (nothing without a host port).
    QCoro::Task<void> probeServedAddress(
        QUuid projectId, std::optional<qint64> hostPort, int attempts, double intervalSeconds);

    // Stops and removes every container object of the project, its database volume included; reports
    // nothing. For project deletion.
    QCoro::Task<void> removeContainers(QUuid projectId);

    // The messages of the failures a user can act on.
    static QString engineNotWorkingMessage();
    static QString transferEngineNotWorkingMessage();

private:
    struct StartInput;
    QCoro::Task<bool> runStart(StartInput input);
    QCoro::Task<bool> runStop(QUuid projectId);
    // A new sidecar container, its volume's root password given when its user has none.
    QCoro::Task<bool> runSidecar(ContainerDatabaseSpec spec, QUuid projectId);
    QCoro::Task<DatabaseTransferOutcome> transfer(Project &project, QString file, bool startIfNeeded, bool backup);
    bool fail(const QUuid &projectId, const QString &message);
    std::expected<QString, QString> sidecarRootPassword(const QString &volumeName) const;

    ContainerService &m_service;
    ProjectRunStateStore &m_runStates;
    const KeychainService &m_keychain;
    SecretAccess &m_secrets;
    Options m_options;
    // Projects with a start, stop or restart under way.
    QSet<QUuid> m_busy;
};

} // namespace tessary
