/*
 * Chooses status colours, preferring tones derived from the active theme and falling back to a
 * built-in table. make() derives the tones from a theme's two palettes, current() caches them per
 * theme, and statusColor() and statusTint() look there first. The matching functions go the other
 * way, from a colour back to the status it stands for, so that adaptedTint() can leave status
 * marks unsoftened. The badge colours stand apart and follow neither theme nor scheme.
 */
#include "ui/tokens/StatusTones.h"

#include <cmath>

namespace tessary {

namespace {

// Filled by position with the dark value first, the reverse of DynamicColor's order. All parts are
// fractions of 1, so hues are written as degrees over 360. In all four kinds the light mark and
// light tint are the same colour.
struct BuiltIn
{
    Hsb markDark, markLight, tintDark, tintLight;
};

// Every built-in dark mark has brightness 0.88: that is how a built-in mark is recognised.
const BuiltIn &builtIn(StatusKind kind)
{
    static const BuiltIn success { { 142.0 / 360, 0.4176, 0.88 }, { 142.0 / 360, 0.60, 0.45 },
        { 142.0 / 360, 0.58, 0.56 }, { 142.0 / 360, 0.60, 0.45 } };
    static const BuiltIn warning { { 35.0 / 360, 0.648, 0.88 }, { 35.0 / 360, 0.90, 0.58 }, { 35.0 / 360, 0.90, 0.58 },
        { 35.0 / 360, 0.90, 0.58 } };
    static const BuiltIn danger { { 3.0 / 360, 0.5184, 0.88 }, { 0, 0.75, 0.58 }, { 3.0 / 360, 0.72, 0.68 },
        { 0, 0.75, 0.58 } };
    static const BuiltIn info { { 190.0 / 360, 0.468, 0.88 }, { 190.0 / 360, 0.65, 0.52 }, { 190.0 / 360, 0.65, 0.52 },
        { 190.0 / 360, 0.65, 0.52 } };
    switch (kind) {
    case StatusKind::success:
        return success;
    case StatusKind::warning:
        return warning;
    case StatusKind::danger:
        return danger;
    case StatusKind::info:
        break;
    }
    // Info is returned here so that every path yields a value without a default case, which lets
    // the compiler warn when a kind is added.
    return info;
}

// Swapping the arguments would compile and silently exchange the two appearances.
DynamicColor dynamic(const Hsb &light, const Hsb &dark)
{
    return { colorFromHSB(light.hue, light.saturation, light.brightness),
        colorFromHSB(dark.hue, dark.saturation, dark.brightness) };
}

DynamicColor builtInMark(StatusKind kind)
{
    // Built once, on first use. It covers every entry of allStatusKinds, so at() finds each of the
    // four kinds.
    static const std::map<StatusKind, DynamicColor> marks = [] {
        std::map<StatusKind, DynamicColor> result;
        for (const StatusKind k : allStatusKinds)
            result[k] = dynamic(builtIn(k).markLight, builtIn(k).markDark);
        return result;
    }();
    return marks.at(kind);
}

DynamicColor builtInTint(StatusKind kind)
{
    static const std::map<StatusKind, DynamicColor> tints = [] {
        std::map<StatusKind, DynamicColor> result;
        for (const StatusKind k : allStatusKinds)
            result[k] = dynamic(builtIn(k).tintLight, builtIn(k).tintDark);
        return result;
    }();
    return tints.at(kind);
}

std::optional<ThemeRGB> statusField(const ThemePalette &palette, StatusKind kind)
{
    switch (kind) {
    case StatusKind::success:
        return palette.success;
    case StatusKind::warning:
        return palette.warning;
    case StatusKind::danger:
        return palette.danger;
    case StatusKind::info:
        break;
    }
    return palette.info;
}

const ThemeRGB white { 1, 1, 1 };

// Takes the hue in degrees, unlike the Hsb values above: 142 becomes about 0.394.
QColor badge(double hueDegrees, double saturation, double brightness)
{
    return colorFromHSB(hueDegrees / 360.0, saturation, brightness);
}

} // namespace

namespace StatusTones {

QList<ThemeRGB> toneBackgrounds(const ThemePalette &palette, bool isDark, const ThemeRGB &tint)
{
    // Strength of the tint's wash, heavier on dark backgrounds than on light ones.
    const double k = isDark ? 0.2 : 0.12;
    return { laidOver(tint, palette.surface, k), laidOver(tint, palette.controlBackground, k), palette.surface,
        palette.controlBackground };
}

std::optional<Tones> make(ColorTheme theme)
{
    const auto dark = palette(theme, ColorScheme::dark);
    const auto light = palette(theme, ColorScheme::light);
    // Both palettes are required because each tone carries a light and a dark value.
    if (!dark || !light)
        return std::nullopt;
    // Contrast ratio the marks must reach; tints are held to 4.0 against white instead.
    const double target = theme == ColorTheme::highContrast ? 7.0 : 4.5;
    Tones tones;
    for (const StatusKind kind : allStatusKinds) {
        const auto d = statusField(*dark, kind);
        const auto l = statusField(*light, kind);
        // A kind needs its colour in both schemes. One that is skipped falls back to the built-in
        // colours in statusColor() and statusTint(), while the other kinds stay themed.
        if (!d || !l)
            continue;
        // Tints come first because the washed backgrounds that the marks are measured against are
        // made from them.
        const ThemeRGB tintDark = contrastAdjusted({ white }, *d, 4.0);
        const ThemeRGB tintLight = contrastAdjusted({ white }, *l, 4.0);
        const ThemeRGB markDark = contrastAdjusted(toneBackgrounds(*dark, true, tintDark), *d, target);
        const ThemeRGB markLight = contrastAdjusted(toneBackgrounds(*light, false, tintLight), *l, target);
        // The three maps are filled together, so a kind found in darkMarks also has a tint;
        // themedStatusColor() relies on this with at().
        tones.marks[kind] = { markLight.color(), markDark.color() };
        tones.tints[kind] = { tintLight.color(), tintDark.color() };
        tones.darkMarks[kind] = markDark;
    }
    // An empty result becomes nothing, so that callers have one test for a theme without tones.
    if (tones.marks.empty())
        return std::nullopt;
    return tones;
}

const std::optional<Tones> &current()
{
    // Palettes never change while the program runs, so a theme's entry is never invalidated.
    static std::map<ColorTheme, std::optional<Tones>> cache;
    const ColorTheme theme = currentColorTheme();
    auto found = cache.find(theme);
    // A theme without tones is cached too, so make() runs once per theme. The returned reference
    // stays valid because std::map does not move its entries, but it keeps pointing at the old
    // theme's entry after a switch.
    if (found == cache.end())
        found = cache.emplace(theme, make(theme)).first;
    return found->second;
}

} // namespace StatusTones

namespace Theme {

DynamicColor statusColor(StatusKind kind)
{
    // Asked anew on each call, so a theme switch shows the next time a colour is fetched.
    const auto &tones = StatusTones::current();
    if (tones) {
        if (const auto found = tones->marks.find(kind); found != tones->marks.end())
            return found->second;
    }
    return builtInMark(kind);
}

DynamicColor statusTint(StatusKind kind)
{
    const auto &tones = StatusTones::current();
    if (tones) {
        if (const auto found = tones->tints.find(kind); found != tones->tints.end())
            return found->second;
    }
    return builtInTint(kind);
}

DynamicColor successColor()
{
    return statusColor(StatusKind::success);
}

DynamicColor warningColor()
{
    return statusColor(StatusKind::warning);
}

DynamicColor dangerColor()
{
    return statusColor(StatusKind::danger);
}

DynamicColor infoColor()
{
    return statusColor(StatusKind::info);
}

DynamicColor successTint()
{
    return statusTint(StatusKind::success);
}

DynamicColor warningTint()
{
    return statusTint(StatusKind::warning);
}

DynamicColor dangerTint()
{
    return statusTint(StatusKind::danger);
}

DynamicColor infoTint()
{
    return statusTint(StatusKind::info);
}

std::optional<Hsba> darkAppearanceHSB(const DynamicColor &color)
{
    // Brings colours held in another model, such as HSV, to RGB before the components are read.
    const QColor dark = color.dark.toRgb();
    if (!dark.isValid())
        return std::nullopt;
    return Hsba { hsbFromRGB(ThemeRGB::fromColor(dark)), dark.alphaF() };
}

std::optional<DynamicColor> statusTintMatching(double hue, double saturation, double brightness)
{
    // This 0.88 must stay equal to the brightness of the dark marks in builtIn(), or no built-in
    // mark would be recognised.
    if (std::abs(brightness - 0.88) >= 0.02)
        return std::nullopt;
    for (const StatusKind kind : { StatusKind::success, StatusKind::warning, StatusKind::info, StatusKind::danger }) {
        const Hsb &mark = builtIn(kind).markDark;
        // The slack allows for small conversion differences: 0.01 of hue is 3.6 degrees. The four
        // hues lie further apart than that, so the order of the loop does not matter.
        if (std::abs(hue - mark.hue) < 0.01 && std::abs(saturation - mark.saturation) < 0.02)
            return statusTint(kind);
    }
    return std::nullopt;
}

// Themed marks can have any brightness after contrast adjustment, so they are compared by RGB
// component with the stored dark values rather than by the 0.88 rule.
std::optional<DynamicColor> themedStatusColor(const DynamicColor &color)
{
    const auto &tones = StatusTones::current();
    if (!tones)
        return std::nullopt;
    const QColor dark = color.dark.toRgb();
    if (!dark.isValid())
        return std::nullopt;
    const ThemeRGB rgb = ThemeRGB::fromColor(dark);
    for (const auto &[kind, mark] : tones->darkMarks) {
        if (std::abs(rgb.red - mark.red) < 0.01 && std::abs(rgb.green - mark.green) < 0.01
            && std::abs(rgb.blue - mark.blue) < 0.01)
            return tones->tints.at(kind);
    }
    return std::nullopt;
}

DynamicColor adaptedTint(ColorScheme scheme, const DynamicColor &color)
{
    if (scheme == ColorScheme::light)
        return color;
    const auto dark = darkAppearanceHSB(color);
    if (!dark)
        return color;
    // Both tests are needed: the first knows the built-in marks, the second those of the active
    // theme.
    if (statusTintMatching(dark->hsb.hue, dark->hsb.saturation, dark->hsb.brightness) || themedStatusColor(color))
        return color;
    // Softens by cutting saturation and lifting brightness to at least 0.88. Saturation 0.5 with
    // brightness 0.6 becomes 0.36 with 0.88; a brightness of 0.95 stays. Opacity carries over.
    return colorFromHSB(
        dark->hsb.hue, dark->hsb.saturation * 0.72, std::max(0.88, dark->hsb.brightness), dark->opacity);
}

QColor successBadgeFill()
{
    static const QColor color = badge(142, 0.72, 0.97);
    return color;
}

QColor successBadgeBorder()
{
    static const QColor color = badge(142, 0.60, 0.84);
    return color;
}

QColor successBadgeText()
{
    static const QColor color = badge(142, 0.70, 0.30);
    return color;
}

QColor warningBadgeFill()
{
    static const QColor color = badge(45, 0.92, 0.98);
    return color;
}

QColor warningBadgeBorder()
{
    static const QColor color = badge(43, 0.82, 0.90);
    return color;
}

QColor warningBadgeText()
{
    static const QColor color = badge(28, 0.94, 0.40);
    return color;
}

QColor dangerBadgeFill()
{
    static const QColor color = badge(0, 0.85, 0.98);
    return color;
}

QColor dangerBadgeBorder()
{
    static const QColor color = badge(0, 0.72, 0.90);
    return color;
}

QColor infoBadgeFill()
{
    static const QColor color = badge(190, 0.85, 0.97);
    return color;
}

QColor infoBadgeBorder()
{
    static const QColor color = badge(190, 0.70, 0.88);
    return color;
}

QColor infoBadgeText()
{
    static const QColor color = badge(190, 0.75, 0.36);
    return color;
}

} // namespace Theme

} // namespace tessary
