#pragma once

#include "ui/styles/ButtonStyle.h"

namespace tessary {

// The trigger of a drop-down picker: a bordered rounded button (radius 8, 8 points above and below the
// label, at most 30 high) whose fill shows hover, press and the open menu (`isActive`, drawn like a
// pressed button), with its own focus ring.
struct FloatingMenuPickerButtonStyle final : ButtonStyle
{
    bool isActive = false;
    qreal horizontalPadding = 12;

    explicit FloatingMenuPickerButtonStyle(bool active = false, qreal padding = 12)
        : isActive(active)
        , horizontalPadding(padding)
    { }

    static constexpr qreal maximumHeight = 30;

    ButtonMetrics metrics() const override;
    ButtonLook look(const ButtonState &state) const override;
};

} // namespace tessary
