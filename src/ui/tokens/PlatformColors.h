#pragma once

#include "ui/tokens/ColorScheme.h"
#include "ui/tokens/DynamicColor.h"

#include <QColor>

namespace tessary::PlatformColors {

// The named colours a desktop platform supplies to applications (label colours, control and window
// backgrounds, the separator, the system hues). Linux desktops have no common set, so the program
// keeps its own, one value per colour scheme; the accent comes from the desktop when it names one.
QColor systemAccent();
QColor primaryLabel(ColorScheme scheme);
QColor secondaryLabel(ColorScheme scheme);
QColor tertiaryLabel(ColorScheme scheme);
QColor controlBackground(ColorScheme scheme);
QColor windowBackground(ColorScheme scheme);
QColor separator(ColorScheme scheme);
DynamicColor systemRed();
DynamicColor systemPink();
DynamicColor systemPurple();
DynamicColor systemIndigo();
// A translucent fill where the platform would blur what lies behind (ultra-thin material).
QColor ultraThinMaterial(ColorScheme scheme);

} // namespace tessary::PlatformColors
