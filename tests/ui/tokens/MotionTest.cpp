/*
 * Checks the motion tokens' parameters and the shape of the curves they describe. Each token
 * function returns a reference to one lasting MotionCurve, which the tests read through accessors
 * and sample with valueAt(), taking seconds and giving progress from 0 towards 1. Springs may pass
 * 1 on the way, but past its duration a sampled curve reports exactly 1.
 */
#include "ui/tokens/Motion.h"

#include <gtest/gtest.h>

using namespace tessary;
using Kind = MotionCurve::Kind;

TEST(MotionTest, TokensHaveTheirKindsAndParameters)
{
    const struct
    {
        const MotionCurve &curve;
        Kind kind;
        // The meaning depends on the kind. For a spring, a is the response and b the damping
        // fraction; otherwise a is the duration and b is not read.
        double a, b;
    } rows[] = {
        { Motion::snappy(), Kind::spring, 0.25, 0.8 },
        { Motion::standard(), Kind::spring, 0.3, 0.8 },
        { Motion::layout(), Kind::spring, 0.3, 0.85 },
        { Motion::projectSelection(), Kind::spring, 0.32, 0.85 },
        { Motion::destination(), Kind::spring, 0.26, 0.92 },
        { Motion::projectHandOff(), Kind::easeOut, 0.18, 0 },
        { Motion::hover(), Kind::easeOut, 0.15, 0 },
        { Motion::press(), Kind::easeOut, 0.10, 0 },
        { Motion::fade(), Kind::easeOut, 0.18, 0 },
        { Motion::toggle(), Kind::spring, 0.2, 0.7 },
        { Motion::feedback(), Kind::spring, 0.2, 0.8 },
        { Motion::chipPop(), Kind::spring, 0.34, 0.66 },
        { Motion::toast(), Kind::spring, 0.3, 0.85 },
        { Motion::sheetSpring(), Kind::spring, 0.35, 0.85 },
        { Motion::sheetCurve(), Kind::timingCurve, 0.2, 0 },
        { Motion::sheetCard(), Kind::spring, 0.35, 1.0 },
        { Motion::panelSpring(), Kind::spring, 0.28, 0.82 },
        { Motion::panelFade(), Kind::easeOut, 0.14, 0 },
        { Motion::commandSearch(), Kind::spring, 0.34, 0.9 },
        { Motion::paletteFade(), Kind::easeOut, 0.12, 0 },
        { Motion::popover(), Kind::timingCurve, 0.18, 0 },
        { Motion::popoverFast(), Kind::timingCurve, 0.12, 0 },
        { Motion::stagger(), Kind::easeOut, 0.2, 0 },
        { Motion::scroll(), Kind::easeOut, 0.2, 0 },
        { Motion::buildPulse(), Kind::spring, 0.38, 0.82 },
        { Motion::wizardReveal(), Kind::spring, 0.3, 0.85 },
    };
    for (const auto &row : rows) {
        EXPECT_EQ(row.curve.kind(), row.kind);
        EXPECT_EQ(row.curve.blendDuration(), 0);
        EXPECT_EQ(row.curve.delay(), 0);
        if (row.kind == Kind::spring) {
            EXPECT_DOUBLE_EQ(row.curve.response(), row.a);
            EXPECT_DOUBLE_EQ(row.curve.dampingFraction(), row.b);
        } else {
            EXPECT_DOUBLE_EQ(row.curve.duration(), row.a);
        }
        // All timing-curve tokens share the same control points and differ in duration only.
        if (row.kind == Kind::timingCurve) {
            EXPECT_EQ(row.curve.controlPoint1(), QPointF(0.23, 1));
            EXPECT_EQ(row.curve.controlPoint2(), QPointF(0.32, 1));
        }
    }
    // Equality goes by value: two differently named tokens with the same parameters compare equal.
    EXPECT_EQ(Motion::layout(), Motion::toast());
    EXPECT_EQ(Motion::stagger(), Motion::scroll());
}

TEST(MotionTest, ATokenIsOneValueAndADelayedCopyLeavesItAlone)
{
    EXPECT_EQ(&Motion::stagger(), &Motion::stagger());
    // The delay for the fourth row of a staggered list, index 3: 0.15 + 0.05 × 3 = 0.3. delayed()
    // returns a changed copy, which matters because the token is shared by all callers.
    const MotionCurve row = Motion::stagger().delayed(0.15 + 0.05 * 3);
    EXPECT_DOUBLE_EQ(row.delay(), 0.3);
    EXPECT_EQ(Motion::stagger().delay(), 0);
}

TEST(MotionTest, CurvesStartAtZeroEndAtOneAndSpringsSettle)
{
    for (const MotionCurve *curve : { &Motion::hover(), &Motion::popover(), &Motion::toggle(), &Motion::sheetCard() }) {
        EXPECT_EQ(curve->valueAt(0), 0);
        // A spring only approaches its target, so a small gap is allowed at the end of the
        // duration; after it the value must be exactly 1.
        EXPECT_NEAR(curve->valueAt(curve->duration()), 1, 1e-3);
        EXPECT_EQ(curve->valueAt(curve->duration() + 1), 1);
    }
    // The ease-out is past its middle at half time; the fast-start timing curve is nearly there.
    EXPECT_GT(Motion::hover().valueAt(0.075), 0.5);
    // Half of the 0.18 second duration.
    EXPECT_GT(Motion::popover().valueAt(0.09), 0.9);
    // An underdamped spring overshoots; a critically damped one does not.
    double peak = 0, criticalPeak = 0;
    // Samples one second in steps of 5 ms. Toggle has damping 0.7 and must exceed 1 somewhere,
    // while the sheet card has damping 1.0 and must not.
    for (double t = 0; t < 1; t += 0.005) {
        peak = std::max(peak, Motion::toggle().valueAt(t));
        criticalPeak = std::max(criticalPeak, Motion::sheetCard().valueAt(t));
    }
    EXPECT_GT(peak, 1.0);
    EXPECT_LE(criticalPeak, 1.0);
    EXPECT_DOUBLE_EQ(MotionCurve::linear(3).valueAt(1.5), 0.5);
}
