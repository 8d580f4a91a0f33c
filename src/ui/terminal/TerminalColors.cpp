/*
 * Builds the dark and light colour sets of a terminal view and turns the colour a cell asks for
 * into one to paint with. The choice between the sets depends on how light the palette's window
 * colour is. Both take the caret from the active highlight colour and the selection from a
 * translucent copy of it, while the other colours are constants.
 */
#include "ui/terminal/TerminalColors.h"

namespace tessary {

namespace {

// The sixteen basic colours, normal then bright: black, red, green, yellow, blue, magenta, cyan, white.
constexpr std::array<QRgb, 16> darkBasic { 0xff1e1e24, 0xffe05561, 0xff8cc265, 0xffd18f52, 0xff4aa5f0, 0xffc162de,
    0xff42b3c2, 0xffd7dae0, 0xff5a5f6b, 0xffff616e, 0xffa5e075, 0xfff0a45d, 0xff4dc4ff, 0xffde73ff, 0xff4cd1e0,
    0xffffffff };
constexpr std::array<QRgb, 16> lightBasic { 0xff1d1d1f, 0xffc4283c, 0xff2e8a2e, 0xff9a6700, 0xff2357c8, 0xff9b3aa8,
    0xff14808f, 0xffb0b3ba, 0xff5d6068, 0xffe0364d, 0xff3da33d, 0xffb77b00, 0xff3a6fe0, 0xffb64cc4, 0xff1d9aab,
    0xff8e9199 };

std::array<QColor, 16> colorsOf(const std::array<QRgb, 16> &values)
{
    std::array<QColor, 16> colors;
    for (size_t i = 0; i < values.size(); ++i)
        colors[i] = QColor::fromRgb(values[i]);
    return colors;
}

// Works on its own copy, so the caret colour passed in stays opaque.
QColor withAlpha(QColor color, float alpha)
{
    color.setAlphaF(alpha);
    return color;
}

} // namespace

TerminalColors TerminalColors::dark(const QPalette &palette)
{
    TerminalColors colors;
    colors.background = QColor::fromRgbF(0.10f, 0.10f, 0.12f);
    colors.foreground = QColor::fromRgbF(0.85f, 0.85f, 0.85f);
    colors.cursor = palette.color(QPalette::Active, QPalette::Highlight);
    colors.cursorText = colors.background;
    colors.selectionBackground = withAlpha(colors.cursor, 0.45f);
    colors.selectionForeground = QColor(Qt::white);
    colors.basic = colorsOf(darkBasic);
    return colors;
}

TerminalColors TerminalColors::light(const QPalette &palette)
{
    TerminalColors colors;
    colors.background = QColor::fromRgbF(0.99f, 0.99f, 0.99f);
    colors.foreground = QColor::fromRgbF(0.11f, 0.11f, 0.12f);
    colors.cursor = palette.color(QPalette::Active, QPalette::Highlight);
    colors.cursorText = QColor(Qt::white);
    colors.selectionBackground = withAlpha(colors.cursor, 0.30f);
    colors.selectionForeground = colors.foreground;
    colors.basic = colorsOf(lightBasic);
    return colors;
}

TerminalColors TerminalColors::forPalette(const QPalette &palette)
{
    // Compares HSL lightness, so exactly 0.5 counts as light.
    return palette.color(QPalette::Window).lightnessF() < 0.5 ? dark(palette) : light(palette);
}

QColor TerminalColors::resolve(const TerminalColor &color, bool isForeground) const
{
    switch (color.kind) {
    case TerminalColor::Kind::defaultColor:
        return isForeground ? foreground : background;
    case TerminalColor::Kind::rgb:
        return QColor(color.red, color.green, color.blue);
    // An indexed colour needs the table, cube or ramp below; the other kinds have returned by now.
    case TerminalColor::Kind::indexed:
        break;
    }
    const int index = color.index();
    if (index < 16)
        return basic[size_t(index)];
    if (index < 232) {
        // The 6 × 6 × 6 cube: levels 0, 95, 135, 175, 215, 255.
        const int cube = index - 16;
        const auto level = [](int step) { return step == 0 ? 0 : 55 + step * 40; };
        // The index is read as three base-6 digits, red first: 208 gives 192, digits 5, 2, 0, so
        // the colour is 255, 135, 0.
        return QColor(level(cube / 36), level((cube / 6) % 6), level(cube % 6));
    }
    // Grey steps of ten: 232 gives 8 and 255 gives 238.
    const int grey = 8 + (index - 232) * 10;
    return QColor(grey, grey, grey);
}

} // namespace tessary
