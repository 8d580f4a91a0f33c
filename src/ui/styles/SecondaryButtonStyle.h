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

    explicit SecondaryButtonStyle(bool isCompact = true, bool isIconOnly = false, bool isAccent = false,
        std::optional<qreal> radius = std::nullopt)
        : compact(isCompact)
        , iconOnly(isIconOnly)
        , accent(isAccent)
        , cornerRadiusOverride(radius)
    { }

    ButtonMetrics metrics() const override;
    ButtonLook look(const ButtonState &state) const override;
};

} // namespace tessary
