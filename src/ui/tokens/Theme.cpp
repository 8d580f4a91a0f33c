/*
 * Works out each colour at the time of the call from the stored settings, the current theme and
 * the effective colour scheme. The accent, background and border functions first ask for the
 * theme's palette; a theme without one leaves the choice to the user's custom accent, the
 * platform's colours or constants. A stored accent override beats the palette's accent, and it
 * also sets aside the palette's onAccent, which was chosen for the accent it replaces. Only
 * constants are cached, in function statics, so a changed setting shows at the next call with
 * nothing to invalidate.
 */
#include "ui/tokens/Theme.h"

#include "platform/UserDefaults.h"
#include "ui/tokens/AccessibilitySettings.h"
#include "ui/tokens/AppearanceKeys.h"
#include "ui/tokens/ColorTheme.h"
#include "ui/tokens/PlatformColors.h"
#include "ui/tokens/SystemAppearance.h"

#include <algorithm>

namespace tessary::Theme {

namespace {

// The hue accentHSB reports while the system accent is in force, as a fraction of a full turn:
// 217/360 is about 0.603.
constexpr double defaultAccentHue = 217.0 / 360.0;

// Empty when the current theme has no palette; callers then use their own fallback.
std::optional<ThemePalette> currentPalette()
{
    return palette(currentColorTheme(), effectiveColorScheme());
}

// An absent setting compares unequal to the text, so nothing stored means no custom accent.
bool usesCustomAccent()
{
    return UserDefaults::standard().string(AppearanceKeys::accentColorOverride) == QStringLiteral("Custom");
}

// The stored custom colour; a component never stored reads as 0.
ThemeRGB storedCustomAccent()
{
    const UserDefaults &defaults = UserDefaults::standard();
    return { defaults.doubleValue(AppearanceKeys::customAccentColorRed),
        defaults.doubleValue(AppearanceKeys::customAccentColorGreen),
        defaults.doubleValue(AppearanceKeys::customAccentColorBlue) };
}

// A theme's accent as the user sees it: its override when one is stored, else the palette's.
ThemeRGB themeAccent(ColorTheme theme, const ThemePalette &palette)
{
    return accentOverride(theme).value_or(palette.accent);
}

// One hue of 220 degrees ties the grey ramp together; the steps differ only in saturation and
// brightness.
QColor neutral(double saturation, double brightness)
{
    return colorFromHSB(220.0 / 360.0, saturation, brightness);
}

} // namespace

ColorScheme effectiveColorScheme()
{
    const QString setting
        = UserDefaults::standard().string(AppearanceKeys::colorScheme).value_or(QStringLiteral("System"));
    // The match is case-sensitive: "dark" in lower case, like "System" or unknown text, ends at
    // the desktop's scheme.
    if (setting == QLatin1String("Light"))
        return ColorScheme::light;
    if (setting == QLatin1String("Dark"))
        return ColorScheme::dark;
    return SystemAppearance::current().colorScheme;
}

bool isLightAppearance()
{
    return effectiveColorScheme() == ColorScheme::light;
}

QColor accent()
{
    const ColorTheme theme = currentColorTheme();
    const auto themePalette = palette(theme, effectiveColorScheme());
    if (!themePalette) {
        if (!usesCustomAccent())
            return PlatformColors::systemAccent();
        // The test above has ruled out the system accent, so accentHSB reads the stored custom
        // colour here. Red and green at 0.50 with blue at 0.52 give a saturation of 0.02 / 0.52,
        // about 0.04, and so neutral400 on a light background.
        if (accentHSB().saturation < 0.08 && isLightAppearance())
            return neutral400();
        return customAccent();
    }
    const auto override = accentOverride(theme);
    const ThemeRGB chosen = override.value_or(themePalette->accent);
    // Only a colour the user picked is kept from going grey on a light background.
    if (override && hsbFromRGB(chosen).saturation < 0.08 && isLightAppearance())
        return neutral400();
    return chosen.color();
}

// accentIsLight and accentAdjusted start from this colour.
QColor accentNSColor()
{
    const ColorTheme theme = currentColorTheme();
    if (const auto themePalette = palette(theme, effectiveColorScheme()))
        return themeAccent(theme, *themePalette).color();
    if (usesCustomAccent())
        return storedCustomAccent().color();
    return PlatformColors::systemAccent();
}

Hsb accentHSB()
{
    const ColorTheme theme = currentColorTheme();
    if (const auto themePalette = palette(theme, effectiveColorScheme()))
        return hsbFromRGB(themeAccent(theme, *themePalette));
    // The system accent itself is not read here; a fully saturated, fully bright blue answers for
    // it.
    if (!usesCustomAccent())
        return { defaultAccentHue, 1, 1 };
    return hsbFromRGB(storedCustomAccent());
}

// Without a palette this does not ask whether the custom accent is switched on, so callers such as
// accent() test that first. With no component stored the result is black.
QColor customAccent()
{
    const ColorTheme theme = currentColorTheme();
    if (const auto themePalette = palette(theme, effectiveColorScheme()))
        return themeAccent(theme, *themePalette).color();
    return storedCustomAccent().color();
}

bool accentIsLight()
{
    const ColorTheme theme = currentColorTheme();
    const auto themePalette = palette(theme, effectiveColorScheme());
    // The palette's foreground answers the question backwards: a dark one (luminance below 0.5)
    // means its accent is light.
    if (themePalette && themePalette->onAccent && !accentOverride(theme))
        return relativeLuminance(*themePalette->onAccent) < 0.5;
    const ThemeRGB rgb = ThemeRGB::fromColor(accentNSColor());
    // The weights are applied to the gamma-encoded components as they are. Pure green gives 0.7152
    // and counts as light; pure red gives 0.2126 and does not.
    return 0.2126 * rgb.red + 0.7152 * rgb.green + 0.0722 * rgb.blue > 0.6;
}

QColor onAccent()
{
    const ColorTheme theme = currentColorTheme();
    const auto themePalette = palette(theme, effectiveColorScheme());
    // Must stay the same condition as in accentIsLight, or the two would disagree about the text
    // on the accent.
    if (themePalette && themePalette->onAccent && !accentOverride(theme))
        return themePalette->onAccent->color();
    return accentIsLight() ? ThemeRGB { 0.1, 0.1, 0.1 }.color() : QColor(Qt::white);
}

QColor accentAdjusted(double brightnessScale, double saturationScale)
{
    const Hsb hsb = hsbFromRGB(ThemeRGB::fromColor(accentNSColor()));
    // The hue is kept, and only the upper end is capped: a brightness of 0.8 scaled by 1.5 would
    // be 1.2 and becomes 1. A pure grey has saturation 0, which no scale can raise.
    return colorFromHSB(
        hsb.hue, std::min(1.0, hsb.saturation * saturationScale), std::min(1.0, hsb.brightness * brightnessScale));
}

QColor windowBackground()
{
    if (const auto themePalette = currentPalette())
        return themePalette->windowBackground.color();
    // These do not depend on any setting, so they can be built once; the scheme is still read on
    // each call to choose between them.
    static const QColor dark(0x26, 0x26, 0x29);
    static const QColor light(0xF4, 0xF4, 0xF4);
    return effectiveColorScheme() == ColorScheme::dark ? dark : light;
}

QColor surface()
{
    if (const auto themePalette = currentPalette())
        return themePalette->surface.color();
    return effectiveColorScheme() == ColorScheme::dark ? PlatformColors::windowBackground(ColorScheme::dark)
                                                       : QColor(Qt::white);
}

// Increased contrast doubles the opacity of a theme's border from 0.5 to 1. Without a palette the
// label colour is used, at 0.08 or, with contrast, 0.25.
QColor border()
{
    const bool contrast = AccessibilitySettings::increaseContrast();
    if (const auto themePalette = currentPalette())
        return themePalette->border.color(contrast ? 1.0 : 0.5);
    return withOpacity(PlatformColors::primaryLabel(effectiveColorScheme()), contrast ? 0.25 : 0.08);
}

QColor popupChromeBackground()
{
    if (const auto themePalette = currentPalette())
        return themePalette->controlBackground.color();
    return PlatformColors::ultraThinMaterial(effectiveColorScheme());
}

// The caller's scheme decides both the label colour and the opacity; the light scheme takes
// slightly more opacity than the dark one.
QColor hoverFill(ColorScheme scheme)
{
    const bool light = scheme == ColorScheme::light;
    const double opacity = AccessibilitySettings::increaseContrast() ? (light ? 0.12 : 0.10) : (light ? 0.05 : 0.04);
    return withOpacity(PlatformColors::primaryLabel(scheme), opacity);
}

// Stronger than hoverFill in each of the four combinations, for example 0.10 against 0.05 in the
// light scheme without increased contrast, so a press stays distinct from a hover.
QColor pressedFill(ColorScheme scheme)
{
    const bool light = scheme == ColorScheme::light;
    const double opacity = AccessibilitySettings::increaseContrast() ? (light ? 0.20 : 0.18) : (light ? 0.10 : 0.08);
    return withOpacity(PlatformColors::primaryLabel(scheme), opacity);
}

QColor controlBackground()
{
    if (const auto themePalette = currentPalette())
        return themePalette->controlBackground.color();
    return PlatformColors::controlBackground(effectiveColorScheme());
}

// The ramp runs from here, brightness 0.99, down to neutral900 at 0.11. It is the same in both
// schemes, which is why each step can be cached on first use.
QColor neutral50()
{
    static const QColor color = neutral(0.02, 0.99);
    return color;
}

QColor neutral100()
{
    static const QColor color = neutral(0.03, 0.97);
    return color;
}

QColor neutral200()
{
    static const QColor color = neutral(0.04, 0.93);
    return color;
}

QColor neutral300()
{
    static const QColor color = neutral(0.04, 0.87);
    return color;
}

QColor neutral400()
{
    static const QColor color = neutral(0.03, 0.72);
    return color;
}

QColor neutral500()
{
    static const QColor color = neutral(0.03, 0.56);
    return color;
}

QColor neutral600()
{
    static const QColor color = neutral(0.04, 0.44);
    return color;
}

QColor neutral700()
{
    static const QColor color = neutral(0.05, 0.32);
    return color;
}

QColor neutral800()
{
    static const QColor color = neutral(0.06, 0.20);
    return color;
}

QColor neutral900()
{
    static const QColor color = neutral(0.08, 0.11);
    return color;
}

QColor deepRed()
{
    static const QColor color = colorFromHSB(0, 0.70, 0.70);
    return color;
}

QColor purple()
{
    static const QColor color = colorFromHSB(270.0 / 360.0, 0.60, 0.55);
    return color;
}

QColor separator()
{
    return PlatformColors::separator(effectiveColorScheme());
}

QColor systemRed()
{
    return PlatformColors::systemRed().resolved(effectiveColorScheme());
}

} // namespace tessary::Theme
