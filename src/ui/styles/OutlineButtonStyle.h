#pragma once

#include "ui/styles/ButtonStyle.h"

namespace tessary {

// A bordered button with a stronger border than the secondary one.
struct OutlineButtonStyle final : ButtonStyle
{
    bool compact = true;
    std::optional<qreal> cornerRadiusOverride;

    explicit OutlineButtonStyle(bool isCompact = true, std::optional<qreal> radius = std::nullopt)
        : compact(isCompact)
        , cornerRadiusOverride(radius)
    { }

    ButtonMetrics metrics() const override;
    ButtonLook look(const ButtonState &state) const override;
};

} // namespace tessary
