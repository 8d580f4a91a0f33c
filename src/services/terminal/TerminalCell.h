#pragma once

#include <QtGlobal>

namespace tessary {

// A colour as the program running in the terminal asked for it. Default and the 256 indexed colours are
// resolved by whoever paints, so a change of colour scheme recolours text already on the screen.
struct TerminalColor
{
    enum class Kind : quint8 { defaultColor, indexed, rgb };

    Kind kind = Kind::defaultColor;
    // The colour for `rgb`; for `indexed`, `red` holds the index (four bytes keep a cell at sixteen).
    quint8 red = 0, green = 0, blue = 0;

    quint8 index() const { return red; }
    static constexpr TerminalColor indexedColor(quint8 index) { return { Kind::indexed, index, 0, 0 }; }
    static constexpr TerminalColor rgbColor(quint8 r, quint8 g, quint8 b) { return { Kind::rgb, r, g, b }; }

    bool operator==(const TerminalColor &) const = default;
};

// One character cell. Sixteen bytes, so a screen and its scrollback stay small: a character made of
// several code points (a letter and its combining marks) is kept in the screen's cluster table and the
// cell holds its index with `clusterFlag` set.
struct TerminalCell
{
    enum Attribute : quint8 {
        bold = 1 << 0,
        italic = 1 << 1,
        blink = 1 << 2,
        reverse = 1 << 3,
        strike = 1 << 4,
        protectedCell = 1 << 5, // kept by a selective erase
    };
    static constexpr char32_t clusterFlag = 0x80000000u;

    char32_t character = 0; // 0: nothing was written here
    TerminalColor foreground;
    TerminalColor background;
    // 1 or 2 for the cell a character starts in; 0 for the right half of a double-width character.
    quint8 width = 1;
    quint8 attributes = 0;
    quint8 underline = 0; // 0 none, 1 single, 2 double, 3 curly

    bool has(Attribute attribute) const { return attributes & attribute; }
    bool isBlank() const { return character == 0 || character == U' '; }
    bool operator==(const TerminalCell &) const = default;
};

// A place on the screen or in the scrollback: `row` 0 is the top row of the screen, -1 the newest line
// of the scrollback.
struct TerminalPosition
{
    int row = 0;
    int column = 0;

    auto operator<=>(const TerminalPosition &) const = default;
};

} // namespace tessary
