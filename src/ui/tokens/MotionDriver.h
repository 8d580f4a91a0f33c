#pragma once

#include "ui/tokens/MotionCurve.h"

#include <QObject>
#include <QVariantAnimation>

namespace tessary {

// Moves a number from where it is to a target along a motion curve, reporting each frame. Starting a
// new move while one runs continues from the value reached, as interrupted animations do.
class MotionDriver : public QObject
{
    Q_OBJECT

public:
    explicit MotionDriver(QObject *parent = nullptr, double initialValue = 0);

    double value() const { return m_value; }
    double target() const { return m_to; }
    bool isRunning() const;

    void animateTo(double target, const MotionCurve &curve);
    // Jumps without animating (first display, or a change nobody should see move).
    void setValue(double value);

    // Rendering stills (galleries, screenshots) wants every change to land at once.
    static void setAnimationsEnabled(bool enabled);
    static bool animationsEnabled();

Q_SIGNALS:
    void valueChanged(double value);
    void finished();

private:
    void step(double elapsedMs);

    QVariantAnimation m_clock;
    MotionCurve m_curve = MotionCurve::easeOut(0);
    double m_from = 0;
    double m_to = 0;
    double m_value = 0;
};

} // namespace tessary
