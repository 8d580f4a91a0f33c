#pragma once

#include "core/SharedInstance.h"

namespace tessary {

class ActivityService;
class AppleContainerProvider;
class ApplicationActivity;
class BuiltInStackCatalogue;
class CertificateStatusService;
class CLIDetectionService;
class ContainerService;
class DatabaseBackupService;
class DesktopNotifications;
class DevServerProxyLinks;
class FileSyncService;
class HerdServices;
class HerdServingMonitor;
class InstanceLock;
class KeychainService;
class LauncherBadge;
class LocalDatabaseLogin;
class LocalFlywheelService;
class LogSink;
class PHPService;
class ProjectCreationSession;
class ProjectFolderStatusService;
class ProjectRunStateStore;
class ProjectStatusNotificationService;
class RuntimeProviderRegistry;
class SecretAccess;
class ShellService;
class StepPasteboard;
class SystemNotifier;
class SystemProxyService;
class ToastService;
class UserDefaults;

// The engine half of the composition root: builds every engine service once, on the GUI thread, in
// an order where each comes after what it uses, installs each as its type's shared instance, and
// tears them down in reverse when it goes. The application builds one in main(); each test program
// builds one in its own main, so code that asks for `T::shared()` finds the same wiring as in the
// program.
class EngineServices
{
public:
    struct Options
    {
        // Whether notifications may reach the desktop and the keyring key is the real one; off under
        // tests and previews.
        bool forTesting = false;
    };

    explicit EngineServices(const Options &options);
    ~EngineServices();
    EngineServices(const EngineServices &) = delete;
    EngineServices &operator=(const EngineServices &) = delete;

private:
    template <typename T> using Owned = OwnedShared<T>;

    // Installs the activity log as the logging front's sink for as long as it lives.
    struct SinkInstallation
    {
        explicit SinkInstallation(LogSink &sink);
        ~SinkInstallation();
        SinkInstallation(const SinkInstallation &) = delete;
        SinkInstallation &operator=(const SinkInstallation &) = delete;
    };

    // Built top to bottom, torn down bottom to top.
    Owned<UserDefaults> m_defaults;
    // Notices: engines post toasts here; the main window's toast stack draws them.
    Owned<ToastService> m_toasts;
    Owned<ShellService> m_shell;
    Owned<ApplicationActivity> m_applicationActivity;
    Owned<DesktopNotifications> m_desktopNotifications;
    Owned<LauncherBadge> m_launcherBadge;
    Owned<InstanceLock> m_instanceLock;
    Owned<SystemNotifier> m_systemNotifier;
    Owned<ActivityService> m_activity;
    SinkInstallation m_logSink;
    Owned<KeychainService> m_keychain;
    Owned<SecretAccess> m_secretAccess;
    Owned<ProjectFolderStatusService> m_folderStatus;
    Owned<ProjectStatusNotificationService> m_statusNotifications;
    Owned<ProjectRunStateStore> m_runStates;
    Owned<ContainerService> m_containers;
    Owned<DatabaseBackupService> m_databaseBackups;
    Owned<HerdServices> m_herdServices;
    Owned<RuntimeProviderRegistry> m_runtimeProviders;
    // The container runtime lives in the registry; this makes it the shared instance too.
    SharedInstance<AppleContainerProvider>::Registration m_containerProvider;
    Owned<DevServerProxyLinks> m_devServerProxyLinks;
    Owned<CertificateStatusService> m_certificates;
    Owned<CLIDetectionService> m_cliDetection;
    Owned<PHPService> m_php;
    Owned<HerdServingMonitor> m_servingMonitor;
    Owned<LocalFlywheelService> m_localSites;
    Owned<SystemProxyService> m_systemProxy;
    Owned<BuiltInStackCatalogue> m_stackCatalogue;
    Owned<StepPasteboard> m_stepPasteboard;
    Owned<LocalDatabaseLogin> m_localDatabaseLogin;
    Owned<FileSyncService> m_fileSync;
    Owned<ProjectCreationSession> m_creationSession;
};

} // namespace tessary
