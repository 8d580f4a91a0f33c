#pragma once

#include "ui/tokens/ColorScheme.h"

#include <QColor>

namespace tessary {

// A colour with one value for the light and one for the dark appearance, resolved when it is drawn.
// A plain QColor converts to one that looks the same in both.
struct DynamicColor
{
    QColor light;
    QColor dark;

    DynamicColor() = default;
    DynamicColor(const QColor &color)
        : light(color)
        , dark(color)
    { }
    DynamicColor(const QColor &lightColor, const QColor &darkColor)
        : light(lightColor)
        , dark(darkColor)
    { }

    QColor resolved(ColorScheme scheme) const { return scheme == ColorScheme::dark ? dark : light; }
    // Resolved against the appearance the application draws in now.
    QColor resolved() const;

    friend bool operator==(const DynamicColor &, const DynamicColor &) = default;
};

} // namespace tessary
