/*
 * Checks theme names, stored-theme lookup, light and dark palettes, and per-theme accent
 * overrides. The lookup and override tests write text under an AppearanceKeys entry in the shared
 * UserDefaults and then call functions such as currentColorTheme() or accentOverride(), which take
 * no settings argument and work from what is stored. Palette checks need no stored state, because
 * palette() takes the theme and scheme directly. A missing palette, colour or override is
 * expressed as std::nullopt, so many checks compare against that rather than against some fallback
 * colour.
 */
#include "ui/tokens/ColorTheme.h"
#include "ui/UiTestEnvironment.h"

#include <gtest/gtest.h>

using namespace tessary;
using tessary::test::UiTest;

namespace {

// Initialised for the side effect of the call: it runs during static initialisation, before any
// test body. The value itself is not read here.
const bool environment = tessary::test::registerUiEnvironment();

// Lets expected colours be written as 0xRRGGBB, so 0xFF0000 gives red 1, green 0, blue 0.
ThemeRGB hex(unsigned value)
{
    return ThemeRGB::fromRgb24(value);
}

} // namespace

class ColorThemeTest : public UiTest
{
};

TEST_F(ColorThemeTest, TwentyOneThemesInOrderWithTheirStoredNamesAndDisplayNames)
{
    const QList<ColorTheme> themes = allCases<ColorTheme>();
    // An assertion rather than an expectation, since first() and last() below need a list that is
    // not empty.
    ASSERT_EQ(themes.size(), 21);
    EXPECT_EQ(themes.first(), ColorTheme::defaultTheme);
    EXPECT_EQ(themes.last(), ColorTheme::lowGlare);
    EXPECT_EQ(rawValue(ColorTheme::tokyoNight), QStringLiteral("Tokyo Night"));
    EXPECT_EQ(rawValue(ColorTheme::colorBlindSafe), QStringLiteral("Color Blind Safe"));
    // Without a translation the four translated names read as their raw values too.
    for (const ColorTheme theme : themes)
        EXPECT_EQ(displayName(theme), rawValue(theme));
    // The second preview colour of Nord equals the accent of its dark palette, which is checked
    // further down.
    EXPECT_EQ(previewColors(ColorTheme::nord)[1], QColor(0x88, 0xC0, 0xD0));
    EXPECT_EQ(previewColors(ColorTheme::lowGlare)[3], QColor(0xF5, 0xEF, 0xE2));
}

TEST_F(ColorThemeTest, TheStoredThemeIsMatchedExactlyAndFallsBackToDefault)
{
    // A null stored text stands for a key that is absent, which differs from a key holding an
    // unknown name. Matching is case-sensitive: "Nord" is found, while "nord" and the unknown
    // "Solarized" both give the default theme.
    const struct
    {
        const char *stored;
        ColorTheme theme;
    } rows[] = {
        { nullptr, ColorTheme::defaultTheme },
        { "Nord", ColorTheme::nord },
        { "nord", ColorTheme::defaultTheme },
        { "Tokyo Night", ColorTheme::tokyoNight },
        { "Solarized", ColorTheme::defaultTheme },
    };
    // All rows share one test, so each must overwrite or remove what the row before it left
    // behind.
    for (const auto &row : rows) {
        if (row.stored)
            setText(AppearanceKeys::colorTheme, QString::fromUtf8(row.stored));
        else
            UserDefaults::standard().remove(AppearanceKeys::colorTheme);
        EXPECT_EQ(currentColorTheme(), row.theme) << (row.stored ? row.stored : "(absent)");
    }
}

