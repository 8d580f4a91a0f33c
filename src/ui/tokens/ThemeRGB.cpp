/*
 * Converts between hexadecimal text, QColor and the 0…1 components, checking text fully before
 * parsing it.
 */
#include "ui/tokens/ThemeRGB.h"

#include <cmath>

namespace tessary {

std::optional<ThemeRGB> ThemeRGB::fromHex(const QString &text)
{
    QStringView digits(text);
    if (digits.startsWith(QLatin1Char('#')))
        digits = digits.mid(1);
    if (digits.size() != 6)
        return std::nullopt;
    // A sign or space among the six characters is rejected here rather than left to toUInt.
    for (const QChar c : digits)
        if (!std::isxdigit(static_cast<unsigned char>(c.toLatin1())) || c.unicode() > 0x7F)
            return std::nullopt;
    bool ok = false;
    const unsigned value = digits.toUInt(&ok, 16);
    if (!ok)
        return std::nullopt;
    return fromRgb24(value);
}

ThemeRGB ThemeRGB::fromColor(const QColor &color)
{
    // Colours held as HSV or HSL are converted first; opacity is dropped.
    const QColor rgb = color.toRgb();
    return { rgb.redF(), rgb.greenF(), rgb.blueF() };
}

QString ThemeRGB::hexString() const
{
    const auto component = [](double value) {
        // 0.5 gives 127.5, rounded to 128 and written "80"; 1.2 gives 306, limited to "FF".
        const long rounded = std::lround(value * 255.0);
        return QStringLiteral("%1").arg(std::clamp(rounded, 0L, 255L), 2, 16, QLatin1Char('0')).toUpper();
    };
    return QLatin1Char('#') + component(red) + component(green) + component(blue);
}

QColor ThemeRGB::color(double opacity) const
{
    return QColor::fromRgbF(float(red), float(green), float(blue), float(opacity));
}

} // namespace tessary
