/*
 * Specialises the slider row for hue: the base's 0…1 value is read as a fraction of the circle for
 * the degree text and the thumb's fully saturated colour.
 */
#include "ui/pickers/HueSliderRow.h"

#include "ui/pickers/HslColor.h"
#include "ui/tokens/ColorMath.h"

#include <cmath>

namespace tessary {

HueSliderRow::HueSliderRow(double hue, QWidget *parent)
    : HslSliderRow(tr("H"), hue, parent)
{ }

QString HueSliderRow::valueText() const
{
    return tr("%1°").arg(qlonglong(std::trunc(value() * 360)));
}

QGradientStops HueSliderRow::barStops() const
{
    const QList<QColor> colors = HslColor::hueGradientColors();
    QGradientStops stops;
    // Dividing by size - 1 puts the first of the 11 colours at stop 0 and the last at 1.
    for (qsizetype i = 0; i < colors.size(); ++i)
        stops.append({ double(i) / double(colors.size() - 1), colors.at(i) });
    return stops;
}

QColor HueSliderRow::thumbFill() const
{
    return colorFromHSB(value(), 1, 1);
}

} // namespace tessary
