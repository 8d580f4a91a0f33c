/*
 * Drives a menu panel's opacity from creation to the end of closing. One driver value reaches the
 * panel through apply(); the constructor queues appear() when asked to animate, and the closing
 * signal of the shared state starts leave(). The state's completion runs last.
 */
#include "ui/menus/MenuPresentationMotion.h"

#include "ui/menus/MenuAnimationState.h"
#include "ui/menus/MenuPanel.h"
#include "ui/tokens/AccessibilitySettings.h"
#include "ui/tokens/Motion.h"
#include "ui/tokens/MotionDriver.h"

#include <QTimer>

namespace tessary {

MenuPresentationMotion::MenuPresentationMotion(
    MenuPanel *panel, QPointF anchor, bool animatesIn, MenuAnimationState *state)
    : QObject(panel)
    , m_panel(panel)
    , m_anchor(anchor)
    , m_animatesIn(animatesIn)
    , m_state(state)
    , m_driver(new MotionDriver(this, animatesIn ? 0.0 : 1.0))
    , m_isAppeared(!animatesIn)
{
    connect(m_driver, &MotionDriver::valueChanged, this, &MenuPresentationMotion::apply);
    // The starting value is applied by hand, so a panel due to fade in is already at 0 when the
    // constructor returns.
    apply(m_driver->value());
    if (state) {
        connect(state, &MenuAnimationState::isClosingChanged, this, [this](bool closing) {
            if (closing)
                leave();
        });
    }
    if (animatesIn)
        QTimer::singleShot(0, this, &MenuPresentationMotion::appear);
}

double MenuPresentationMotion::opacity() const
{
    return m_driver->value();
}

qreal MenuPresentationMotion::scale(bool isAppeared, bool isLeaving, bool reduceMotion)
{
    if (reduceMotion || isAppeared)
        return 1;
    return isLeaving ? 0.98 : 0.96;
}

void MenuPresentationMotion::appear()
{
    // Closing may begin before the queued call arrives; the menu must then not fade back in.
    if (m_isLeaving || m_isAppeared)
        return;
    m_isAppeared = true;
    m_driver->animateTo(targetOpacity(true), Motion::popover());
}

void MenuPresentationMotion::leave()
{
    m_isLeaving = true;
    m_isAppeared = false;
    const auto complete = [this] {
        if (m_state && m_state->onCloseAnimationComplete) {
            // The completion usually deletes the panel, and this object with it.
            const std::function<void()> callback = m_state->onCloseAnimationComplete;
            // Cleared before the call, so the completion cannot run twice and no member is touched
            // after it.
            m_state->onCloseAnimationComplete = nullptr;
            callback();
        }
    };
    connect(m_driver, &MotionDriver::finished, this, complete, Qt::SingleShotConnection);
    m_driver->animateTo(targetOpacity(false), Motion::popoverFast());
    // If the menu closes before appear() ran, the driver is already at 0 and may have no run to
    // finish, so the completion is called at once.
    if (!m_driver->isRunning() && m_driver->value() == 0.0) {
        disconnect(m_driver, &MotionDriver::finished, this, nullptr);
        complete();
    }
}

void MenuPresentationMotion::apply(double value)
{
    if (m_panel)
        m_panel->setSurfaceOpacity(value);
}

} // namespace tessary
