/*
 * Checks how the theme tokens resolve a colour from the stored settings, the desktop's appearance
 * and the palette of the chosen theme. A test writes settings or desktop values first and then
 * calls the static Theme functions, which must pick up the new state on the next call. Expected
 * values are fixed colours, palette entries, or another token where only the choice between
 * sources matters. Within a test the settings build on one another, so the order of the blocks
 * counts.
 */
#include "ui/tokens/Theme.h"
#include "ui/UiTestEnvironment.h"
#include "ui/tokens/ColorTheme.h"
#include "ui/tokens/PlatformColors.h"
#include "ui/tokens/RunStateColors.h"
#include "ui/tokens/StatusTones.h"

#include <gtest/gtest.h>

using namespace tessary;
using tessary::test::UiTest;

namespace {

const bool environment = tessary::test::registerUiEnvironment();

// Compares channel by channel, alpha included, within 0.001. One step of an 8-bit channel is about
// 0.0039, so a colour that is one step off still fails. The last argument names the token in the
// message.
void expectColor(const QColor &actual, const QColor &expected, const char *what)
{
    EXPECT_NEAR(actual.redF(), expected.redF(), 1e-3) << what;
    EXPECT_NEAR(actual.greenF(), expected.greenF(), 1e-3) << what;
    EXPECT_NEAR(actual.blueF(), expected.blueF(), 1e-3) << what;
    EXPECT_NEAR(actual.alphaF(), expected.alphaF(), 1e-3) << what;
}

} // namespace

// Adds nothing to UiTest; it gives the tests here a suite name of their own.
class ThemeTest : public UiTest
{
};

TEST_F(ThemeTest, TheSchemeSettingForcesLightOrDarkAndAnythingElseFollowsTheDesktop)
{
    const struct
    {
        // Null means the key is absent, not stored as empty text.
        const char *setting;
        ColorScheme desktop;
        ColorScheme expected;
    } rows[] = {
        { nullptr, ColorScheme::light, ColorScheme::light },
        { nullptr, ColorScheme::dark, ColorScheme::dark },
        { "System", ColorScheme::dark, ColorScheme::dark },
        { "Light", ColorScheme::dark, ColorScheme::light },
        { "Dark", ColorScheme::light, ColorScheme::dark },
        { "dark", ColorScheme::light, ColorScheme::light },
    };
    // Both inputs are set anew for every row, so no row inherits from the one before. The last row
    // shows that matching is case-sensitive: "dark" is not recognised, so the light desktop wins.
    for (const auto &row : rows) {
        if (row.setting)
            setText(AppearanceKeys::colorScheme, QString::fromUtf8(row.setting));
        else
            UserDefaults::standard().remove(AppearanceKeys::colorScheme);
        setDesktop(row.desktop);
        EXPECT_EQ(Theme::effectiveColorScheme(), row.expected) << (row.setting ? row.setting : "(absent)");
        EXPECT_EQ(Theme::isLightAppearance(), row.expected == ColorScheme::light);
    }
}

TEST_F(ThemeTest, ForcedDarkUsesTheDarkPaletteWhileHoverFillFollowsTheViewsScheme)
{
    setText(AppearanceKeys::colorTheme, QStringLiteral("Nord"));
    setText(AppearanceKeys::colorScheme, QStringLiteral("Dark"));
    setDesktop(ColorScheme::light);
    expectColor(Theme::windowBackground(), palette(ColorTheme::nord, ColorScheme::dark)->windowBackground.color(),
        "window background");
    // The caller's scheme decides here, not the stored "Dark": light gives black at 0.85 * 0.05 =
    // 0.0425 alpha.
    expectColor(Theme::hoverFill(ColorScheme::light), QColor::fromRgbF(0, 0, 0, 0.85f * 0.05f), "hover fill");
}

