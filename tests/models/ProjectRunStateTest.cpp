/*
 * Pins the fixed facts about each run state: its place in the list of cases, its raw text, its
 * title, whether it counts as a transition, and its colour. One table drives the first test
 * through both directions of the raw text conversion, and the second resolves colours against two
 * sample theme colours to show which states follow the theme.
 */
#include "models/ProjectRunState.h"

#include <gtest/gtest.h>

using namespace tessary;
using State = ProjectRunState;

TEST(ProjectRunStateTest, RawValuesTitlesAndTransitions)
{
    const struct
    {
        State state;
        const char *raw;
        const char *title;
        bool transitioning;
    } rows[] = {
        { State::stopped, "stopped", "Stopped", false },
        { State::starting, "starting", "Starting", true },
        { State::running, "running", "Running", false },
        { State::stopping, "stopping", "Stopping", true },
        { State::failed, "failed", "Failed", false },
    };
    // Guards the indexing below; a new state needs its own row, in the order of allCases().
    ASSERT_EQ(allCases<State>().size(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(allCases<State>().at(i), rows[i].state);
        EXPECT_EQ(rawValue(rows[i].state), QLatin1String(rows[i].raw));
        EXPECT_EQ(fromRawValue<State>(QLatin1String(rows[i].raw)), rows[i].state);
        EXPECT_EQ(title(rows[i].state), QLatin1String(rows[i].title));
        EXPECT_EQ(isTransitioning(rows[i].state), rows[i].transitioning);
    }
    // The title is not accepted as raw text: matching is case sensitive, so only "running" reads.
    EXPECT_EQ(fromRawValue<State>(QStringLiteral("Running")), std::nullopt);
}

TEST(ProjectRunStateTest, ColoursComeFromTheThemeOrAreFixedGreys)
{
    const QColor accent(Qt::blue);
    const QColor danger(Qt::red);
    EXPECT_EQ(color(State::starting).resolved(accent, danger), accent);
    EXPECT_EQ(color(State::running).resolved(accent, danger), accent);
    EXPECT_EQ(color(State::failed).resolved(accent, danger), danger);

    const QColor stopped = color(State::stopped).resolved(accent, danger);
    // QColor gives hue as a fraction of the circle, so 220 degrees is about 0.611; the tolerance
    // covers its integer storage.
    EXPECT_NEAR(stopped.hsvHueF(), 220.0 / 360.0, 0.001);
    EXPECT_NEAR(stopped.hsvSaturationF(), 0.03, 0.001);
    EXPECT_NEAR(stopped.valueF(), 0.72, 0.001);
    const QColor stopping = color(State::stopping).resolved(accent, danger);
    EXPECT_NEAR(stopping.hsvSaturationF(), 0.04, 0.001);
    EXPECT_NEAR(stopping.valueF(), 0.87, 0.001);
    EXPECT_EQ(stopping.alphaF(), 1.0);
}
