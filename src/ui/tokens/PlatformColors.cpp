/*
 * Supplies fixed colours, picked by scheme or returned as a light and dark pair, with the accent
 * as the one value taken from the desktop through SystemAppearance.
 */
#include "ui/tokens/PlatformColors.h"

#include "ui/tokens/SystemAppearance.h"

namespace tessary::PlatformColors {

namespace {

bool isDark(ColorScheme scheme)
{
    return scheme == ColorScheme::dark;
}

// The level runs from 0 to 255 but the opacity from 0 to 1. Label colours are black or white at
// partial opacity, so they blend with whatever they are drawn on.
QColor gray(int value, double opacity)
{
    return QColor::fromRgbF(float(value / 255.0), float(value / 255.0), float(value / 255.0), float(opacity));
}

} // namespace

QColor systemAccent()
{
    // The fallback applies when the desktop names no accent and also before a SystemAppearance is
    // installed, since current() then returns defaults.
    return SystemAppearance::current().accentColor.value_or(QColor(0x00, 0x7A, 0xFF));
}

QColor primaryLabel(ColorScheme scheme)
{
    return isDark(scheme) ? gray(255, 0.85) : gray(0, 0.85);
}

QColor secondaryLabel(ColorScheme scheme)
{
    return isDark(scheme) ? gray(255, 0.55) : gray(0, 0.5);
}

QColor tertiaryLabel(ColorScheme scheme)
{
    return isDark(scheme) ? gray(255, 0.25) : gray(0, 0.26);
}

QColor controlBackground(ColorScheme scheme)
{
    return isDark(scheme) ? QColor(0x1E, 0x1E, 0x1E) : QColor(0xFF, 0xFF, 0xFF);
}

QColor windowBackground(ColorScheme scheme)
{
    return isDark(scheme) ? QColor(0x32, 0x32, 0x32) : QColor(0xEC, 0xEC, 0xEC);
}

QColor separator(ColorScheme scheme)
{
    return isDark(scheme) ? gray(255, 0.1) : gray(0, 0.1);
}

DynamicColor systemRed()
{
    // The light value comes first, the dark one second.
    return { QColor(0xFF, 0x3B, 0x30), QColor(0xFF, 0x45, 0x3A) };
}

DynamicColor systemPink()
{
    return { QColor(0xFF, 0x2D, 0x55), QColor(0xFF, 0x37, 0x5F) };
}

DynamicColor systemPurple()
{
    return { QColor(0xAF, 0x52, 0xDE), QColor(0xBF, 0x5A, 0xF2) };
}

DynamicColor systemIndigo()
{
    return { QColor(0x58, 0x56, 0xD6), QColor(0x5E, 0x5C, 0xE6) };
}

QColor ultraThinMaterial(ColorScheme scheme)
{
    // Alpha 235 of 255 is about 92% opaque.
    return isDark(scheme) ? QColor(0x2A, 0x2A, 0x2C, 235) : QColor(0xF6, 0xF6, 0xF6, 235);
}

} // namespace tessary::PlatformColors
