#pragma once

#include <QColor>

namespace tessary::CellStyle {

// The fixed neutral grey of the list's muted marks (hue 220°, 3 % saturation, 72 % brightness).
QColor neutralColor();
// Success from 0.85 on, warning from 0.65, danger below.
QColor healthScoreColor(double score);

} // namespace tessary::CellStyle
