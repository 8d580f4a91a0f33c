/*
 * Supplies the lightness row's text, gradient and thumb colours to HslSliderRow. Hue and
 * saturation are copies that affect only the bar's middle stop, so the owner must pass on changes
 * through setHueAndSaturation.
 */
#include "ui/pickers/LightnessSliderRow.h"

#include "ui/tokens/ColorMath.h"

namespace tessary {

LightnessSliderRow::LightnessSliderRow(double lightness, double hue, double saturation, QWidget *parent)
    : HslSliderRow(tr("L"), lightness, parent)
    , m_hue(hue)
    , m_saturation(saturation)
{ }

void LightnessSliderRow::setHueAndSaturation(double hue, double saturation)
{
    m_hue = hue;
    m_saturation = saturation;
    update();
}

QString LightnessSliderRow::valueText() const
{
    return percentText(value());
}

QGradientStops LightnessSliderRow::barStops() const
{
    return { { 0, Qt::black }, { 0.5, colorFromHSB(m_hue, m_saturation, 1) }, { 1, Qt::white } };
}

QColor LightnessSliderRow::thumbFill() const
{
    return QColor::fromRgbF(float(value()), float(value()), float(value()));
}

QColor LightnessSliderRow::thumbRing() const
{
    // The ring contrasts with the grey thumb; at exactly 0.5 it is still white.
    return value() > 0.5 ? QColor(0, 0, 0, 77) : QColor(Qt::white);
}

} // namespace tessary
