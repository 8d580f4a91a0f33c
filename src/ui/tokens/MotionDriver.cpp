/*
 * Turns clock ticks into values between a start and a target. animateTo() sets up the move and
 * starts a linear QVariantAnimation; each tick reaches step(), which asks the curve for the
 * progress and emits valueChanged() when the number differs. A process-wide switch makes moves
 * land at once.
 */
#include "ui/tokens/MotionDriver.h"

#include <cmath>

namespace tessary {

namespace {

bool s_animationsEnabled = true;

} // namespace

MotionDriver::MotionDriver(QObject *parent, double initialValue)
    : QObject(parent)
    , m_from(initialValue)
    , m_to(initialValue)
    , m_value(initialValue)
{
    // The clock only counts milliseconds; the curve shapes the progress.
    m_clock.setStartValue(0.0);
    m_clock.setEndValue(1.0);
    m_clock.setEasingCurve(QEasingCurve::Linear);
    connect(&m_clock, &QVariantAnimation::valueChanged, this, [this] { step(m_clock.currentTime()); });
    connect(&m_clock, &QVariantAnimation::finished, this, [this] {
        // Puts the value on the target before listeners hear finished().
        step(m_clock.duration());
        Q_EMIT finished();
    });
}

bool MotionDriver::isRunning() const
{
    return m_clock.state() == QAbstractAnimation::Running;
}

void MotionDriver::animateTo(double target, const MotionCurve &curve)
{
    // A repeated request must not restart a move already heading there; it emits nothing.
    if (target == m_to && (isRunning() || m_value == target))
        return;
    m_clock.stop();
    m_from = m_value;
    m_to = target;
    m_curve = curve;
    // The delay is part of the clock's run, so a 100 ms delay and a 250 ms curve need about 350
    // ms.
    const int ms = int(std::ceil((curve.delay() + curve.duration()) * 1000));
    if (!s_animationsEnabled || ms <= 0) {
        setValue(target);
        Q_EMIT finished();
        return;
    }
    m_clock.setDuration(ms);
    m_clock.start();
}

void MotionDriver::setValue(double value)
{
    m_clock.stop();
    m_from = m_to = value;
    if (value == m_value)
        return;
    m_value = value;
    Q_EMIT valueChanged(m_value);
}

void MotionDriver::step(double elapsedMs)
{
    const double seconds = elapsedMs / 1000.0 - m_curve.delay();
    // Forces exactly 1 at the end, whatever rounding left in the curve's time.
    const bool done = elapsedMs >= m_clock.duration();
    const double progress = done ? 1.0 : m_curve.valueAt(seconds);
    const double next = m_from + (m_to - m_from) * progress;
    if (next == m_value)
        return;
    m_value = next;
    Q_EMIT valueChanged(m_value);
}

void MotionDriver::setAnimationsEnabled(bool enabled)
{
    s_animationsEnabled = enabled;
}

bool MotionDriver::animationsEnabled()
{
    return s_animationsEnabled;
}

} // namespace tessary
