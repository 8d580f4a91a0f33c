#pragma once

#include "ui/styles/ButtonStyle.h"

namespace tessary {

// A button that draws nothing but its label and still takes keyboard focus, with the focus ring
// `outset` outside the label and reaching `bleed` further on the left and right.
struct FocusablePlainButtonStyle final : ButtonStyle
{
    qreal cornerRadius = 6;
    qreal outset = 0;
    qreal bleed = 0;

    explicit FocusablePlainButtonStyle(qreal radius = 6, qreal ringOutset = 0, qreal ringBleed = 0)
        : cornerRadius(radius)
        , outset(ringOutset)
        , bleed(ringBleed)
    { }

    ButtonMetrics metrics() const override;
    ButtonLook look(const ButtonState &state) const override;
};

} // namespace tessary
