/*
 * Builds the program's services once and wires them together, from settings and desktop access up
 * to runtime providers and project creation. Each service gets the earlier ones it needs through
 * its constructor, as references, pointers or an options struct, so construction order is the
 * dependency order. One link runs in both directions, between status notifications and run states;
 * it is closed in the constructor body and opened again in the destructor. The file also holds a
 * scoped installer for the log sink.
 */
#include "services/EngineServices.h"

#include "core/AppInfo.h"
#include "core/Log.h"
#include "platform/AppPaths.h"
#include "platform/ApplicationActivity.h"
#include "platform/DesktopNotifications.h"
#include "platform/InstanceLock.h"
#include "platform/LauncherBadge.h"
#include "platform/SystemLog.h"
#include "platform/SystemProxySettings.h"
#include "platform/UserDefaults.h"
#include "platform/secrets/SecretServiceStore.h"
#include "services/activity/ActivityService.h"
#include "services/activity/ProjectStatusNotificationService.h"
#include "services/activity/SystemNotifier.h"
#include "services/build/BuiltInStackCatalogue.h"
#include "services/build/LocalDatabaseLogin.h"
#include "services/build/ProjectCreationSession.h"
#include "services/build/StepPasteboard.h"
#include "services/containers/AppleContainerProvider.h"
#include "services/containers/ContainerService.h"
#include "services/environments/SecretAccess.h"
#include "services/herd/CLIDetectionService.h"
#include "services/herd/CertificateStatusService.h"
#include "services/herd/DevServerProxyLinks.h"
#include "services/herd/HerdRuntimeProvider.h"
#include "services/herd/HerdServices.h"
#include "services/herd/HerdServingMonitor.h"
#include "services/herd/LocalFlywheelService.h"
#include "services/herd/PHPService.h"
#include "services/herd/SystemProxyService.h"
#include "services/projects/ProjectFolderStatusService.h"
#include "services/runtime/ProjectRunStateStore.h"
#include "services/runtime/RuntimeProviderRegistry.h"
#include "services/secrets/KeychainService.h"
#include "services/shell/ShellService.h"
#include "services/store/DatabaseBackupService.h"
#include "services/sync/FileSyncService.h"
#include "services/toasts/ToastService.h"

#include <QDBusConnection>

namespace tessary {

namespace {

// The options carry plain addresses and own nothing, so the defaults and the notifier must outlive
// any use of these pointers.
ActivityService::Options activityOptions(UserDefaults &defaults, SystemNotifier &notifier)
{
    ActivityService::Options options;
    options.defaults = &defaults;
    options.systemLog = &SystemLog::standard();
    options.systemNotifier = &notifier;
    return options;
}

DatabaseBackupService::Options databaseBackupOptions(UserDefaults &defaults, InstanceLock &lock)
{
    DatabaseBackupService::Options options;
    options.defaults = &defaults;
    options.instanceLock = &lock;
    return options;
}

// The two Valet-style hosts, then the container runtime's place. No dev-server engine is installed
// yet, so the host providers leave run states alone.
std::unique_ptr<RuntimeProviderRegistry> makeRuntimeProviders(HerdServices &hosts, ContainerService &containers,
    ProjectRunStateStore &runStates, KeychainService &keychain, SecretAccess &secrets)
{
    // Position matters: the third provider is the container one, and the EngineServices
    // constructor downcasts what container() returns to AppleContainerProvider without a check.
    // Putting another type in that place would still compile.
    return std::make_unique<RuntimeProviderRegistry>(
        std::make_unique<HerdRuntimeProvider>(hosts.herd(), runStates, nullptr),
        std::make_unique<HerdRuntimeProvider>(hosts.ferncastle(), runStates, nullptr),
        std::make_unique<AppleContainerProvider>(containers, runStates, keychain, secrets));
}

} // namespace

EngineServices::SinkInstallation::SinkInstallation(LogSink &sink)
{
    // Log gets only the address, so the sink must live until this installation is destroyed.
    Log::setSink(&sink);
}

EngineServices::SinkInstallation::~SinkInstallation()
{
    // Clears the sink instead of restoring an earlier one, so installations should not overlap:
    // ending either would leave the other without its sink.
    Log::setSink(nullptr);
}

// Members are initialised in the order the class declares them, whatever the order here, so a
// service must be declared after each one it dereferences. For example, the run-state store needs
// the status notifications, which need the defaults. The forTesting option changes two things
// here: it passes false as the notifier's last argument and selects an ephemeral key source. The
// settings path and the keychain's store are requested the same way in both modes.
EngineServices::EngineServices(const Options &options)
    : m_defaults(UserDefaults::standardFilePath())
    , m_toasts()
    , m_shell()
    , m_applicationActivity()
    , m_desktopNotifications(QDBusConnection::sessionBus())
    , m_launcherBadge(QDBusConnection::sessionBus())
    , m_instanceLock(AppPaths::dataPath(QStringLiteral("instance.lock")))
    , m_systemNotifier(*m_defaults.object, *m_applicationActivity.object, *m_desktopNotifications.object,
          *m_launcherBadge.object, !options.forTesting)
    , m_activity(activityOptions(*m_defaults.object, *m_systemNotifier.object))
    , m_logSink(*m_activity.object)
    , m_keychain(std::make_shared<SecretServiceStore>())
    , m_secretAccess(*m_keychain.object,
          options.forTesting ? SecretAccess::KeySource::ephemeral : SecretAccess::KeySource::keychain)
    , m_folderStatus(m_defaults.object.get())
    , m_statusNotifications(*m_defaults.object)
    , m_runStates(*m_statusNotifications.object)
    , m_containers()
    , m_databaseBackups(databaseBackupOptions(*m_defaults.object, *m_instanceLock.object))
    , m_herdServices()
    , m_runtimeProviders(makeRuntimeProviders(*m_herdServices.object, *m_containers.object, *m_runStates.object,
          *m_keychain.object, *m_secretAccess.object))
    , m_containerProvider(static_cast<AppleContainerProvider &>(m_runtimeProviders->container()))
    , m_devServerProxyLinks(*m_runtimeProviders.object, *m_herdServices.object, nullptr)
    , m_certificates(*m_herdServices.object)
    , m_cliDetection()
    , m_php(m_defaults.object.get())
    , m_servingMonitor(*m_herdServices.object)
    , m_localSites(m_defaults.object.get())
    , m_systemProxy(&SystemProxySettings::standard())
    , m_stackCatalogue()
    , m_stepPasteboard()
    , m_localDatabaseLogin(*m_defaults.object, *m_keychain.object)
    , m_fileSync()
    , m_creationSession()
{
    // The run-state store takes the notification service in its constructor, so the notification
    // service can learn of the store only now, when both exist. The lambda captures the folder
    // service's pointer rather than a result, so missing projects are looked up at each call; the
    // folder service must therefore outlive the callback.
    ProjectFolderStatusService *folders = m_folderStatus.object.get();
    m_statusNotifications.object->setMissingFolders([folders] { return folders->missingProjectIds(); });
    m_statusNotifications.object->setRunStateSource(m_runStates.object.get());
}

// This body runs before any member is destroyed, so both ends of the link still exist. Members
// then go in reverse order of declaration, which takes the run-state store before the notification
// service its constructor depends on.
EngineServices::~EngineServices()
{
    // Nothing may still point at the run-state store once it is gone.
    m_statusNotifications.object->setRunStateSource(nullptr);
}

} // namespace tessary
