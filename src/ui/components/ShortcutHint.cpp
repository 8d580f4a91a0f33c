/*
 * Ties one key cap to one control. The cap is a child of the control's window, so the control's
 * bounds do not clip it. Changes of the service's hint state and the control's own events both
 * lead to refresh(), which decides visibility and position anew each time.
 */
#include "ui/components/ShortcutHint.h"

#include "ui/components/ShortcutHintService.h"
#include "ui/components/ShortcutKey.h"

#include <QEvent>
#include <QWidget>

namespace tessary {

ShortcutHint::ShortcutHint(QWidget *control, const QString &keys)
    : QObject(control)
    , m_control(control)
{
    m_cap = new ShortcutKey(keys, true, true, control->window());
    m_cap->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_cap->hide();
    // Without the service (a window shown before the composition root built it) there are no hints.
    if (!ShortcutHintService::isAvailable())
        return;
    control->installEventFilter(this);
    connect(&ShortcutHintService::shared(), &ShortcutHintService::isShowingHintsChanged, this, &ShortcutHint::refresh);
    // A control that is already visible sends no Show event, so monitoring has to start here.
    if (control->isVisible())
        ShortcutHintService::shared().startMonitoring();
}

ShortcutHint::~ShortcutHint()
{
    // The window, not this object, is the cap's parent, so it must be deleted here. If the window
    // went first, the guarded pointer is already null.
    delete m_cap;
}

bool ShortcutHint::isShown() const
{
    return m_cap && m_cap->isVisible();
}

void ShortcutHint::refresh()
{
    if (!m_control || !m_cap || !ShortcutHintService::isAvailable())
        return;
    const bool show
        = ShortcutHintService::shared().isShowingHints() && m_control->isEnabled() && m_control->isVisible();
    if (show) {
        // The control may have been moved into another window since the cap was made; mapping and
        // stacking need both in the same one.
        if (m_cap->parentWidget() != m_control->window())
            m_cap->setParent(m_control->window());
        const QSize size = m_cap->sizeHint();
        const QPoint centre = m_control->mapTo(m_control->window(), m_control->rect().center());
        m_cap->setGeometry(QRect(centre - QPoint(size.width() / 2, size.height() / 2), size));
        m_cap->raise();
    }
    m_cap->setVisible(show);
}

bool ShortcutHint::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_control) {
        switch (event->type()) {
        case QEvent::Show:
            ShortcutHintService::shared().startMonitoring();
            refresh();
            break;
        case QEvent::Hide:
        case QEvent::EnabledChange:
        case QEvent::Move:
        case QEvent::Resize:
            refresh();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace tessary