TEST_F(ColorThemeTest, PalettesCarryBaseColoursOnAccentAndStatusColoursPerScheme)
{
    // Default has no palette in either scheme, so callers must handle nullopt before reading any
    // colour.
    EXPECT_EQ(palette(ColorTheme::defaultTheme, ColorScheme::light), std::nullopt);
    EXPECT_EQ(palette(ColorTheme::defaultTheme, ColorScheme::dark), std::nullopt);

    const auto nordDark = palette(ColorTheme::nord, ColorScheme::dark);
    ASSERT_TRUE(nordDark);
    EXPECT_EQ(nordDark->accent, hex(0x88C0D0));
    // A palette may exist and still leave single colours unset, as here, where Nord has an accent
    // but no colour of its own for content on it.
    EXPECT_EQ(nordDark->onAccent, std::nullopt);
    EXPECT_EQ(nordDark->danger, hex(0xBF616A));

    const auto githubLight = palette(ColorTheme::github, ColorScheme::light);
    const auto githubDark = palette(ColorTheme::github, ColorScheme::dark);
    EXPECT_EQ(githubLight->success, hex(0x1A7F37));
    EXPECT_EQ(githubDark->success, hex(0x3FB950));

    const auto minimal = palette(ColorTheme::modernMinimal, ColorScheme::light);
    // Modern Minimal sets danger alone among the colours checked here; the status tone tests rely
    // on this theme having a single status colour.
    EXPECT_EQ(minimal->success, std::nullopt);
    EXPECT_EQ(minimal->danger, hex(0xEF4444));
    EXPECT_EQ(minimal->info, std::nullopt);

    // The on-accent colour belongs to a scheme, not to the theme as a whole: Lime Frost has black
    // in light and none in dark.
    EXPECT_EQ(palette(ColorTheme::limeFrost, ColorScheme::light)->onAccent, (ThemeRGB { 0, 0, 0 }));
    EXPECT_EQ(palette(ColorTheme::limeFrost, ColorScheme::dark)->onAccent, std::nullopt);
    EXPECT_EQ(palette(ColorTheme::candyland, ColorScheme::light)->onAccent, (ThemeRGB { 0, 0, 0 }));

    const auto lowGlare = palette(ColorTheme::lowGlare, ColorScheme::dark);
    EXPECT_EQ(lowGlare->windowBackground, hex(0x1C1B19));
    EXPECT_EQ(lowGlare->surface, hex(0x21201D));
    EXPECT_EQ(lowGlare->controlBackground, hex(0x2A2926));
    EXPECT_EQ(lowGlare->border, hex(0x36342F));
    EXPECT_EQ(lowGlare->accent, hex(0xC4A374));
    EXPECT_EQ(lowGlare->warning, hex(0xD6A85C));

    // Every theme but Default has both palettes.
    for (const ColorTheme theme : allCases<ColorTheme>()) {
        if (theme == ColorTheme::defaultTheme)
            continue;
        EXPECT_TRUE(palette(theme, ColorScheme::light)) << rawValue(theme).toStdString();
        EXPECT_TRUE(palette(theme, ColorScheme::dark)) << rawValue(theme).toStdString();
    }
}

TEST_F(ColorThemeTest, OverrideTextSkipsMalformedEntriesAndLaterEntriesWin)
{
    // Of five entries two survive. Lower-case digits and a missing # are accepted; the empty
    // entry, the five-digit value and the non-hex digits are dropped without spoiling their
    // neighbours.
    const auto parsed = accentOverrides(QStringLiteral("Nord=#5e81ac,,Dracula=FF0000,Vercel=#12345,GitHub=#GGGGGG"));
    EXPECT_EQ(parsed.size(), 2);
    EXPECT_EQ(parsed.value(QStringLiteral("Nord")), hex(0x5E81AC));
    EXPECT_EQ(parsed.value(QStringLiteral("Dracula")), (ThemeRGB { 1, 0, 0 }));

    const auto repeated = accentOverrides(QStringLiteral("Nord=#111111,Nord=#222222"));
    EXPECT_EQ(repeated.value(QStringLiteral("Nord")), hex(0x222222));

    // An entry needs a name and an equals sign, so the first two are dropped. Names are neither
    // trimmed nor case-folded, which leaves "nord" and " Nord" as two separate keys.
    const auto odd = accentOverrides(QStringLiteral("=#111111,Nord,nord=#333333, Nord=#444444"));
    EXPECT_EQ(odd.size(), 2);
    EXPECT_TRUE(odd.contains(QStringLiteral("nord")));
    EXPECT_TRUE(odd.contains(QStringLiteral(" Nord")));
}

TEST_F(ColorThemeTest, OverridesApplyToTheirThemeOnlyAndNeverToDefault)
{
    // Default is given a well-formed entry on purpose: it must still report no override.
    setText(AppearanceKeys::themeAccentOverrides, QStringLiteral("Nord=#5E81AC,Default=#FF0000"));
    EXPECT_EQ(accentOverride(ColorTheme::nord), hex(0x5E81AC));
    EXPECT_EQ(accentOverride(ColorTheme::vercel), std::nullopt);
    EXPECT_EQ(accentOverride(ColorTheme::defaultTheme), std::nullopt);
}

TEST_F(ColorThemeTest, WritingOverridesSortsKeysAndRemovingTheLastStoresEmptyText)
{
    setAccentOverride(hex(0x000000), ColorTheme::vercel);
    // Written second but stored first, since keys are sorted. Each channel of 0.5 is 127.5 out of
    // 255 and is rounded up to 128, hex 80.
    setAccentOverride(ThemeRGB { 0.5, 0.5, 0.5 }, ColorTheme::anthropic);
    EXPECT_EQ(UserDefaults::standard().string(AppearanceKeys::themeAccentOverrides),
        QStringLiteral("Anthropic=#808080,Vercel=#000000"));
    // Passing nullopt removes only that theme's entry, so both calls are needed to empty the text.
    setAccentOverride(std::nullopt, ColorTheme::vercel);
    setAccentOverride(std::nullopt, ColorTheme::anthropic);
    EXPECT_EQ(UserDefaults::standard().string(AppearanceKeys::themeAccentOverrides), QString());
}
