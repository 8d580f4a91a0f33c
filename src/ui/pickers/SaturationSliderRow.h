#pragma once

#include "ui/pickers/HslSliderRow.h"

namespace tessary {

// "S": the saturation, drawn from grey to the full colour of the current hue, shown as a percentage.
class SaturationSliderRow : public HslSliderRow
{
    Q_OBJECT

public:
    SaturationSliderRow(double saturation, double hue, QWidget *parent = nullptr);

    void setHue(double hue);
    QString valueText() const override;

protected:
    QGradientStops barStops() const override;
    QColor thumbFill() const override;

private:
    double m_hue;
};

} // namespace tessary
