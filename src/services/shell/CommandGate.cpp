/*
 * Turns the shell-execution permission into an optional refusal text, asking the permissions
 * service on every call.
 */
#include "services/shell/CommandGate.h"

#include "services/shell/PermissionsService.h"

namespace tessary {

std::optional<QString> shellExecutionRefusal()
{
    if (PermissionsService::isShellExecutionEnabled())
        return std::nullopt;
    return PermissionsService::disabledMessage(PermissionsService::Permission::shellExecution);
}

} // namespace tessary