TEST_F(ThemeTest, AccentFollowsThemeOverrideAndCustomColourWithTheNeutralReplacement)
{
    // A near-black override on a light appearance becomes the neutral grey; the drawing colour keeps it.
    setText(AppearanceKeys::colorTheme, QStringLiteral("Vercel"));
    setText(AppearanceKeys::themeAccentOverrides, QStringLiteral("Vercel=#000000"));
    expectColor(Theme::accent(), Theme::neutral400(), "vercel light accent");
    expectColor(Theme::accentNSColor(), Qt::black, "vercel light drawing accent");
    // On a dark appearance both colours keep the black, so the replacement depends on the scheme
    // as well as on the colour.
    setDesktop(ColorScheme::dark);
    expectColor(Theme::accent(), Qt::black, "vercel dark accent");
    expectColor(Theme::accentNSColor(), Qt::black, "vercel dark drawing accent");

    // A palette accent stays, however grey it is.
    setDesktop(ColorScheme::light);
    UserDefaults::standard().remove(AppearanceKeys::themeAccentOverrides);
    setText(AppearanceKeys::colorTheme, QStringLiteral("Zen Linen"));
    // 2E2E2E has three equal channels and is just as grey as the black override, so what spares it
    // is its source, not its value.
    expectColor(Theme::accent(), QColor(0x2E, 0x2E, 0x2E), "zen linen accent");

    // Default theme with a custom white: grey on light, light accent, dark text on it.
    setText(AppearanceKeys::colorTheme, QStringLiteral("Default"));
    setText(AppearanceKeys::accentColorOverride, QStringLiteral("Custom"));
    for (const QString &key : { AppearanceKeys::customAccentColorRed, AppearanceKeys::customAccentColorGreen,
             AppearanceKeys::customAccentColorBlue })
        setNumber(key, 1.0);
    expectColor(Theme::accent(), Theme::neutral400(), "custom white accent");
    EXPECT_TRUE(Theme::accentIsLight());
    expectColor(Theme::onAccent(), QColor::fromRgbF(0.1f, 0.1f, 0.1f), "on custom white");

    // Components never stored read as 0 in the tokens.
    for (const QString &key : { AppearanceKeys::customAccentColorRed, AppearanceKeys::customAccentColorGreen,
             AppearanceKeys::customAccentColorBlue })
        UserDefaults::standard().remove(key);
    setNumber(AppearanceKeys::customAccentColorBlue, 1.0);
    expectColor(Theme::customAccent(), Qt::blue, "custom blue");
    expectColor(Theme::accent(), Qt::blue, "custom blue accent");
    EXPECT_FALSE(Theme::accentIsLight());
    expectColor(Theme::onAccent(), Qt::white, "on custom blue");
}

TEST_F(ThemeTest, TheSystemAccentHasAFixedHueAndComesFromTheDesktop)
{
    setText(AppearanceKeys::accentColorOverride, QStringLiteral("System"));
    SystemAppearance::Values desktop;
    desktop.accentColor = QColor(0xE0, 0x1B, 0x24);
    SystemAppearance::shared().setValues(desktop);
    // The desktop accent is a red, yet the HSB form stays at hue 217/360 with full saturation and
    // brightness; only the drawn colour follows the desktop.
    const Hsb hsb = Theme::accentHSB();
    EXPECT_DOUBLE_EQ(hsb.hue, 217.0 / 360);
    EXPECT_DOUBLE_EQ(hsb.saturation, 1);
    EXPECT_DOUBLE_EQ(hsb.brightness, 1);
    expectColor(Theme::accent(), QColor(0xE0, 0x1B, 0x24), "desktop accent");
    SystemAppearance::shared().setValues({});
    expectColor(Theme::accent(), PlatformColors::systemAccent(), "fallback accent");
}

