/*
 * Answers whether a class of work is allowed and supplies the texts that go with each switch. The
 * five checks and allStates() read through isOn(), and setEnabled() writes; both sides take their
 * key from userDefaultsKey(), so what is written is what the next check reads. Titles,
 * descriptions and refusal sentences are translated at the moment they are asked for, whereas the
 * stored keys and the log line do not depend on the interface language.
 */
#include "services/shell/PermissionsService.h"

#include "core/Log.h"
#include "platform/UserDefaults.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace tessary {

namespace {

using Permission = PermissionsService::Permission;

// The one reading of a switch: never written means on; otherwise the Boolean reading of the value.
bool isOn(Permission permission)
{
    const UserDefaults &defaults = UserDefaults::standard();
    const QString key = PermissionsService::userDefaultsKey(permission);
    // Presence is tested first because it separates a switch nobody has touched from one stored as
    // false: the first returns true here, the second goes on to the read below.
    if (!defaults.contains(key))
        return true;
    return defaults.boolValue(key);
}

} // namespace

bool PermissionsService::isFolderAccessEnabled()
{
    return isOn(Permission::folderAccess);
}

bool PermissionsService::isGitScanningEnabled()
{
    return isOn(Permission::gitScanning);
}

bool PermissionsService::isShellExecutionEnabled()
{
    return isOn(Permission::shellExecution);
}

bool PermissionsService::isNetworkAccessEnabled()
{
    return isOn(Permission::networkAccess);
}

bool PermissionsService::isHerdIntegrationEnabled()
{
    return isOn(Permission::herdIntegration);
}

QString PermissionsService::title(Permission permission)
{
    // There is no default branch, so a compiler can warn when a new case has no title. Only a
    // value outside the enum's cases reaches the raw value after the switch.
    switch (permission) {
    case Permission::folderAccess:
        return QCoreApplication::translate("PermissionsService", "Project Folder Access");
    case Permission::gitScanning:
        return QCoreApplication::translate("PermissionsService", "Git Repository Scanning");
    case Permission::shellExecution:
        return QCoreApplication::translate("PermissionsService", "Shell Command Execution");
    case Permission::networkAccess:
        return QCoreApplication::translate("PermissionsService", "Network & API Access");
    case Permission::herdIntegration:
        return QCoreApplication::translate("PermissionsService", "Herd Integration");
    }
    return rawValue(permission);
}

QString PermissionsService::summary(Permission permission)
{
    switch (permission) {
    case Permission::folderAccess:
        return QCoreApplication::translate(
            "PermissionsService", "Read and write project files, follow symlinks, and scan directories you've added.");
    case Permission::gitScanning:
        return QCoreApplication::translate(
            "PermissionsService", "Detect git repositories, read branch info, commit history, and file status.");
    case Permission::shellExecution:
        return QCoreApplication::translate(
            "PermissionsService", "Run terminal commands like git, composer, npm, and artisan within your projects.");
    case Permission::networkAccess:
        return QCoreApplication::translate(
            "PermissionsService", "Connect to GitHub API, check for plugin updates, and sync with remote servers.");
    case Permission::herdIntegration:
        return QCoreApplication::translate("PermissionsService",
            "Read Laravel Herd configuration, detect sites, and manage local development services.");
    }
    // Reached only by a value outside the five cases, which gets an empty description.
    return {};
}

QString PermissionsService::disabledMessage(Permission permission)
{
    // The title is already translated when it goes in, and %1 lets a translation put it where its
    // grammar needs it. In English, gitScanning gives "Git Repository Scanning is turned off in
    // Settings → Permissions."
    return QCoreApplication::translate("PermissionsService", "%1 is turned off in Settings \u2192 Permissions.")
        .arg(title(permission));
}

QString PermissionsService::userDefaultsKey(Permission permission)
{
    // These strings name what is already stored. Renaming one would leave the user's choice under
    // the old key, and isOn() would then report the switch as on.
    switch (permission) {
    case Permission::folderAccess:
        return QStringLiteral("permissionFolderAccess");
    case Permission::gitScanning:
        return QStringLiteral("permissionGitScanning");
    case Permission::shellExecution:
        return QStringLiteral("permissionShellExecution");
    case Permission::networkAccess:
        return QStringLiteral("permissionNetworkAccess");
    case Permission::herdIntegration:
        return QStringLiteral("permissionHerdIntegration");
    }
    return {};
}

void PermissionsService::setEnabled(Permission permission, bool enabled)
{
    // Stored before the logging part, so the new value holds even when the early return below
    // skips the log line.
    UserDefaults::standard().setBool(userDefaultsKey(permission), enabled);

    // The English raw value, whatever the interface language.
    const QString line = rawValue(permission) + (enabled ? QStringLiteral(" enabled") : QStringLiteral(" disabled"));
    // The queued task runs in the application object's thread, so without that object there is
    // nowhere to post it.
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return;
    QMetaObject::invokeMethod(
        app, [line] { Log::write(QStringLiteral("Permissions"), line, ActivityType::info); }, Qt::QueuedConnection);
}

QList<std::pair<Permission, bool>> PermissionsService::allStates()
{
    QList<std::pair<Permission, bool>> states;
    // Going through isOn() makes a switch that was never written appear as true here too.
    for (const Permission permission : allCases<Permission>())
        states.append({ permission, isOn(permission) });
    return states;
}

} // namespace tessary
