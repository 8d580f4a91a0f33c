/*
 * Decides by the number of mounted content views whether a command goes straight to the
 * CommandCenter or waits in m_pending. route fills that queue and mount empties it. Bringing a
 * window forward is a separate step that happens in either case.
 */
#include "app/lifecycle/WorkspaceCommandRouter.h"

#include "app/lifecycle/CommandCenter.h"
#include "core/SharedInstance.h"

#include <QApplication>
#include <QMetaObject>
#include <QWidget>

namespace tessary {

WorkspaceCommandRouter::WorkspaceCommandRouter(CommandCenter &center)
    : m_center(center)
{ }

WorkspaceCommandRouter &WorkspaceCommandRouter::shared()
{
    return SharedInstance<WorkspaceCommandRouter>::get();
}

void WorkspaceCommandRouter::route(const WorkspaceCommand &command, const std::function<void()> &openMainWindow)
{
    QWidget *window = findMainWindow();
    if (window) {
        // Clears just the minimized bit, so a window that was maximized before comes back
        // maximized.
        if (window->isMinimized())
            window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
        window->show();
        window->raise();
        window->activateWindow();
    }
    // A window can exist before its content is mounted, so the count decides here, not the window.
    if (m_mountedWorkspaces > 0) {
        m_center.post(command);
        return;
    }
    // Queued before openMainWindow runs, so that a mount() made during that call already finds the
    // command.
    m_pending.append(command);
    if (!window && openMainWindow)
        openMainWindow();
}

void WorkspaceCommandRouter::route(
    CommandName name, const std::function<void()> &openMainWindow, const QVariant &object, const QVariantMap &userInfo)
{
    route(WorkspaceCommand { name, object, userInfo }, openMainWindow);
}

void WorkspaceCommandRouter::mount()
{
    ++m_mountedWorkspaces;
    // Emptying the queue here, not in the delayed call, keeps a second mount() from delivering the
    // same commands again.
    const QList<WorkspaceCommand> taken = std::exchange(m_pending, {});
    if (taken.isEmpty())
        return;
    // Delivered once the appearing view has finished its own appearance work.
    QMetaObject::invokeMethod(
        this,
        [this, taken] {
            for (const WorkspaceCommand &command : taken)
                m_center.post(command);
        },
        Qt::QueuedConnection);
}

void WorkspaceCommandRouter::unmount()
{
    if (m_mountedWorkspaces > 0)
        --m_mountedWorkspaces;
}

QWidget *WorkspaceCommandRouter::findMainWindow()
{
    QList<QWidget *> candidates;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        const Qt::WindowType type = window->windowType();
        // Popups, tool windows and tooltips are top-level widgets too and drop out here.
        if (type != Qt::Window && type != Qt::Dialog)
            continue;
        // A hidden helper window cannot become the main window; a hidden main window can be shown again.
        if (window->isVisible() || window->objectName().startsWith(QStringLiteral("main")))
            candidates.append(window);
    }
    for (QWidget *window : candidates)
        if (window->objectName().startsWith(QStringLiteral("main")))
            return window;
    // Reached when no candidate is named "main…"; these are all visible, since a hidden window
    // needs that name to be a candidate.
    for (QWidget *window : candidates) {
        const QString name = window->objectName();
        if (!name.startsWith(QStringLiteral("about")) && !name.startsWith(QStringLiteral("acknowledgements")))
            return window;
    }
    return nullptr;
}

} // namespace tessary
