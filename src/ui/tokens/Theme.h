#pragma once

#include "ui/tokens/ColorMath.h"
#include "ui/tokens/ColorScheme.h"

#include <QColor>

// The colour tokens every view draws with. They are computed, not stored: each call reads the
// appearance settings and the current appearance, so a view that asks again while painting always
// gets the colours now in force. Palette-based tokens use the effective colour scheme; hoverFill and
// pressedFill take the scheme of the view that draws them. GUI thread only.
namespace tessary::Theme {

// The scheme the tokens use: "colorScheme" when it is exactly "Light" or "Dark", else the desktop's.
ColorScheme effectiveColorScheme();
// True unless the application draws in the dark appearance. The application applies the effective
// scheme to all its windows, so this is the effective scheme seen as a Boolean.
bool isLightAppearance();

// The accent; a near-grey custom colour or override becomes neutral400 in the light appearance.
QColor accent();
// The accent for drawing outside the widgets, never replaced by the neutral grey.
QColor accentNSColor();
Hsb accentHSB();
// With a theme its accent (or override); with the Default theme the stored custom colour.
QColor customAccent();
// Whether text on the accent should be dark.
bool accentIsLight();
QColor onAccent();
QColor accentAdjusted(double brightnessScale, double saturationScale);

QColor windowBackground();
QColor surface();
QColor border();
// Background of popup menu panels: the theme's control background, or a translucent fill.
QColor popupChromeBackground();
QColor hoverFill(ColorScheme scheme);
QColor pressedFill(ColorScheme scheme);
// Fields, input wells, inset cards and the terminal: the palette's control background, or the
// platform's.
QColor controlBackground();

QColor neutral50();
QColor neutral100();
QColor neutral200();
QColor neutral300();
QColor neutral400();
QColor neutral500();
QColor neutral600();
QColor neutral700();
QColor neutral800();
QColor neutral900();
// Production environments and failure text of the build views.
QColor deepRed();
// Custom environments and the branch mark of the environment form.
QColor purple();
QColor separator();
QColor systemRed();

} // namespace tessary::Theme
