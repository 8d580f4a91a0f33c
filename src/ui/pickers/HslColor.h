#pragma once

#include <QColor>
#include <QList>

// The hue, saturation and lightness model of the colour picker's sliders, beside the sRGB components
// it edits (all 0…1; hue a fraction of the circle: 0 red, 1/3 green, 2/3 blue, 1 red again).
namespace tessary::HslColor {

struct Hsl
{
    double hue = 0;
    double saturation = 0;
    double lightness = 0;

    friend bool operator==(const Hsl &, const Hsl &) = default;
};

struct Rgb
{
    double red = 0;
    double green = 0;
    double blue = 0;

    friend bool operator==(const Rgb &, const Rgb &) = default;
};

// One channel of an HSL colour.
double hueToRGB(double p, double q, double t);
Rgb hslToRGB(const Hsl &hsl);
Hsl rgbToHSL(double red, double green, double blue);

// A slider's value for a pointer at `x` over a track `width` wide, held to 0…1.
double valueForDrag(double x, double width);
// The 11 colours of the hue track, red round to red.
QList<QColor> hueGradientColors();

} // namespace tessary::HslColor
