/*
 * Supplies constant colours for command output, built once on first use, and picks the text colour
 * by stream.
 */
#include "ui/components/TerminalOutputColors.h"

namespace tessary::TerminalOutputColors {

QColor stdout()
{
    static const QColor color = QColor::fromRgbF(0.85f, 0.85f, 0.85f);
    return color;
}

QColor stderr()
{
    static const QColor color = QColor::fromRgbF(1.0f, 0.4f, 0.4f);
    return color;
}

QColor system()
{
    static const QColor color = QColor::fromRgbF(0.4f, 0.7f, 1.0f);
    return color;
}

QColor background()
{
    static const QColor color = QColor::fromRgbF(0.1f, 0.1f, 0.12f);
    return color;
}

QColor headerBackground()
{
    static const QColor color = QColor::fromRgbF(0.13f, 0.13f, 0.15f);
    return color;
}

QColor forType(TerminalOutputLine::OutputType type)
{
    switch (type) {
    case TerminalOutputLine::OutputType::stdout:
        return stdout();
    case TerminalOutputLine::OutputType::stderr:
        return stderr();
    case TerminalOutputLine::OutputType::system:
        // Leaving the switch instead of returning here lets the last line serve both this case and
        // a value outside the enumeration, so the function returns a colour on every path.
        break;
    }
    return system();
}

} // namespace tessary::TerminalOutputColors
