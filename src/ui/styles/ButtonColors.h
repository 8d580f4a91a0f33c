#pragma once

#include "ui/tokens/ColorScheme.h"

#include <QColor>

namespace tessary::ButtonColors {

// The label colours and opacity shorthands the button tables are written in.
QColor primaryLabel(ColorScheme scheme);
QColor secondaryLabel(ColorScheme scheme);
// Pure white or black at an opacity.
QColor white(double opacity);
QColor black(double opacity);
// White in the dark scheme, black in the light one.
QColor contrasting(ColorScheme scheme, double opacity);
// The colour with its opacity multiplied.
QColor at(const QColor &color, double opacity);

} // namespace tessary::ButtonColors
