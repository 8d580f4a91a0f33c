/*
 * Gives each named curve its own function-local static, built on the first call and returned by
 * const reference from then on. Initialisation is thread-safe by the language and does not depend
 * on the start-up order of source files. Curves with equal arguments are still separate objects,
 * so tuning one name leaves the others as they are.
 */
#include "ui/tokens/Motion.h"

namespace tessary::Motion {

const MotionCurve &snappy()
{
    static const MotionCurve curve = MotionCurve::spring(0.25, 0.8);
    return curve;
}

const MotionCurve &standard()
{
    static const MotionCurve curve = MotionCurve::spring(0.3, 0.8);
    return curve;
}

// Has the same arguments as toast and wizardReveal; a change meant for all three has to be made in
// each.
const MotionCurve &layout()
{
    static const MotionCurve curve = MotionCurve::spring(0.3, 0.85);
    return curve;
}

const MotionCurve &projectSelection()
{
    static const MotionCurve curve = MotionCurve::spring(0.32, 0.85);
    return curve;
}

const MotionCurve &destination()
{
    static const MotionCurve curve = MotionCurve::spring(0.26, 0.92);
    return curve;
}

// Equal to fade at present, but tuned separately.
const MotionCurve &projectHandOff()
{
    static const MotionCurve curve = MotionCurve::easeOut(0.18);
    return curve;
}

const MotionCurve &hover()
{
    static const MotionCurve curve = MotionCurve::easeOut(0.15);
    return curve;
}

const MotionCurve &press()
{
    static const MotionCurve curve = MotionCurve::easeOut(0.10);
    return curve;
}

const MotionCurve &fade()
{
    static const MotionCurve curve = MotionCurve::easeOut(0.18);
    return curve;
}

const MotionCurve &toggle()
{
    static const MotionCurve curve = MotionCurve::spring(0.2, 0.7);
    return curve;
}

const MotionCurve &feedback()
{
    static const MotionCurve curve = MotionCurve::spring(0.2, 0.8);
    return curve;
}

const MotionCurve &chipPop()
{
    static const MotionCurve curve = MotionCurve::spring(0.34, 0.66);
    return curve;
}

const MotionCurve &toast()
{
    static const MotionCurve curve = MotionCurve::spring(0.3, 0.85);
    return curve;
}

const MotionCurve &sheetSpring()
{
    static const MotionCurve curve = MotionCurve::spring(0.35, 0.85);
    return curve;
}

// Shares its first four arguments with popover and popoverFast; only the last differs, at 0.2,
// 0.18 and 0.12.
const MotionCurve &sheetCurve()
{
    static const MotionCurve curve = MotionCurve::timingCurve(0.23, 1, 0.32, 1, 0.2);
    return curve;
}

// Differs from sheetSpring only in the second argument, 1.0 against 0.85.
const MotionCurve &sheetCard()
{
    static const MotionCurve curve = MotionCurve::spring(0.35, 1.0);
    return curve;
}

const MotionCurve &panelSpring()
{
    static const MotionCurve curve = MotionCurve::spring(0.28, 0.82);
    return curve;
}

const MotionCurve &panelFade()
{
    static const MotionCurve curve = MotionCurve::easeOut(0.14);
    return curve;
}

const MotionCurve &commandSearch()
{
    static const MotionCurve curve = MotionCurve::spring(0.34, 0.9);
    return curve;
}

const MotionCurve &paletteFade()
{
    static const MotionCurve curve = MotionCurve::easeOut(0.12);
    return curve;
}

const MotionCurve &popover()
{
    static const MotionCurve curve = MotionCurve::timingCurve(0.23, 1, 0.32, 1, 0.18);
    return curve;
}

const MotionCurve &popoverFast()
{
    static const MotionCurve curve = MotionCurve::timingCurve(0.23, 1, 0.32, 1, 0.12);
    return curve;
}

// Carries no delay itself. Callers put the row's delay on a copy, so row 3 of the provisioning
// checklist waits 0.15 + 0.05 × 3 = 0.30, and the shared curve stays unchanged.
const MotionCurve &stagger()
{
    static const MotionCurve curve = MotionCurve::easeOut(0.2);
    return curve;
}

// Equal to stagger at present, yet a separate object.
const MotionCurve &scroll()
{
    static const MotionCurve curve = MotionCurve::easeOut(0.2);
    return curve;
}

const MotionCurve &buildPulse()
{
    static const MotionCurve curve = MotionCurve::spring(0.38, 0.82);
    return curve;
}

const MotionCurve &wizardReveal()
{
    static const MotionCurve curve = MotionCurve::spring(0.3, 0.85);
    return curve;
}

} // namespace tessary::Motion