TEST_F(ThemeTest, OnAccentComesFromThePaletteUntilAnOverrideDecides)
{
    setText(AppearanceKeys::colorTheme, QStringLiteral("Lime Frost"));
    // The palette's text colour is pure black, while the computed dark text is 0.1 grey. That
    // difference shows further down which source answered.
    expectColor(Theme::onAccent(), Qt::black, "lime frost on accent");
    EXPECT_TRUE(Theme::accentIsLight());
    setText(AppearanceKeys::themeAccentOverrides, QStringLiteral("Lime Frost=#1E3A8A"));
    EXPECT_FALSE(Theme::accentIsLight());
    expectColor(Theme::onAccent(), Qt::white, "on a dark override");
    setText(AppearanceKeys::themeAccentOverrides, QStringLiteral("Lime Frost=#FFFF66"));
    EXPECT_TRUE(Theme::accentIsLight());
    expectColor(Theme::onAccent(), QColor::fromRgbF(0.1f, 0.1f, 0.1f), "on a light override");
}

TEST_F(ThemeTest, AdjustedAccentScalesBrightnessAndSaturation)
{
    setText(AppearanceKeys::colorTheme, QStringLiteral("Nord"));
    const Hsb base = hsbFromRGB(ThemeRGB::fromColor(Theme::accentNSColor()));
    // Nord's accent 5E81AC has brightness 172 / 255 = 0.675, so a factor of 0.82 gives about
    // 0.553. Saturation is (172 - 94) / 172 = 0.453 and a factor of 1 keeps it; the hue stays
    // because all channels scale alike.
    const Hsb adjusted = hsbFromRGB(ThemeRGB::fromColor(Theme::accentAdjusted(0.82, 1)));
    EXPECT_NEAR(adjusted.brightness, base.brightness * 0.82, 1e-3);
    EXPECT_NEAR(adjusted.saturation, base.saturation, 1e-3);
    EXPECT_NEAR(adjusted.hue, base.hue, 1e-3);
}

TEST_F(ThemeTest, LinesAndFillsFollowContrastSchemeAndTheme)
{
    const struct
    {
        ColorScheme scheme;
        bool contrast;
        // Factors on the primary label's alpha, not alphas themselves: on light, 0.85 * 0.05 gives
        // a hover fill of 0.0425, and 0.85 * 0.12 gives 0.102 with raised contrast.
        double hover, pressed, defaultBorder;
    } rows[] = {
        { ColorScheme::light, false, 0.05, 0.10, 0.08 },
        { ColorScheme::dark, false, 0.04, 0.08, 0.08 },
        { ColorScheme::light, true, 0.12, 0.20, 0.25 },
        { ColorScheme::dark, true, 0.10, 0.18, 0.25 },
    };
    for (const auto &row : rows) {
        setDesktop(row.scheme);
        setFlag(AppearanceKeys::increaseContrast, row.contrast);
        const QColor label = PlatformColors::primaryLabel(row.scheme);
        EXPECT_NEAR(Theme::hoverFill(row.scheme).alphaF(), label.alphaF() * row.hover, 1e-3);
        EXPECT_NEAR(Theme::pressedFill(row.scheme).alphaF(), label.alphaF() * row.pressed, 1e-3);
        EXPECT_NEAR(Theme::border().alphaF(), label.alphaF() * row.defaultBorder, 1e-3);
        setText(AppearanceKeys::colorTheme, QStringLiteral("GitHub"));
        // The theme's border has its own alpha of 0.5, or 1 with raised contrast, and doesn't
        // depend on the label.
        EXPECT_NEAR(Theme::border().alphaF(), row.contrast ? 1.0 : 0.5, 1e-3);
        // Back to the default theme, or the next row's border check would measure GitHub's.
        UserDefaults::standard().remove(AppearanceKeys::colorTheme);
    }
    // Without our own setting the desktop's wish decides.
    UserDefaults::standard().remove(AppearanceKeys::increaseContrast);
    // The second argument is the desktop's wish for more contrast. The stored flag is removed
    // first because the loop left it true, which would give the same 0.102 by itself.
    setDesktop(ColorScheme::light, true);
    EXPECT_NEAR(Theme::hoverFill(ColorScheme::light).alphaF(), 0.85 * 0.12, 1e-3);
}

