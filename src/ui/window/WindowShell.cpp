/*
 * Recolours a window in response to its own events. install makes a shell owned by the window,
 * whose constructor registers it as the window's event filter, and then calls configure once;
 * after that eventFilter calls configure when one of the listed events arrives. configure is
 * static and keeps no state, so it can also run alone.
 */
#include "ui/window/WindowShell.h"

#include "ui/tokens/Theme.h"

#include <QEvent>
#include <QWidget>

namespace tessary {

WindowShell::WindowShell(QWidget *window)
    : QObject(window)
    , m_window(window)
{
    window->installEventFilter(this);
}

WindowShell *WindowShell::install(QWidget *window)
{
    auto *shell = new WindowShell(window);
    configure(window);
    return shell;
}

void WindowShell::configure(QWidget *window)
{
    if (!window)
        return;
    const QColor colour = Theme::windowBackground();
    window->setAttribute(Qt::WA_TranslucentBackground, false);
    window->setAttribute(Qt::WA_NoSystemBackground, false);
    QPalette palette = window->palette();
    // An unchanged colour skips setPalette, so repeated activations cause no needless palette
    // events.
    if (palette.color(QPalette::Window) != colour) {
        palette.setColor(QPalette::Window, colour);
        window->setPalette(palette);
    }
    window->setAutoFillBackground(true);
}

bool WindowShell::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && !m_applying) {
        switch (event->type()) {
        case QEvent::ActivationChange:
        case QEvent::WindowStateChange:
        case QEvent::Show:
        case QEvent::ThemeChange:
        case QEvent::ApplicationPaletteChange:
        case QEvent::StyleChange:
            // Setting the palette sends events of its own; do not answer those.
            m_applying = true;
            configure(m_window);
            m_applying = false;
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace tessary
