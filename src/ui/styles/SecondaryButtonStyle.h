#pragma once

#include "ui/styles/ButtonStyle.h"

namespace tessary {

// The most used button: bordered, with an emphasised filled variant (`accent`) and a square
// icon-only variant.
struct SecondaryButtonStyle final : ButtonStyle
{
    bool compact = true;
    bool iconOnly = false;
    bool accent = false;
    std::optional<qreal> cornerRadiusOverride;

    ButtonMetrics metrics() const override;
    ButtonLook look(const ButtonState &state) const override;
};

} // namespace tessary
