/*
 * Converts theme colours between RGB and HSB, measures their contrast, and blends them.
 * contrastAdjusted ties the parts together: it measures with contrastRatio, moves to HSB for one
 * small step, goes back to RGB and measures again. All functions are pure and work on components
 * in 0…1.
 */
#include "ui/tokens/ColorMath.h"

#include <algorithm>
#include <cmath>

namespace tessary {

namespace {

// Undoes the sRGB gamma for one component, since luminance weights apply to linear light; near
// black the curve is a straight line.
double linear(double c)
{
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

} // namespace

double relativeLuminance(double red, double green, double blue)
{
    return 0.2126 * linear(red) + 0.7152 * linear(green) + 0.0722 * linear(blue);
}

double relativeLuminance(const ThemeRGB &color)
{
    return relativeLuminance(color.red, color.green, color.blue);
}

double contrastRatio(const ThemeRGB &a, const ThemeRGB &b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    // Ordering the two makes the ratio symmetric and at least 1; black against white gives 1.05 /
    // 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

Hsb hsbFromRGB(const ThemeRGB &color)
{
    const double r = color.red, g = color.green, b = color.blue;
    const double maximum = std::max({ r, g, b });
    const double minimum = std::min({ r, g, b });
    const double delta = maximum - minimum;
    Hsb hsb;
    hsb.brightness = maximum;
    // Black has no maximum to divide by, so its saturation is set to 0.
    hsb.saturation = maximum != 0 ? delta / maximum : 0;
    // Greys have no hue; returning here keeps hue 0 and avoids dividing by zero below.
    if (delta == 0)
        return hsb;
    double h;
    if (r == maximum)
        h = (g - b) / delta;
    else if (g == maximum)
        h = (b - r) / delta + 2;
    else
        h = (r - g) / delta + 4;
    double hue = std::fmod(h / 6, 1.0);
    // fmod keeps the sign: (1, 0, 0.5) gives h = -0.5, so -0.083, which wraps to 0.917.
    if (hue < 0)
        hue += 1;
    hsb.hue = hue;
    return hsb;
}

ThemeRGB rgbFromHSB(const Hsb &hsb)
{
    const double h = hsb.hue, s = hsb.saturation, v = hsb.brightness;
    const double scaled = h * 6;
    const double i = std::floor(scaled);
    const double f = scaled - i;
    const double p = v * (1 - s);
    const double q = v * (1 - s * f);
    const double t = v * (1 - s * (1 - f));
    // Wraps hues outside one turn: hue 1 gives sector 0, red again, and hue -0.1 gives -1, moved
    // to 5.
    int sector = int(std::fmod(i, 6.0));
    if (sector < 0)
        sector += 6;
    switch (sector) {
    case 0:
        return { v, t, p };
    case 1:
        return { q, v, p };
    case 2:
        return { p, v, t };
    case 3:
        return { p, q, v };
    case 4:
        return { t, p, v };
    default:
        return { v, p, q };
    }
}

QColor colorFromHSB(double hue, double saturation, double brightness, double opacity)
{
    return rgbFromHSB({ hue, saturation, brightness }).color(opacity);
}

ThemeRGB contrastAdjusted(const QList<ThemeRGB> &backgrounds, const ThemeRGB &color, double minimumContrast)
{
    if (backgrounds.isEmpty())
        return color;
    const bool lightFirst = relativeLuminance(backgrounds.first()) >= 0.18;
    ThemeRGB current = color;
    // A hundred steps cover the longest way up: about 50 of brightness from black, then about 34
    // of saturation down to white. If the minimum is still not met, the last colour is returned as
    // it is.
    for (int step = 0; step < 100; ++step) {
        const bool enough = std::all_of(backgrounds.begin(), backgrounds.end(),
            [&](const ThemeRGB &background) { return contrastRatio(current, background) >= minimumContrast; });
        if (enough)
            return current;
        Hsb hsb = hsbFromRGB(current);
        if (lightFirst)
            hsb.brightness = std::max(0.0, hsb.brightness - 0.02);
        else if (hsb.brightness < 1)
            hsb.brightness = std::min(1.0, hsb.brightness + 0.02);
        else
            hsb.saturation = std::max(0.0, hsb.saturation - 0.03);
        current = rgbFromHSB(hsb);
    }
    return current;
}

QColor withOpacity(const QColor &color, double opacity)
{
    QColor result = color;
    result.setAlphaF(float(color.alphaF() * opacity));
    return result;
}

QColor mixColor(const QColor &from, const QColor &to, double progress)
{
    // Extrapolates when progress lies outside 0…1, as nothing is clamped here.
    const auto channel = [progress](float a, float b) { return float(a + (b - a) * progress); };
    return QColor::fromRgbF(channel(from.redF(), to.redF()), channel(from.greenF(), to.greenF()),
        channel(from.blueF(), to.blueF()), channel(from.alphaF(), to.alphaF()));
}

ThemeRGB laidOver(const ThemeRGB &color, const ThemeRGB &base, double opacity)
{
    return { base.red + (color.red - base.red) * opacity, base.green + (color.green - base.green) * opacity,
        base.blue + (color.blue - base.blue) * opacity };
}

} // namespace tessary
