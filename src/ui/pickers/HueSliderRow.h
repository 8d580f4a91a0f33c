#pragma once

#include "ui/pickers/HslSliderRow.h"

namespace tessary {

// "H": the hue over the colour circle, shown in whole degrees (truncated: 0.9999 is 359°).
class HueSliderRow : public HslSliderRow
{
    Q_OBJECT

public:
    explicit HueSliderRow(double hue, QWidget *parent = nullptr);

    QString valueText() const override;

protected:
    QGradientStops barStops() const override;
    QColor thumbFill() const override;
};

} // namespace tessary
