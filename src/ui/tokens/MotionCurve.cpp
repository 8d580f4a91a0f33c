/*
 * Computes how far an animation has got at a given time, for springs, straight lines and cubic
 * Béziers. The factories fill just the fields their kind uses, and duration() and valueAt() branch
 * on that kind to pick the matching formula. Both leave the stored delay out, so a caller
 * subtracts it from the time before asking for a value.
 */
#include "ui/tokens/MotionCurve.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tessary {

namespace {

// The ease-out the platform uses: a cubic Bézier through (0, 0), (0, 0), (0.58, 1), (1, 1).
constexpr QPointF easeOutC1(0, 0);
constexpr QPointF easeOutC2(0.58, 1);

double bezier(double t, double p1, double p2)
{
    const double u = 1 - t;
    return 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t;
}

// Derivative of bezier() with respect to t, needed for the Newton step in timingValue().
double bezierSlope(double t, double p1, double p2)
{
    const double u = 1 - t;
    return 3 * u * u * p1 + 6 * u * t * (p2 - p1) + 3 * t * t * (1 - p2);
}

// y for a given x on a cubic Bézier timing curve from (0, 0) to (1, 1).
double timingValue(double x, QPointF c1, QPointF c2)
{
    if (x <= 0)
        return 0;
    if (x >= 1)
        return 1;
    double t = x;
    // Solves x(t) = x, because the curve gives both x and y as functions of t. For ease-out at x =
    // 0.5 the first guess t = 0.5 gives x(t) = 0.3425 and slope 1.185, so t moves to about 0.633.
    for (int i = 0; i < 8; ++i) {
        const double error = bezier(t, c1.x(), c2.x()) - x;
        const double slope = bezierSlope(t, c1.x(), c2.x());
        if (std::abs(error) < 1e-7)
            break;
        if (std::abs(slope) < 1e-6)
            break;
        t = std::clamp(t - error / slope, 0.0, 1.0);
    }
    // Newton's method can stall on flat stretches; bisection finishes the job there.
    double lo = 0, hi = 1;
    // Skipped when Newton has already converged. Otherwise it restarts from the whole interval,
    // and halving relies on x rising with t, which holds while both control points have x within
    // 0…1.
    for (int i = 0; i < 40 && std::abs(bezier(t, c1.x(), c2.x()) - x) > 1e-6; ++i) {
        t = (lo + hi) / 2;
        if (bezier(t, c1.x(), c2.x()) < x)
            lo = t;
        else
            hi = t;
    }
    return bezier(t, c1.y(), c2.y());
}

} // namespace

MotionCurve MotionCurve::spring(double response, double dampingFraction)
{
    MotionCurve curve;
    curve.m_kind = Kind::spring;
    curve.m_response = response;
    curve.m_damping = dampingFraction;
    return curve;
}

MotionCurve MotionCurve::easeOut(double duration)
{
    MotionCurve curve;
    curve.m_kind = Kind::easeOut;
    curve.m_duration = duration;
    curve.m_c1 = easeOutC1;
    curve.m_c2 = easeOutC2;
    return curve;
}

MotionCurve MotionCurve::timingCurve(double x1, double y1, double x2, double y2, double duration)
{
    MotionCurve curve;
    curve.m_kind = Kind::timingCurve;
    curve.m_duration = duration;
    curve.m_c1 = QPointF(x1, y1);
    curve.m_c2 = QPointF(x2, y2);
    return curve;
}

MotionCurve MotionCurve::linear(double duration)
{
    MotionCurve curve;
    curve.m_kind = Kind::linear;
    curve.m_duration = duration;
    return curve;
}

double MotionCurve::duration() const
{
    if (m_kind != Kind::spring)
        return m_duration;
    // Settled once the envelope of the motion is below a thousandth of the distance.
    const double omega = 2 * std::numbers::pi / m_response;
    // The floor of 0.05 keeps an undamped spring from taking forever: response 0.5 with damping 0
    // settles after about 11 s, with damping 0.8 after about 0.69 s.
    const double decay = std::max(m_damping, 0.05) * omega;
    double seconds = std::log(1000.0) / decay;
    if (m_damping >= 1) {
        // Critical damping: (1 + ωt)e^(−ωt) falls more slowly than the plain envelope.
        while ((1 + omega * seconds) * std::exp(-omega * seconds) > 0.001)
            seconds += 0.01;
    }
    return seconds;
}

MotionCurve MotionCurve::delayed(double seconds) const
{
    MotionCurve copy = *this;
    // Replaces an earlier delay; the two are not added.
    copy.m_delay = seconds;
    return copy;
}

double MotionCurve::valueAt(double seconds) const
{
    if (seconds <= 0)
        return 0;
    if (m_kind != Kind::spring) {
        // Also keeps the divisions below from dividing by zero.
        if (m_duration <= 0)
            return 1;
        if (m_kind == Kind::linear)
            return std::min(1.0, seconds / m_duration);
        return timingValue(seconds / m_duration, m_c1, m_c2);
    }
    // The formulas only approach 1, so the end is set exactly from the settling time on.
    if (seconds >= duration())
        return 1;
    const double omega = 2 * std::numbers::pi / m_response;
    const double zeta = m_damping;
    if (zeta >= 1)
        return 1 - (1 + omega * seconds) * std::exp(-omega * seconds);
    // Damping of 1 or more has returned above, so the root is not zero and can divide the sine
    // term below.
    const double damped = omega * std::sqrt(1 - zeta * zeta);
    const double envelope = std::exp(-zeta * omega * seconds);
    return 1 - envelope * (std::cos(damped * seconds) + zeta * omega / damped * std::sin(damped * seconds));
}

} // namespace tessary
