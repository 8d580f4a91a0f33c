#pragma once

namespace tessary {

// A tooltip's sizing: the content is laid out at most `maxWidth` wide and scrolls beyond `maxHeight`;
// an interactive one lets the pointer move onto it (to select or scroll).
struct TooltipConfiguration
{
    double maxWidth = 200;
    double maxHeight = 44;
    double horizontalPadding = 10;
    double verticalPadding = 5;
    bool interactive = false;

    // What the text form of the tooltip uses.
    static TooltipConfiguration text() { return { 250, 200, 12, 10, false }; }

    bool operator==(const TooltipConfiguration &) const = default;
};

} // namespace tessary
