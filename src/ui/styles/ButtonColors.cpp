/*
 * Gives button styles a short vocabulary of colours: scheme-dependent label colours, and white,
 * black or a given colour at an opacity.
 */
#include "ui/styles/ButtonColors.h"

#include "ui/tokens/ColorMath.h"
#include "ui/tokens/PlatformColors.h"

namespace tessary::ButtonColors {

QColor primaryLabel(ColorScheme scheme)
{
    return PlatformColors::primaryLabel(scheme);
}

QColor secondaryLabel(ColorScheme scheme)
{
    return PlatformColors::secondaryLabel(scheme);
}

QColor white(double opacity)
{
    // QColor expects 0…1 here; an opacity outside that range yields an invalid colour.
    return QColor::fromRgbF(1, 1, 1, float(opacity));
}

QColor black(double opacity)
{
    return QColor::fromRgbF(0, 0, 0, float(opacity));
}

QColor contrasting(ColorScheme scheme, double opacity)
{
    return scheme == ColorScheme::dark ? white(opacity) : black(opacity);
}

QColor at(const QColor &color, double opacity)
{
    return withOpacity(color, opacity);
}

} // namespace tessary::ButtonColors
