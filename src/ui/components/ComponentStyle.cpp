/*
 * Supplies label colours and fonts for the common views. The colour functions without an argument
 * ask for the scheme on each call, so a widget that stores a result, say in a palette, keeps the
 * old colour until it asks again.
 */
#include "ui/components/ComponentStyle.h"

#include "ui/tokens/PlatformColors.h"
#include "ui/tokens/Theme.h"

#include <QApplication>
#include <QFontDatabase>

namespace tessary::ComponentStyle {

ColorScheme scheme()
{
    return Theme::effectiveColorScheme();
}

QColor primary(ColorScheme s)
{
    return PlatformColors::primaryLabel(s);
}

QColor secondary(ColorScheme s)
{
    return PlatformColors::secondaryLabel(s);
}

QColor tertiary(ColorScheme s)
{
    return PlatformColors::tertiaryLabel(s);
}

QColor quaternary(ColorScheme s)
{
    // The platform's fourth level: the primary colour at a quarter of its strength.
    return withAlpha(PlatformColors::primaryLabel(s), 0.25);
}

QColor primary()
{
    return primary(scheme());
}

QColor secondary()
{
    return secondary(scheme());
}

QColor tertiary()
{
    return tertiary(scheme());
}

QColor quaternary()
{
    return quaternary(scheme());
}

// Scales the existing alpha, so a colour at 0.5 with 0.7 ends at 0.35.
QColor withAlpha(QColor color, double opacity)
{
    color.setAlphaF(float(color.alphaF() * opacity));
    return color;
}

QFont font(qreal pixelSize, QFont::Weight weight)
{
    QFont result = QApplication::font();
    // Qt takes whole pixel sizes above zero, so 12.5 becomes 13.
    result.setPixelSize(qRound(pixelSize));
    result.setWeight(weight);
    return result;
}

QFont monospaceFont(qreal pixelSize, QFont::Weight weight)
{
    QFont result = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    result.setPixelSize(qRound(pixelSize));
    result.setWeight(weight);
    // Guides Qt to another fixed-pitch font if the family is not available.
    result.setStyleHint(QFont::Monospace);
    return result;
}

} // namespace tessary::ComponentStyle
