#pragma once

#include "ui/tokens/ColorScheme.h"

#include <QColor>
#include <QFont>

class QWidget;

// What the common views share: the label colour levels of the scheme in force, fonts by pixel size
// and the dimmed look of a disabled subtree.
namespace tessary::ComponentStyle {

ColorScheme scheme();

QColor primary();
QColor secondary();
QColor tertiary();
QColor quaternary();
QColor primary(ColorScheme scheme);
QColor secondary(ColorScheme scheme);
QColor tertiary(ColorScheme scheme);
QColor quaternary(ColorScheme scheme);

QColor withAlpha(QColor color, double opacity);

// The interface font at a pixel size.
QFont font(qreal pixelSize, QFont::Weight weight = QFont::Normal);
// The fixed-pitch font at a pixel size.
QFont monospaceFont(qreal pixelSize, QFont::Weight weight = QFont::Normal);

} // namespace tessary::ComponentStyle
