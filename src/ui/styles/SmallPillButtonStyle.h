#pragma once

#include "ui/styles/ButtonStyle.h"
#include "ui/tokens/DynamicColor.h"

namespace tessary {

// A small pill whose label takes `color` and whose background is a light wash of the matching status
// tint (or of the colour itself when it is no status colour).
struct SmallPillButtonStyle final : ButtonStyle
{
    DynamicColor color;

    explicit SmallPillButtonStyle(const DynamicColor &pillColor)
        : color(pillColor)
    { }

    // The colour the wash is made of.
    DynamicColor washColor() const;

    ButtonMetrics metrics() const override;
    ButtonLook look(const ButtonState &state) const override;
};

} // namespace tessary
