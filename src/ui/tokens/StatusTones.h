#pragma once

#include "ui/tokens/ColorMath.h"
#include "ui/tokens/ColorScheme.h"
#include "ui/tokens/ColorTheme.h"
#include "ui/tokens/DynamicColor.h"
#include "ui/tokens/StatusKind.h"

#include <QColor>
#include <QList>

#include <map>
#include <optional>

namespace tessary {

// Status colours of a theme that brings its own: each mark (text, icons, dots, outlines) and tint
// (solid fills that carry white text, and the base of soft washes) is the theme's colour stepped until
// it is readable on the theme's backgrounds. Derived once per theme and kept for the process.
namespace StatusTones {

struct Tones
{
    std::map<StatusKind, DynamicColor> marks;
    std::map<StatusKind, DynamicColor> tints;
    // The dark value of each mark, to recognise a themed mark later.
    std::map<StatusKind, ThemeRGB> darkMarks;
};

// The tones of the active theme (cached per theme).
const std::optional<Tones> &current();
// Derives a theme's tones; nothing for a theme without status colours of its own.
std::optional<Tones> make(ColorTheme theme);

// The four backgrounds a mark must be readable on: the tint washed over the surface and over the
// control background, then the two plain.
QList<ThemeRGB> toneBackgrounds(const ThemePalette &palette, bool isDark, const ThemeRGB &tint);

} // namespace StatusTones

namespace Theme {

// The mark colour of a kind: the theme's tone when it has one, else the built-in colour.
DynamicColor statusColor(StatusKind kind);
// The tint colour of a kind.
DynamicColor statusTint(StatusKind kind);

DynamicColor successColor();
DynamicColor warningColor();
DynamicColor dangerColor();
DynamicColor infoColor();
DynamicColor successTint();
DynamicColor warningTint();
DynamicColor dangerTint();
DynamicColor infoTint();

struct Hsba
{
    Hsb hsb;
    double opacity = 1;
};

// Hue, saturation, brightness and opacity of the colour as drawn in the dark appearance.
std::optional<Hsba> darkAppearanceHSB(const DynamicColor &color);
// The status tint of the built-in mark these dark-appearance values belong to, or nothing.
std::optional<DynamicColor> statusTintMatching(double hue, double saturation, double brightness);
// The themed tint of the active theme's mark the colour equals, or nothing.
std::optional<DynamicColor> themedStatusColor(const DynamicColor &color);
// The colour to tint a surface with in a scheme: unchanged in light, and in dark unchanged for a
// status mark and softened for anything else.
DynamicColor adaptedTint(ColorScheme scheme, const DynamicColor &color);

// Fixed badge colours of the light scheme.
QColor successBadgeFill();
QColor successBadgeBorder();
QColor successBadgeText();
QColor warningBadgeFill();
QColor warningBadgeBorder();
QColor warningBadgeText();
QColor dangerBadgeFill();
QColor dangerBadgeBorder();
QColor infoBadgeFill();
QColor infoBadgeBorder();
QColor infoBadgeText();

} // namespace Theme

} // namespace tessary
