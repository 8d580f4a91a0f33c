#pragma once

#include <QColor>
#include <QString>

#include <functional>

namespace tessary {

// A colour the caller does not keep as components (the desktop's accent, a theme's own accent),
// offered as a round choice with a symbol on it and a label as its tooltip.
struct ColorPickerDefault
{
    // Read each time it is drawn, so a colour that follows a setting stays current.
    std::function<QColor()> color;
    QString symbol;
    QString label;

    // The desktop's accent colour.
    static const ColorPickerDefault &systemAccent();
    // The symbol's colour on a background: dark on light colours, white otherwise.
    static QColor symbolForeground(const QColor &background);
};

} // namespace tessary
