/*
 * Supplies the saturation row's text, gradient and thumb colours, which depend on a copied hue
 * that the owner updates through setHue.
 */
#include "ui/pickers/SaturationSliderRow.h"

#include "ui/tokens/ColorMath.h"

namespace tessary {

SaturationSliderRow::SaturationSliderRow(double saturation, double hue, QWidget *parent)
    : HslSliderRow(tr("S"), saturation, parent)
    , m_hue(hue)
{ }

void SaturationSliderRow::setHue(double hue)
{
    m_hue = hue;
    update();
}

QString SaturationSliderRow::valueText() const
{
    return percentText(value());
}

QGradientStops SaturationSliderRow::barStops() const
{
    // Saturation 0 cancels the hue, so the left end is plain grey.
    return { { 0, colorFromHSB(m_hue, 0, 0.8) }, { 1, colorFromHSB(m_hue, 1, 1) } };
}

QColor SaturationSliderRow::thumbFill() const
{
    return colorFromHSB(m_hue, value(), 1);
}

} // namespace tessary
