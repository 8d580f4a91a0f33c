/*
 * Supplies the desktop accent as a ready-made picker default and picks a readable symbol colour
 * for a background.
 */
#include "ui/pickers/ColorPickerDefault.h"

#include "ui/tokens/ColorMath.h"
#include "ui/tokens/PlatformColors.h"

#include <QCoreApplication>

namespace tessary {

const ColorPickerDefault &ColorPickerDefault::systemAccent()
{
    static const ColorPickerDefault option { [] { return PlatformColors::systemAccent(); },
        QStringLiteral("gearshape.fill"),
        QCoreApplication::translate("ColorPickerDefault", "Use system accent color") };
    return option;
}

QColor ColorPickerDefault::symbolForeground(const QColor &background)
{
    if (!background.isValid())
        return QColor::fromRgbF(1, 1, 1, 0.9f);
    const QColor rgb = background.toRgb();
    // Green weighs most: yellow (1, 1, 0) gives 0.9278 and a dark symbol, while pure red gives
    // 0.2126 and a white one.
    const double luminance = 0.2126 * rgb.redF() + 0.7152 * rgb.greenF() + 0.0722 * rgb.blueF();
    return luminance > 0.6 ? QColor::fromRgbF(0, 0, 0, 0.7f) : QColor::fromRgbF(1, 1, 1, 0.9f);
}

} // namespace tessary
