#pragma once

#include "core/SharedInstance.h"

#include <memory>
#include <utility>

namespace tessary {

class ActivityService;
class AppleContainerProvider;
class ApplicationActivity;
class ContainerService;
class DatabaseBackupService;
class DesktopNotifications;
class InstanceLock;
class KeychainService;
class LauncherBadge;
class LogSink;
class ProjectFolderStatusService;
class ProjectRunStateStore;
class ProjectStatusNotificationService;
class SecretAccess;
class ShellService;
class SystemNotifier;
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
    // One service and its registration as the shared instance; the registration is declared after
    // the object, so it is undone before the object goes.
    template <typename T> struct Owned
    {
        template <typename... Args>
        explicit Owned(Args &&...args)
            : object(std::make_unique<T>(std::forward<Args>(args)...))
            , registration(*object)
        { }
        // For types whose constructor is private to them (they name their own factory).
        explicit Owned(std::unique_ptr<T> made)
            : object(std::move(made))
            , registration(*object)
        { }
        std::unique_ptr<T> object;
        typename SharedInstance<T>::Registration registration;
    };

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
    Owned<AppleContainerProvider> m_containerProvider;
    Owned<DatabaseBackupService> m_databaseBackups;
};

} // namespace tessary
