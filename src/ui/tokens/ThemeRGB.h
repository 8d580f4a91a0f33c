#pragma once

#include <QColor>
#include <QString>

#include <optional>

namespace tessary {

// An sRGB colour with gamma-encoded components in 0…1, the unit palettes and accent overrides are
// written in.
struct ThemeRGB
{
    double red = 0;
    double green = 0;
    double blue = 0;

    // "#RRGGBB" or "RRGGBB"; nothing unless exactly six hexadecimal digits follow the optional "#".
    static std::optional<ThemeRGB> fromHex(const QString &text);
    // 0xRRGGBB as written in the palette tables.
    static constexpr ThemeRGB fromRgb24(unsigned value)
    {
        return { double((value >> 16) & 0xFF) / 255.0, double((value >> 8) & 0xFF) / 255.0,
            double(value & 0xFF) / 255.0 };
    }
    static ThemeRGB fromColor(const QColor &color);

    // "#" and three upper-case two-digit components, each rounded half away from zero.
    QString hexString() const;
    QColor color(double opacity = 1.0) const;

    friend bool operator==(const ThemeRGB &, const ThemeRGB &) = default;
};

} // namespace tessary
