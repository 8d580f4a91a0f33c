#pragma once

#include "ui/tokens/ThemeRGB.h"

#include <QColor>
#include <QList>

namespace tessary {

// Hue, saturation and brightness, each 0…1 (hue as a fraction of a turn).
struct Hsb
{
    double hue = 0;
    double saturation = 0;
    double brightness = 0;

    friend bool operator==(const Hsb &, const Hsb &) = default;
};

// Relative luminance of gamma-encoded sRGB components, as sRGB and WCAG 2 define it.
double relativeLuminance(double red, double green, double blue);
double relativeLuminance(const ThemeRGB &color);
// (L of the lighter + 0.05) / (L of the darker + 0.05).
double contrastRatio(const ThemeRGB &a, const ThemeRGB &b);

Hsb hsbFromRGB(const ThemeRGB &color);
ThemeRGB rgbFromHSB(const Hsb &hsb);
// A colour built from hue, saturation and brightness through rgbFromHSB, so that reading the three
// values back gives what was put in (QColor's own HSV keeps only hundredths of a degree).
QColor colorFromHSB(double hue, double saturation, double brightness, double opacity = 1.0);

// Steps the colour's brightness (or, at full brightness over a dark first background, its
// saturation) until it reaches the minimum contrast against every background, for at most 100 steps.
// The first background decides the direction: a light one darkens, a dark one lightens.
ThemeRGB contrastAdjusted(const QList<ThemeRGB> &backgrounds, const ThemeRGB &color, double minimumContrast);

// The colour with its opacity multiplied.
QColor withOpacity(const QColor &color, double opacity);

// Part of the way from one colour to another, each channel and the opacity straight.
QColor mixColor(const QColor &from, const QColor &to, double progress);

// `color` laid over `base` at `opacity`: base + (color − base) × opacity per component.
ThemeRGB laidOver(const ThemeRGB &color, const ThemeRGB &base, double opacity);

} // namespace tessary
