/*
 * Turns mouse, Menu key and Shift+F10 requests on one view into calls of a single action with a
 * screen point. It works as an event filter on the view and is the view's child, so both go away
 * together. Right-button events are swallowed; the menu itself comes from the separate ContextMenu
 * event.
 */
#include "ui/components/SecondaryClickGesture.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>

namespace tessary {

SecondaryClickGesture::SecondaryClickGesture(QWidget *view, std::function<void(const QPoint &)> action)
    : QObject(view)
    , m_view(view)
    , m_action(std::move(action))
{
    view->installEventFilter(this);
    // The view's children report their right clicks to it too.
    view->setContextMenuPolicy(Qt::DefaultContextMenu);
}

QPoint SecondaryClickGesture::keyboardPoint() const
{
    if (!m_view)
        return {};
    // For a view 30 high this is the local point (12, 30), the first line below it.
    return m_view->mapToGlobal(QPoint(12, m_view->height()));
}

bool SecondaryClickGesture::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_view)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        // The right button belongs to the menu: it neither selects nor presses anything.
        return static_cast<QMouseEvent *>(event)->button() == Qt::RightButton;
    case QEvent::ContextMenu: {
        auto *menu = static_cast<QContextMenuEvent *>(event);
        const QPoint point = menu->reason() == QContextMenuEvent::Mouse ? menu->globalPos() : keyboardPoint();
        if (menu->reason() == QContextMenuEvent::Mouse) {
            QPointer<QWidget> view = m_view;
            // Waiting lets the current event finish before the action runs. The timer is dropped
            // if this object is deleted meanwhile.
            QTimer::singleShot(0, this, [this, view, point] {
                if (view && m_action)
                    m_action(point);
            });
        } else if (m_action) {
            m_action(point);
        }
        return true;
    }
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        // Shift+F10 where the platform does not turn it into a context-menu request itself.
        if (key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier) {
            if (m_action)
                m_action(keyboardPoint());
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace tessary
