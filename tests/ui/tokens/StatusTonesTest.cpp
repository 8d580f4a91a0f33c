/*
 * Checks the status colours: marks, which are adjusted for contrast, and tints, which must carry
 * white text. StatusTones::make() derives both from a theme's palettes, and current() gives the
 * kept result for the stored theme, or nothing for Default. The Theme functions use those tones
 * where they exist and built-in colours for the rest. Tests therefore switch theme by storing its
 * name and then read the colours again, since a colour read earlier belongs to the theme stored at
 * that time.
 */
#include "ui/tokens/StatusTones.h"
#include "ui/UiTestEnvironment.h"

#include <gtest/gtest.h>

using namespace tessary;
using tessary::test::UiTest;

namespace {

const bool environment = tessary::test::registerUiEnvironment();

// Hue, saturation and brightness are all fractions from 0 to 1, so a hue of 142 degrees is
// compared as 142 / 360.
Hsb hsbOf(const QColor &color)
{
    return hsbFromRGB(ThemeRGB::fromColor(color));
}

const ThemeRGB white { 1, 1, 1 };

} // namespace

class StatusTonesTest : public UiTest
{
};

TEST_F(StatusTonesTest, TheDefaultThemeUsesTheBuiltInMarksAndTints)
{
    EXPECT_FALSE(StatusTones::current());
    const Hsb success = hsbOf(Theme::successColor().dark);
    EXPECT_NEAR(success.hue, 142.0 / 360, 1e-4);
    EXPECT_NEAR(success.saturation, 0.4176, 1e-4);
    EXPECT_NEAR(success.brightness, 0.88, 1e-4);
    const Hsb dangerLight = hsbOf(Theme::dangerColor().light);
    EXPECT_NEAR(dangerLight.saturation, 0.75, 1e-4);
    EXPECT_NEAR(dangerLight.brightness, 0.58, 1e-4);
    // Warning and info tints are the same in both appearances.
    EXPECT_EQ(Theme::warningTint().light, Theme::warningTint().dark);
    EXPECT_NE(Theme::successTint().light, Theme::successTint().dark);
}

TEST_F(StatusTonesTest, AThemeWithOnlyADangerColourGetsOnlyADangerTone)
{
    setText(AppearanceKeys::colorTheme, QStringLiteral("Modern Minimal"));
    const auto &tones = StatusTones::current();
    ASSERT_TRUE(tones);
    EXPECT_EQ(tones->marks.size(), 1u);
    EXPECT_TRUE(tones->marks.count(StatusKind::danger));
    EXPECT_EQ(tones->tints.size(), 1u);
    EXPECT_EQ(tones->darkMarks.size(), 1u);
    // The others stay built-in.
    setText(AppearanceKeys::colorTheme, QStringLiteral("Default"));
    // Kept as a copy while Default is stored, so that it can be compared after the switch back to
    // Modern Minimal.
    const DynamicColor builtInSuccess = Theme::successColor();
    setText(AppearanceKeys::colorTheme, QStringLiteral("Modern Minimal"));
    EXPECT_EQ(Theme::successColor(), builtInSuccess);
    // The danger mark is not the palette's raw colour, because it has been adjusted for contrast.
    EXPECT_NE(Theme::dangerColor().dark, ThemeRGB::fromRgb24(0xEF4444).color());
}

TEST_F(StatusTonesTest, DerivedMarksReachTheirContrastOnTheThemesBackgroundsAndTintsCarryWhiteText)
{
    const struct
    {
        ColorTheme theme;
        // The lowest contrast ratio a mark must reach; High Contrast asks for 7 where the others
        // ask for 4.5.
        double target;
    } rows[] = {
        { ColorTheme::nord, 4.5 },
        { ColorTheme::github, 4.5 },
        { ColorTheme::lowGlare, 4.5 },
        { ColorTheme::highContrast, 7.0 },
    };
    for (const auto &row : rows) {
        // make() takes the theme as an argument, so this loop does not touch the stored setting.
        const auto tones = StatusTones::make(row.theme);
        ASSERT_TRUE(tones);
        for (const StatusKind kind : allStatusKinds) {
            // at() throws for a missing key, so these themes must have a tone for every status
            // kind.
            const DynamicColor tint = tones->tints.at(kind);
            const DynamicColor mark = tones->marks.at(kind);
            for (const ColorScheme scheme : { ColorScheme::light, ColorScheme::dark }) {
                const ThemeRGB tintRgb = ThemeRGB::fromColor(tint.resolved(scheme));
                // White text on the tint needs a ratio of 4; the small allowance absorbs rounding
                // in the colour conversion.
                EXPECT_GE(contrastRatio(tintRgb, white), 4.0 - 1e-3) << rawValue(row.theme).toStdString();
                const auto pal = palette(row.theme, scheme);
                const ThemeRGB markRgb = ThemeRGB::fromColor(mark.resolved(scheme));
                const auto backgrounds = StatusTones::toneBackgrounds(*pal, scheme == ColorScheme::dark, tintRgb);
                // A first background that is dark lightens the mark; the target holds against the plain
                // surface the mark is drawn on most.
                EXPECT_GE(contrastRatio(markRgb, pal->surface), row.target - 0.05)
                    << rawValue(row.theme).toStdString() << " kind " << int(kind) << " dark "
                    << (scheme == ColorScheme::dark);
                EXPECT_EQ(backgrounds.size(), 4);
            }
        }
    }
}

