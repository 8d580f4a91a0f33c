/*
 * Turns a badge's kind into concrete colours for a light or dark scheme. The factories set the
 * kind and the fields that kind reads; the four colour methods then switch on it and work out
 * their result afresh on each call, so nothing is cached here. For the fills and borders of
 * success, warning, error and info, a dark scheme uses a faint status tint, a light one does so
 * only when the current status tones have a mark for that kind, and otherwise a fixed light colour
 * is used.
 */
#include "ui/components/BadgeStyle.h"

#include "ui/tokens/ColorMath.h"
#include "ui/tokens/StatusTones.h"
#include "ui/tokens/Theme.h"

#include <QLinearGradient>

namespace tessary {

namespace {

QColor alpha(QColor color, double opacity)
{
    color.setAlphaF(float(color.alphaF() * opacity));
    return color;
}

// Takes the hue in degrees, while colorFromHSB wants it from 0 to 1 like the other parts. Callers
// that hold the accent hue as a fraction multiply it by 360 first.
QColor hsb(double degrees, double saturation, double brightness, double opacity = 1)
{
    return colorFromHSB(degrees / 360.0, saturation, brightness, opacity);
}

// True only when status tones are set and include this kind, so a theme may cover some kinds and
// leave the others on the fixed light colours.
bool hasTones(StatusKind kind)
{
    const auto &tones = StatusTones::current();
    return tones && tones->marks.contains(kind);
}

// Error maps to danger, and whatever is not listed falls to info. The callers below pass only the
// four status kinds, so a palette such as primary never ends up as info by accident.
StatusKind statusKindOf(BadgeStyle::Kind kind)
{
    switch (kind) {
    case BadgeStyle::Kind::success:
        return StatusKind::success;
    case BadgeStyle::Kind::warning:
        return StatusKind::warning;
    case BadgeStyle::Kind::error:
        return StatusKind::danger;
    default:
        return StatusKind::info;
    }
}

// The neutral scale of hue 220° the secondary palette is drawn from.
QColor neutral(double saturation, double brightness, double opacity = 1)
{
    return hsb(220, saturation, brightness, opacity);
}

} // namespace

// The `color` field is shared with status(); the kind decides whether it is used as the fill
// itself or as a source for softer tones.
BadgeStyle BadgeStyle::solid(const DynamicColor &fill)
{
    BadgeStyle style;
    style.kind = Kind::solid;
    style.color = fill;
    return style;
}

BadgeStyle BadgeStyle::gradient(const QList<QColor> &colors)
{
    BadgeStyle style;
    style.kind = Kind::gradient;
    style.gradientColors = colors;
    return style;
}

BadgeStyle BadgeStyle::status(const DynamicColor &color)
{
    BadgeStyle style;
    style.kind = Kind::status;
    style.color = color;
    return style;
}

BadgeStyle BadgeStyle::custom(const DynamicColor &text, const DynamicColor &icon, const DynamicColor &background,
    const std::optional<DynamicColor> &border)
{
    BadgeStyle style;
    style.kind = Kind::custom;
    style.text = text;
    style.icon = icon;
    style.background = background;
    style.border = border;
    return style;
}

// Meant for the kinds that need nothing but their name: primary, secondary and the four status
// palettes. A kind such as solid made this way would read a default-constructed colour.
BadgeStyle BadgeStyle::fixed(Kind kind)
{
    BadgeStyle style;
    style.kind = kind;
    return style;
}

QColor BadgeStyle::statusTone(const DynamicColor &color)
{
    const auto dark = Theme::darkAppearanceHSB(color);
    if (!dark)
        return color.resolved();
    // The theme's own mark is tried before the built-in tint, so a theme can override a colour
    // that would match both.
    if (const auto themed = Theme::themedStatusColor(color))
        return themed->resolved();
    if (const auto tint = Theme::statusTintMatching(dark->hsb.hue, dark->hsb.saturation, dark->hsb.brightness))
        return tint->resolved();
    return color.resolved();
}

// Keeps hue and opacity. A colour of saturation 0.9 and brightness 0.7 comes out at 0.648 and
// 0.88, while a brightness of 0.95 is kept.
QColor BadgeStyle::darkAdapted(const DynamicColor &color)
{
    const auto dark = Theme::darkAppearanceHSB(color);
    if (!dark)
        return color.resolved(ColorScheme::dark);
    if (Theme::statusTintMatching(dark->hsb.hue, dark->hsb.saturation, dark->hsb.brightness)
        || Theme::themedStatusColor(color))
        return color.resolved(ColorScheme::dark);
    return colorFromHSB(
        dark->hsb.hue, dark->hsb.saturation * 0.72, std::max(dark->hsb.brightness, 0.88), dark->opacity);
}

QColor BadgeStyle::textColor(ColorScheme scheme) const
{
    const bool isDark = scheme == ColorScheme::dark;
    const Hsb accent = Theme::accentHSB();
    const double accentHue = accent.hue * 360;
    switch (kind) {
    case Kind::solid:
    case Kind::gradient:
        return Qt::white;
    case Kind::status:
        return isDark ? darkAdapted(color) : color.resolved(scheme);
    case Kind::custom:
        return text.resolved(scheme);
    case Kind::primary:
        // Only hue and saturation come from the accent. The brightness is fixed, 0.78 on dark and
        // 0.36 on light, so a very pale or very dark accent does not change how light the text is.
        return isDark ? hsb(accentHue, accent.saturation * 0.72, 0.78) : hsb(accentHue, accent.saturation * 0.8, 0.36);
    case Kind::secondary:
        return isDark ? neutral(0.04, 0.87) : neutral(0.04, 0.44);
    case Kind::success:
        // Groups as (dark or themed): the fixed text colour is used only on a light scheme whose
        // tones have no mark for success.
        return isDark || hasTones(StatusKind::success) ? Theme::successColor().resolved(scheme)
                                                       : Theme::successBadgeText();
    case Kind::warning:
        return isDark || hasTones(StatusKind::warning) ? Theme::warningColor().resolved(scheme)
                                                       : Theme::warningBadgeText();
    case Kind::error:
        return Theme::dangerColor().resolved(scheme);
    case Kind::info:
        break;
    }
    // Info leaves the switch to return here, which also gives the function a result on every path.
    return isDark || hasTones(StatusKind::info) ? Theme::infoColor().resolved(scheme) : Theme::infoBadgeText();
}

// Departs from textColor mostly on light schemes: the status kinds use their full status colour
// there even without theme marks, and primary uses the accent itself.
QColor BadgeStyle::iconColor(ColorScheme scheme) const
{
    const bool isDark = scheme == ColorScheme::dark;
    const Hsb accent = Theme::accentHSB();
    switch (kind) {
    case Kind::solid:
    case Kind::gradient:
        return alpha(Qt::white, 0.9);
    case Kind::status:
        return textColor(scheme);
    case Kind::custom:
        return icon.resolved(scheme);
    case Kind::primary:
        return isDark ? hsb(accent.hue * 360, accent.saturation * 0.72, 0.78) : Theme::accent();
    case Kind::secondary:
        return isDark ? neutral(0.04, 0.87) : neutral(0.03, 0.56);
    case Kind::success:
        return Theme::successColor().resolved(scheme);
    case Kind::warning:
        return Theme::warningColor().resolved(scheme);
    case Kind::error:
        return Theme::dangerColor().resolved(scheme);
    case Kind::info:
        break;
    }
    return Theme::infoColor().resolved(scheme);
}

// Only the gradient reads `rect`, which must be in the coordinates the badge is painted in for the
// colours to span it.
QBrush BadgeStyle::backgroundStyle(ColorScheme scheme, const QRectF &rect) const
{
    const bool isDark = scheme == ColorScheme::dark;
    const Hsb accent = Theme::accentHSB();
    const auto statusFill = [&](Kind k, const QColor &lightFixed) -> QColor {
        const StatusKind statusKind = statusKindOf(k);
        const QColor tint = Theme::statusTint(statusKind).resolved(scheme);
        if (isDark)
            return alpha(tint, 0.2);
        return hasTones(statusKind) ? alpha(tint, 0.1) : lightFixed;
    };
    switch (kind) {
    case Kind::solid:
        return color.resolved(scheme);
    case Kind::gradient: {
        QLinearGradient gradient(rect.topLeft(), rect.bottomRight());
        const qsizetype count = gradientColors.size();
        // Spreads the colours evenly: three land at 0, 0.5 and 1. A single colour is put at 0,
        // because the division would be 0 by 0.
        for (qsizetype i = 0; i < count; ++i)
            gradient.setColorAt(count == 1 ? 0 : double(i) / double(count - 1), gradientColors.at(i));
        return gradient;
    }
    case Kind::status:
        return alpha(statusTone(color), isDark ? 0.18 : 0.12);
    case Kind::custom:
        return background.resolved(scheme);
    case Kind::primary:
        return isDark ? alpha(Theme::accent(), 0.2) : hsb(accent.hue * 360, accent.saturation * 0.92, 0.97);
    case Kind::secondary:
        return isDark ? neutral(0.03, 0.56, 0.15) : neutral(0.03, 0.97);
    case Kind::success:
        return statusFill(kind, Theme::successBadgeFill());
    case Kind::warning:
        return statusFill(kind, Theme::warningBadgeFill());
    case Kind::error:
        return statusFill(kind, Theme::dangerBadgeFill());
    case Kind::info:
        break;
    }
    return statusFill(kind, Theme::infoBadgeFill());
}

// No value means that there is no border at all; a custom style has one only when the caller gave
// it.
std::optional<QColor> BadgeStyle::borderColor(ColorScheme scheme) const
{
    const bool isDark = scheme == ColorScheme::dark;
    const Hsb accent = Theme::accentHSB();
    // Follows the same rule as the fill but stronger, 0.4 against 0.2 on dark and 0.3 against 0.1
    // on light, so the edge stands out.
    const auto statusBorder = [&](Kind k, const QColor &lightFixed) -> QColor {
        const StatusKind statusKind = statusKindOf(k);
        const QColor tint = Theme::statusTint(statusKind).resolved(scheme);
        if (isDark)
            return alpha(tint, 0.4);
        return hasTones(statusKind) ? alpha(tint, 0.3) : lightFixed;
    };
    switch (kind) {
    case Kind::solid:
    case Kind::gradient:
    case Kind::status:
        return std::nullopt;
    case Kind::custom:
        return border ? std::optional(border->resolved(scheme)) : std::nullopt;
    case Kind::primary:
        return isDark ? alpha(Theme::accent(), 0.4) : hsb(accent.hue * 360, accent.saturation * 0.8, 0.88);
    case Kind::secondary:
        return isDark ? neutral(0.03, 0.56, 0.3) : neutral(0.04, 0.93);
    case Kind::success:
        return statusBorder(kind, Theme::successBadgeBorder());
    case Kind::warning:
        return statusBorder(kind, Theme::warningBadgeBorder());
    case Kind::error:
        return statusBorder(kind, Theme::dangerBadgeBorder());
    case Kind::info:
        break;
    }
    return statusBorder(kind, Theme::infoBadgeBorder());
}

} // namespace tessary
