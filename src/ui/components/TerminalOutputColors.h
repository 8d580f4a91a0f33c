#pragma once

#include "ui/components/TerminalOutputLine.h"

#include <QColor>

// The fixed colours of the always-dark output box; the same in the light and the dark appearance.
namespace tessary::TerminalOutputColors {

QColor stdout();
QColor stderr();
QColor system();
QColor background();
QColor headerBackground();
// The text colour of a line's stream.
QColor forType(TerminalOutputLine::OutputType type);

} // namespace tessary::TerminalOutputColors