TEST_F(ThemeTest, DefaultThemeSurfacesAreThePlatformsAndThemesUseTheirPalette)
{
    expectColor(Theme::windowBackground(), QColor(0xF4, 0xF4, 0xF4), "light window");
    expectColor(Theme::surface(), Qt::white, "light surface");
    expectColor(Theme::popupChromeBackground(), PlatformColors::ultraThinMaterial(ColorScheme::light), "material");
    expectColor(Theme::controlBackground(), PlatformColors::controlBackground(ColorScheme::light), "control");
    setDesktop(ColorScheme::dark);
    expectColor(Theme::windowBackground(), QColor(0x26, 0x26, 0x29), "dark window");
    setText(AppearanceKeys::colorTheme, QStringLiteral("Dracula"));
    // Popups and controls share one colour in this palette, distinct from the surface, and neither
    // falls back to the platform's.
    expectColor(Theme::popupChromeBackground(), QColor(0x34, 0x37, 0x46), "dracula popup");
    expectColor(Theme::controlBackground(), QColor(0x34, 0x37, 0x46), "dracula control");
    expectColor(Theme::surface(), QColor(0x28, 0x2A, 0x36), "dracula surface");
}

TEST_F(ThemeTest, FixedColoursHaveTheirHueSaturationAndBrightness)
{
    const struct
    {
        QColor color;
        // Hue is given in degrees here but as a fraction of a turn in Hsb, hence the factor of 360
        // below.
        double hue, saturation, brightness;
    } rows[] = {
        { Theme::neutral50(), 220, 0.02, 0.99 },
        { Theme::neutral100(), 220, 0.03, 0.97 },
        { Theme::neutral200(), 220, 0.04, 0.93 },
        { Theme::neutral300(), 220, 0.04, 0.87 },
        { Theme::neutral400(), 220, 0.03, 0.72 },
        { Theme::neutral500(), 220, 0.03, 0.56 },
        { Theme::neutral600(), 220, 0.04, 0.44 },
        { Theme::neutral700(), 220, 0.05, 0.32 },
        { Theme::neutral800(), 220, 0.06, 0.20 },
        { Theme::neutral900(), 220, 0.08, 0.11 },
        { Theme::deepRed(), 0, 0.70, 0.70 },
        { Theme::purple(), 270, 0.60, 0.55 },
    };
    for (const auto &row : rows) {
        const Hsb hsb = hsbFromRGB(ThemeRGB::fromColor(row.color));
        // The tolerance is wide because the neutrals are nearly grey: at saturation 0.02 and
        // brightness 0.99 the channels are only about 0.02 apart, so a small rounding of one
        // channel turns the hue noticeably.
        EXPECT_NEAR(hsb.hue * 360, row.hue, 0.5);
        EXPECT_NEAR(hsb.saturation, row.saturation, 1e-3);
        EXPECT_NEAR(hsb.brightness, row.brightness, 1e-3);
    }
}

TEST_F(ThemeTest, RunStateColoursTakeTheThemesAccentAndDanger)
{
    setText(AppearanceKeys::colorTheme, QStringLiteral("Nord"));
    expectColor(Theme::runStateColor(ProjectRunState::running), Theme::accent(), "running");
    expectColor(Theme::runStateColor(ProjectRunState::starting), Theme::accent(), "starting");
    expectColor(Theme::runStateColor(ProjectRunState::failed), Theme::dangerColor().resolved(), "failed");
    // The two quiet states use fixed neutrals and so ignore the theme, while the ones above follow
    // it.
    expectColor(Theme::runStateColor(ProjectRunState::stopped), Theme::neutral400(), "stopped");
    expectColor(Theme::runStateColor(ProjectRunState::stopping), Theme::neutral300(), "stopping");
}
