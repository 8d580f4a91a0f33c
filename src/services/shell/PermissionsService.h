#pragma once

#include "core/RawValue.h"

#include <QList>
#include <QString>

#include <utility>

namespace tessary {

// The five switches that let the user forbid whole classes of work. Each lives only in the user
// defaults (on while never written); nothing is cached, so a change applies at the next check
// anywhere in the program. The checks are static: `PermissionsService::isShellExecutionEnabled()`.
class PermissionsService
{
public:
    // Raw value: the English title, which never changes with the interface language.
    enum class Permission { folderAccess, gitScanning, shellExecution, networkAccess, herdIntegration };

    static bool isFolderAccessEnabled();
    static bool isGitScanningEnabled();
    static bool isShellExecutionEnabled();
    static bool isNetworkAccessEnabled();
    static bool isHerdIntegrationEnabled();

    // The localized title and description.
    static QString title(Permission permission);
    static QString summary(Permission permission);
    // The sentence every refused action gives: "<title> is turned off in Settings → Permissions."
    static QString disabledMessage(Permission permission);
    // The user-defaults key ("permissionShellExecution").
    static QString userDefaultsKey(Permission permission);

    // Stores the switch at once, then logs "<English title> enabled|disabled" under "Permissions" in
    // a separate GUI-thread task the caller does not wait for.
    static void setEnabled(Permission permission, bool enabled);

    // The five switches in case order, each read as its check reads it.
    static QList<std::pair<Permission, bool>> allStates();
};

constexpr auto rawValueTable(PermissionsService::Permission)
{
    using P = PermissionsService::Permission;
    return std::to_array<RawValuePair<P>>({
        { P::folderAccess, "Project Folder Access" },
        { P::gitScanning, "Git Repository Scanning" },
        { P::shellExecution, "Shell Command Execution" },
        { P::networkAccess, "Network & API Access" },
        { P::herdIntegration, "Herd Integration" },
    });
}

// Free form of the refusal sentence, for callers that hold only the permission.
inline QString disabledMessage(PermissionsService::Permission permission)
{
    return PermissionsService::disabledMessage(permission);
}

} // namespace tessary
