#pragma once

#include "app/lifecycle/CommandName.h"

#include <QObject>

namespace tessary {

// The one place commands are posted to and observed from, like a notification centre: `post`
// delivers at once, synchronously, to whoever listens now; nothing is kept for later listeners.
class CommandCenter : public QObject
{
    Q_OBJECT

public:
    static CommandCenter &shared();

    void post(const WorkspaceCommand &command);
    void post(CommandName name, const QVariant &object = {}, const QVariantMap &userInfo = {});

Q_SIGNALS:
    void posted(const tessary::WorkspaceCommand &command);
};

} // namespace tessary