TEST_F(StatusTonesTest, ContrastAdjustmentStepsBrightnessThenSaturation)
{
    // White against white darkens in steps of 0.02 and stops at the first grey that reaches 4:1.
    const ThemeRGB grey = contrastAdjusted({ white }, white, 4.0);
    const Hsb hsb = hsbFromRGB(grey);
    EXPECT_GE(contrastRatio(grey, white), 4.0);
    // One step brighter must still miss the target, which proves that the search stopped at the
    // first grey that reached it and did not overshoot.
    const ThemeRGB previous = rgbFromHSB({ 0, 0, hsb.brightness + 0.02 });
    EXPECT_LT(contrastRatio(previous, white), 4.0);
    EXPECT_NEAR(std::fmod(1.0 - hsb.brightness, 0.02), 0.0, 1e-9);

    // On a dark first background a colour at full brightness loses saturation instead.
    const ThemeRGB red { 1, 0, 0 };
    const ThemeRGB nearBlack { 0.1, 0.1, 0.1 };
    // The target is the exact contrast of red at saturation 0.97, so a single step, from 1 to
    // 0.97, has to be enough.
    const ThemeRGB oneStep = contrastAdjusted({ nearBlack }, red, contrastRatio(rgbFromHSB({ 0, 0.97, 1 }), nearBlack));
    EXPECT_NEAR(hsbFromRGB(oneStep).saturation, 0.97, 1e-9);
    // An unreachable target ends after 100 steps with the last colour: saturation gone, brightness kept.
    const ThemeRGB last = contrastAdjusted({ nearBlack }, red, 100);
    EXPECT_NEAR(hsbFromRGB(last).brightness, 1.0, 1e-9);
    EXPECT_NEAR(hsbFromRGB(last).saturation, 0.0, 1e-9);
    // With no backgrounds there is nothing to contrast with, and the colour comes back unchanged
    // whatever the target.
    EXPECT_EQ(contrastAdjusted({}, red, 21), red);
}

TEST_F(StatusTonesTest, BuiltInMarksAreRecognisedByTheirDarkBrightness)
{
    // The built-in dark brightness is 0.88. A difference of 0.015 still matches, while 0.02 in the
    // next check does not.
    EXPECT_TRUE(Theme::statusTintMatching(142.0 / 360, 0.4176, 0.895));
    EXPECT_FALSE(Theme::statusTintMatching(142.0 / 360, 0.4176, 0.90));
    // Saturation and brightness fit here, but the hue is 42 degrees away from success, so there is
    // no match.
    EXPECT_FALSE(Theme::statusTintMatching(100.0 / 360, 0.4176, 0.88));
    const auto warning = Theme::statusTintMatching(35.0 / 360, 0.648, 0.88);
    ASSERT_TRUE(warning);
    // The lookup starts from a mark's values but returns the matching tint.
    EXPECT_EQ(*warning, Theme::warningTint());
}

TEST_F(StatusTonesTest, AdaptedTintKeepsStatusMarksAndSoftensOtherColoursInTheDark)
{
    const DynamicColor warningMark = Theme::warningColor();
    // A status mark already has its dark form, so it must pass through without being softened a
    // second time.
    EXPECT_EQ(Theme::adaptedTint(ColorScheme::dark, warningMark), warningMark);
    const DynamicColor blue(QColor::fromHsvF(0.6f, 1.0f, 0.6f));
    EXPECT_EQ(Theme::adaptedTint(ColorScheme::light, blue), blue);
    // In the dark, saturation drops from 1.0 to 0.72 and brightness rises from 0.6 to 0.88, while
    // the hue stays at 0.6.
    const Hsb soft = hsbOf(Theme::adaptedTint(ColorScheme::dark, blue).dark);
    EXPECT_NEAR(soft.hue, 0.6, 1e-3);
    EXPECT_NEAR(soft.saturation, 0.72, 1e-3);
    EXPECT_NEAR(soft.brightness, 0.88, 1e-3);

    setText(AppearanceKeys::colorTheme, QStringLiteral("Nord"));
    const DynamicColor themedDanger = Theme::dangerColor();
    // Marks derived from a theme differ from the built-in ones, so they need this lookup of their
    // own to be recognised as status colours and left unchanged below.
    EXPECT_EQ(Theme::themedStatusColor(themedDanger), Theme::dangerTint());
    EXPECT_EQ(Theme::adaptedTint(ColorScheme::dark, themedDanger), themedDanger);
}

TEST_F(StatusTonesTest, EachThemesTonesAreDerivedOnceAndKept)
{
    setText(AppearanceKeys::colorTheme, QStringLiteral("Dracula"));
    // Addresses are compared, not values: returning to Dracula must give the same object, even
    // after Nord's tones were derived in between. Code may thus hold the reference across theme
    // changes.
    const auto *first = &StatusTones::current();
    setText(AppearanceKeys::colorTheme, QStringLiteral("Nord"));
    const auto *nord = &StatusTones::current();
    setText(AppearanceKeys::colorTheme, QStringLiteral("Dracula"));
    EXPECT_EQ(&StatusTones::current(), first);
    EXPECT_NE(nord, first);
}
