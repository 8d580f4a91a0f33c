#pragma once

#include "app/lifecycle/CommandName.h"

#include <QList>
#include <QObject>

#include <functional>

class QWidget;

namespace tessary {

class CommandCenter;

// Carries the commands that may come from outside the main window to its content: brings the main
// window forward, posts at once while a content view is shown, and otherwise keeps the command until
// one is, opening a main window when there is none. GUI thread only.
class WorkspaceCommandRouter : public QObject
{
    Q_OBJECT

public:
    explicit WorkspaceCommandRouter(CommandCenter &center);

    static WorkspaceCommandRouter &shared();

    // `openMainWindow` opens a new main window; it runs only when no main window exists.
    void route(const WorkspaceCommand &command, const std::function<void()> &openMainWindow);
    void route(CommandName name, const std::function<void()> &openMainWindow, const QVariant &object = {},
        const QVariantMap &userInfo = {});

    // A content view is shown: counts it and, after the caller's own appearance work, delivers the
    // waiting commands oldest first.
    void mount();
    // A content view went away; the count never goes below 0.
    void unmount();

    int mountedWorkspaces() const { return m_mountedWorkspaces; }
    const QList<WorkspaceCommand> &pending() const { return m_pending; }

    // The window to bring forward: the first top-level window named "main…", else the first that is
    // neither the About nor the Acknowledgements window; never those two.
    static QWidget *findMainWindow();

private:
    CommandCenter &m_center;
    int m_mountedWorkspaces = 0;
    QList<WorkspaceCommand> m_pending;
};

} // namespace tessary
