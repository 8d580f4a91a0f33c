/*
 * Drives the shared ThemeModifier through stored settings and a simulated desktop, then reads the
 * result back as accent, hue, identity text and application palette. The checks follow each write
 * directly, with no event loop in between, so a change has to reach the modifier and the palette
 * before the fixture's helper returns. The modifier is one shared object, so the tests count on
 * starting from default settings.
 */
#include "ui/tokens/ThemeModifier.h"
#include "ui/UiTestEnvironment.h"
#include "ui/styles/TessaryStyle.h"
#include "ui/tokens/Theme.h"

#include <QApplication>
#include <QSignalSpy>
#include <QWidget>

#include <gtest/gtest.h>

using namespace tessary;
using tessary::test::UiTest;

namespace {

const bool environment = tessary::test::registerUiEnvironment();

} // namespace

class ThemeModifierTest : public UiTest
{
protected:
    ThemeModifier &modifier() { return ThemeModifier::shared(); }
};

TEST_F(ThemeModifierTest, DefaultsLeaveTheDesktopInCharge)
{
    EXPECT_EQ(modifier().preferredColorScheme(), std::nullopt);
    EXPECT_EQ(modifier().modifierAccent(), std::nullopt);
    EXPECT_DOUBLE_EQ(modifier().accentHue(), 217.0 / 360);
    EXPECT_DOUBLE_EQ(ThemeModifier::currentAccentHue(), 217.0 / 360);
    // The parts are theme, scheme, accent mode, the three custom channels, a part that is empty
    // here, and the contrast flag. The channels appear even though the accent mode is System.
    EXPECT_EQ(modifier().appearanceIdentity(), QStringLiteral("Default-System-System-0.0-0.478-1.0--false"));
    EXPECT_TRUE(qobject_cast<TessaryStyle *>(QApplication::style()));
}

TEST_F(ThemeModifierTest, ACustomAccentUsesTheModifiersOwnDefaultsAndItsHue)
{
    setText(AppearanceKeys::accentColorOverride, QStringLiteral("Custom"));
    // No channel is stored yet, so 0, 0.478 and 1 are the modifier's own defaults; the tokens read
    // a missing channel as 0 instead.
    const QColor tint = *modifier().modifierAccent();
    EXPECT_NEAR(tint.redF(), 0, 1e-3);
    EXPECT_NEAR(tint.greenF(), 0.478, 1e-3);
    EXPECT_NEAR(tint.blueF(), 1, 1e-3);

    const struct
    {
        double r, g, b, hue;
    } rows[] = {
        { 1, 1, 1, 217.0 / 360 },
        { 1, 0, 0.5, -0.5 / 6 + 1 },
        { 0, 1, 0, 1.0 / 3 },
        { 0, 0, 1, 2.0 / 3 },
    };
    // White has no hue, so it falls back to 217/360. For (1, 0, 0.5) red is the largest channel
    // and the spread is 1, giving (0 - 0.5) / 6 = -0.083, and adding a full turn gives 0.917.
    for (const auto &row : rows) {
        setNumber(AppearanceKeys::customAccentColorRed, row.r);
        setNumber(AppearanceKeys::customAccentColorGreen, row.g);
        setNumber(AppearanceKeys::customAccentColorBlue, row.b);
        EXPECT_NEAR(modifier().accentHue(), row.hue, 1e-9);
    }
    EXPECT_EQ(modifier().appearanceIdentity(), QStringLiteral("Default-System-Custom-0.0-0.0-1.0--false"));
}

TEST_F(ThemeModifierTest, AThemesAccentOrOverrideTintsTheStandardWidgets)
{
    setText(AppearanceKeys::colorTheme, QStringLiteral("Nord"));
    setText(AppearanceKeys::accentColorOverride, QStringLiteral("Custom"));
    EXPECT_EQ(*modifier().modifierAccent(), QColor(0x5E, 0x81, 0xAC));
    EXPECT_EQ(QApplication::palette().color(QPalette::Highlight), QColor(0x5E, 0x81, 0xAC));
    setText(AppearanceKeys::themeAccentOverrides, QStringLiteral("Nord=#A3BE8C"));
    EXPECT_EQ(*modifier().modifierAccent(), QColor(0xA3, 0xBE, 0x8C));
    EXPECT_EQ(QApplication::palette().color(QPalette::Highlight), QColor(0xA3, 0xBE, 0x8C));
    // A grey override stays grey here: only the tokens swap it for the neutral.
    setText(AppearanceKeys::themeAccentOverrides, QStringLiteral("Nord=#000000"));
    EXPECT_EQ(*modifier().modifierAccent(), QColor(Qt::black));
    // Black from a theme override gives hue 0, not the 217/360 fallback that a custom white gets.
    EXPECT_NEAR(modifier().accentHue(), 0, 1e-9);
}

TEST_F(ThemeModifierTest, ChangingASettingChangesTheIdentityAndRepaintsInTheNewScheme)
{
    QSignalSpy changed(&modifier(), &ThemeModifier::appearanceChanged);
    setText(AppearanceKeys::colorScheme, QStringLiteral("Dark"));
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed.at(0).at(0).toString(), QStringLiteral("Default-Dark-System-0.0-0.478-1.0--false"));
    EXPECT_EQ(modifier().preferredColorScheme(), ColorScheme::dark);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), Theme::windowBackground());
    EXPECT_EQ(Theme::windowBackground(), QColor(0x26, 0x26, 0x29));

    setFlag(AppearanceKeys::increaseContrast, true);
    EXPECT_TRUE(modifier().appearanceIdentity().endsWith(QStringLiteral("-true")));
    EXPECT_EQ(changed.size(), 2);

    // The desktop turning dark under "System" also reaches every view, with the same identity.
    UserDefaults::standard().remove(AppearanceKeys::colorScheme);
    UserDefaults::standard().remove(AppearanceKeys::increaseContrast);
    // Counted after the two removals, because those may emit the signal too and only the desktop
    // change is to be measured.
    const qsizetype before = changed.size();
    setDesktop(ColorScheme::dark);
    EXPECT_EQ(changed.size(), before + 1);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), QColor(0x26, 0x26, 0x29));
}
