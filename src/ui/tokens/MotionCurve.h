#pragma once

#include <QEasingCurve>
#include <QPointF>

namespace tessary {

// One animation curve: a spring (response, damping fraction), an ease-out over a duration, or a cubic
// Bézier timing curve over a duration; optionally delayed. An immutable value: delayed() derives a new
// one and leaves the token it came from as it is.
class MotionCurve
{
public:
    enum class Kind { spring, easeOut, timingCurve, linear };

    static MotionCurve spring(double response, double dampingFraction);
    static MotionCurve easeOut(double duration);
    static MotionCurve timingCurve(double x1, double y1, double x2, double y2, double duration);
    // Constant speed, for motion that goes round and round (a turning border).
    static MotionCurve linear(double duration);

    Kind kind() const { return m_kind; }
    double response() const { return m_response; }
    double dampingFraction() const { return m_damping; }
    double blendDuration() const { return 0; }
    double delay() const { return m_delay; }
    // How long the change takes, delay excluded; a spring's is the time it needs to settle.
    double duration() const;
    QPointF controlPoint1() const { return m_c1; }
    QPointF controlPoint2() const { return m_c2; }

    MotionCurve delayed(double seconds) const;

    // Progress of the change (0 at the start, 1 when done; a spring may pass 1 on its way) a given
    // number of seconds after the delay.
    double valueAt(double seconds) const;

    friend bool operator==(const MotionCurve &, const MotionCurve &) = default;

private:
    MotionCurve() = default;

    Kind m_kind = Kind::easeOut;
    double m_response = 0;
    double m_damping = 0;
    double m_duration = 0;
    QPointF m_c1;
    QPointF m_c2;
    double m_delay = 0;
};

} // namespace tessary
