#pragma once

#include "ui/tokens/ColorScheme.h"
#include "ui/tokens/DynamicColor.h"

#include <QBrush>
#include <QColor>
#include <QList>
#include <QRectF>

#include <optional>

namespace tessary {

// How a badge is coloured: one colour as a fill, a gradient, a status colour that fill, text and dot
// derive from, four colours of the caller's, or one of the fixed palettes that follow the accent, the
// status tones of the theme and the colour scheme.
struct BadgeStyle
{
    enum class Kind { solid, gradient, status, custom, primary, secondary, success, warning, error, info };

    Kind kind = Kind::secondary;
    DynamicColor color;
    QList<QColor> gradientColors;
    DynamicColor text;
    DynamicColor icon;
    DynamicColor background;
    std::optional<DynamicColor> border;

    static BadgeStyle solid(const DynamicColor &fill);
    static BadgeStyle gradient(const QList<QColor> &colors);
    static BadgeStyle status(const DynamicColor &color);
    static BadgeStyle custom(const DynamicColor &text, const DynamicColor &icon, const DynamicColor &background,
        const std::optional<DynamicColor> &border = std::nullopt);
    static BadgeStyle fixed(Kind kind);

    QColor textColor(ColorScheme scheme) const;
    QColor iconColor(ColorScheme scheme) const;
    // A colour, or for `gradient` a gradient from the top-leading to the bottom-trailing corner of `rect`.
    QBrush backgroundStyle(ColorScheme scheme, const QRectF &rect) const;
    std::optional<QColor> borderColor(ColorScheme scheme) const;

    // The tone soft fills of a status colour are made from: the theme's colour for it, else the
    // matching built-in tint, else the colour itself.
    static QColor statusTone(const DynamicColor &color);
    // A status colour as text on a dark surface: built-in and themed marks unchanged, any other
    // colour less saturated and at least 0.88 bright.
    static QColor darkAdapted(const DynamicColor &color);

    friend bool operator==(const BadgeStyle &, const BadgeStyle &) = default;
};

} // namespace tessary
