/*
 * Turns the closing of one window into a question to the user. The event filter sees the close
 * event first and calls shouldClose, which asks through QuitController and blocks the close on a
 * refusal. The guard is a child of its window, so it is destroyed with it, and install can find it
 * there again.
 */
#include "app/lifecycle/WindowCloseGuard.h"

#include "app/lifecycle/QuitController.h"

#include <QApplication>
#include <QCloseEvent>
#include <QWidget>

namespace tessary {

WindowCloseGuard *WindowCloseGuard::install(
    QWidget *window, RunningOperations &operations, std::function<QStringList()> terminalLines)
{
    if (auto *existing = window->findChild<WindowCloseGuard *>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    return new WindowCloseGuard(window, operations, std::move(terminalLines));
}

WindowCloseGuard::WindowCloseGuard(
    QWidget *window, RunningOperations &operations, std::function<QStringList()> terminalLines)
    : QObject(window)
    , m_window(window)
    , m_operations(operations)
    , m_terminalLines(std::move(terminalLines))
{
    window->installEventFilter(this);
}

bool WindowCloseGuard::shouldClose() const
{
    if (QuitController::isTerminating())
        return true; // the quit question was answered already
    int otherWindows = 0;
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window != m_window && window->isVisible() && window->windowType() == Qt::Window
            && window->objectName().startsWith(QStringLiteral("main")))
            ++otherWindows;
    // Terminal lines are gathered only if this close ends the program. With a second visible main
    // window, or with quitOnLastWindowClosed off, extra stays empty.
    const bool endsProgram = otherWindows == 0 && QApplication::quitOnLastWindowClosed();
    const QStringList extra = endsProgram && m_terminalLines ? m_terminalLines() : QStringList {};
    if (!QuitController::confirmInterruption(m_operations, QStringLiteral("Close the Window"), extra))
        return false;
    // Marked before the close goes on, since shouldClose tests isTerminating first and then skips
    // the question.
    if (endsProgram)
        QuitController::markTerminating();
    return true;
}

bool WindowCloseGuard::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::Close && !shouldClose()) {
        // Close events start out accepted, so returning true alone would still let Qt hide the
        // window.
        event->ignore();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace tessary
