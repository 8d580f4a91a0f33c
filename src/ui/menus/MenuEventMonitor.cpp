/*
 * Filters events for the whole application and passes those aimed at widgets to optional handlers,
 * whose result decides whether the event goes further. installScrollLockMonitor() builds on this
 * with a lone wheel handler. The filter lasts as long as the monitor, so the holder of the
 * returned pointer decides when scrolling resumes.
 */
#include "ui/menus/MenuEventMonitor.h"

#include "ui/menus/MenuPanel.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>

namespace tessary {

MenuEventMonitor::MenuEventMonitor(Handlers handlers)
    : m_handlers(std::move(handlers))
{
    qApp->installEventFilter(this);
}

MenuEventMonitor::~MenuEventMonitor()
{
    if (qApp)
        qApp->removeEventFilter(this);
}

bool MenuEventMonitor::eventFilter(QObject *watched, QEvent *event)
{
    // Window-level copies of the same events arrive first; the widget's copy names the receiver.
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        return m_handlers.mousePress && m_handlers.mousePress(widget, static_cast<QMouseEvent *>(event));
    case QEvent::KeyPress:
        return m_handlers.keyPress && m_handlers.keyPress(static_cast<QKeyEvent *>(event));
    case QEvent::ShortcutOverride: {
        auto *key = static_cast<QKeyEvent *>(event);
        // Accepting the override claims the key, so Qt sends it on as a key press instead of
        // firing a shortcut. Shift is not in the mask, so Shift+Tab is claimed too.
        if (m_handlers.keyPress && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
            key->accept();
            return true;
        }
        return false;
    }
    case QEvent::Wheel:
        return m_handlers.wheel && m_handlers.wheel(widget, static_cast<QWheelEvent *>(event));
    default:
        return false;
    }
}

std::unique_ptr<MenuEventMonitor> installScrollLockMonitor(QWidget *window)
{
    if (!window)
        return nullptr;
    QWidget *outermost = window->window();
    while (outermost->parentWidget())
        outermost = outermost->parentWidget()->window();
    QPointer<QWidget> held = outermost;
    MenuEventMonitor::Handlers handlers;
    handlers.wheel = [held](QWidget *receiver, QWheelEvent *) {
        // A menu in its own popup window fails the window test and an overlay menu is found by
        // containing(), so both keep scrolling.
        return held && receiver->window() == held && !MenuPanel::containing(receiver);
    };
    return std::make_unique<MenuEventMonitor>(std::move(handlers));
}

} // namespace tessary
