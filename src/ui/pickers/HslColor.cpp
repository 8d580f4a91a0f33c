/*
 * Converts between HSL and sRGB, with every component in 0…1, and maps pointer positions to slider
 * values. The functions hold no state; hslToRGB calls hueToRGB once per channel with the hue
 * shifted by a third of the circle. A round trip keeps a colour up to rounding, but a grey comes
 * back with hue and saturation 0 whatever they were.
 */
#include "ui/pickers/HslColor.h"

#include "ui/tokens/ColorMath.h"

#include <algorithm>
#include <cmath>

namespace tessary::HslColor {

double hueToRGB(double p, double q, double t)
{
    if (t < 0)
        t += 1;
    if (t > 1)
        t -= 1;
    if (t < 1.0 / 6)
        return p + (q - p) * 6 * t;
    if (t < 1.0 / 2)
        return q;
    if (t < 2.0 / 3)
        return p + (q - p) * (2.0 / 3 - t) * 6;
    return p;
}

Rgb hslToRGB(const Hsl &hsl)
{
    const double h = hsl.hue;
    const double s = hsl.saturation;
    const double l = hsl.lightness;
    if (s == 0)
        return { l, l, l };
    const double q = l < 0.5 ? l * (1 + s) : l + s - l * s;
    const double p = 2 * l - q;
    return { hueToRGB(p, q, h + 1.0 / 3), hueToRGB(p, q, h), hueToRGB(p, q, h - 1.0 / 3) };
}

Hsl rgbToHSL(double r, double g, double b)
{
    const double max = std::max({ r, g, b });
    const double min = std::min({ r, g, b });
    const double l = (max + min) / 2;
    // Greys leave here because d would be 0, and the hue below divides by it.
    if (max == min)
        return { 0, 0, l };
    const double d = max - min;
    const double s = l > 0.5 ? d / (2 - max - min) : d / (max + min);
    double h = 0;
    // With red as the maximum the result can be negative: (1, 0, 0.5) gives -0.5, then -0.083
    // after the division by 6 and 0.917 after the wrap.
    if (r == max)
        h = std::fmod((g - b) / d, 6.0);
    else if (g == max)
        h = (b - r) / d + 2;
    else
        h = (r - g) / d + 4;
    h /= 6;
    if (h < 0)
        h += 1;
    return { h, s, l };
}

double valueForDrag(double x, double width)
{
    double value = width > 0 ? x / width : 0;
    if (value < 0)
        value = 0;
    if (value > 1)
        value = 1;
    return value;
}

QList<QColor> hueGradientColors()
{
    QList<QColor> colors;
    for (int i = 0; i <= 10; ++i)
        colors.append(colorFromHSB(i * 0.1, 1, 1));
    return colors;
}

} // namespace tessary::HslColor
