/*
 * Both forms of post() end in one emission of posted() on the instance that SharedInstance hands
 * out, within the caller's own call.
 */
#include "app/lifecycle/CommandCenter.h"

#include "core/SharedInstance.h"

namespace tessary {

CommandCenter &CommandCenter::shared()
{
    return SharedInstance<CommandCenter>::get();
}

void CommandCenter::post(const WorkspaceCommand &command)
{
    Q_EMIT posted(command);
}

void CommandCenter::post(CommandName name, const QVariant &object, const QVariantMap &userInfo)
{
    post(WorkspaceCommand { name, object, userInfo });
}

} // namespace tessary
