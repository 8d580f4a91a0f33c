#pragma once

#include "ui/pickers/HslSliderRow.h"

namespace tessary {

// "L": the lightness, drawn from black through the colour to white, shown as a percentage; the thumb
// is the grey of its level.
class LightnessSliderRow : public HslSliderRow
{
    Q_OBJECT

public:
    LightnessSliderRow(double lightness, double hue, double saturation, QWidget *parent = nullptr);

    void setHueAndSaturation(double hue, double saturation);
    QString valueText() const override;

protected:
    QGradientStops barStops() const override;
    QColor thumbFill() const override;
    QColor thumbRing() const override;

private:
    double m_hue;
    double m_saturation;
};

} // namespace tessary
