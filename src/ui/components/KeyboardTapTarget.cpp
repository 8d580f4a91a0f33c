/*
 * Attaches keyboard activation to an existing widget from outside, with an event filter and a
 * focus ring. The object is a child of its target, so the target's destruction ends it too.
 */
#include "ui/components/KeyboardTapTarget.h"

#include "ui/tokens/FocusRing.h"

#include <QEvent>
#include <QKeyEvent>
#include <QWidget>

namespace tessary {

KeyboardTapTarget::KeyboardTapTarget(QWidget *target, qreal cornerRadius, qreal bleed, std::function<void()> action)
    : QObject(target)
    , m_target(target)
    , m_bleed(bleed)
    , m_action(std::move(action))
{
    target->setFocusPolicy(Qt::TabFocus);
    FocusRing::Spec spec = FocusRing::standard(cornerRadius);
    spec.lineWidth = 1;
    spec.padding = 0;
    spec.bandWidth = 2;
    spec.bandOpacity = 0.3;
    m_ring = new FocusRing(target, spec);
    // Only the sides reach out: a 100x20 target with bleed 4 gets an outline from -4 to 104, still
    // 20 tall.
    m_ring->setOutline(QRectF(target->rect()).adjusted(-bleed, 0, bleed, 0));
    target->installEventFilter(this);
}

bool KeyboardTapTarget::isFocused() const
{
    return m_target && m_target->hasFocus();
}

bool KeyboardTapTarget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_target)
        return QObject::eventFilter(watched, event);
    // The outline is derived from the target's size, so it is redone here; the event still goes on
    // to the target.
    if (event->type() == QEvent::Resize)
        m_ring->setOutline(QRectF(m_target->rect()).adjusted(-m_bleed, 0, m_bleed, 0));
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier) {
            // Repeats are swallowed as well, so holding Space neither reruns the action nor
            // reaches the target.
            if (!key->isAutoRepeat() && m_action)
                m_action();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace tessary
