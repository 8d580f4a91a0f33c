#pragma once

#include "services/terminal/TerminalCell.h"

#include <QColor>
#include <QPalette>

#include <array>

namespace tessary {

// The colours a terminal view paints with, all in one place until the design tokens take them over:
// the default text and background, the caret, the selection and the sixteen basic colours programs
// pick by number. The 256-colour cube and grey ramp above them are the standard ones.
struct TerminalColors
{
    QColor background;
    QColor foreground;
    QColor cursor;
    QColor cursorText;
    QColor selectionBackground;
    QColor selectionForeground;
    std::array<QColor, 16> basic;

    // Dark terminal output: text of 85 % grey on a background of 10 %, 10 %, 12 %, the colours of
    // terminal output elsewhere in the program. The caret is the accent colour.
    static TerminalColors dark(const QPalette &palette);
    // Dark text on a light background, for a light appearance.
    static TerminalColors light(const QPalette &palette);
    // Light or dark by the palette's window colour.
    static TerminalColors forPalette(const QPalette &palette);

    // The colour a cell asks for; the default stands for `foreground` or `background`.
    QColor resolve(const TerminalColor &color, bool isForeground) const;
};

} // namespace tessary
