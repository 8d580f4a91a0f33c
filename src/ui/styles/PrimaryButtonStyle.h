#pragma once

#include "ui/styles/ButtonStyle.h"

namespace tessary {

// A filled neutral button, for the confirming action of a sheet or panel.
struct PrimaryButtonStyle final : ButtonStyle
{
    bool compact = true;
    std::optional<qreal> cornerRadiusOverride;

    PrimaryButtonStyle() = default;
    explicit PrimaryButtonStyle(bool isCompact, std::optional<qreal> radius = std::nullopt)
        : compact(isCompact)
        , cornerRadiusOverride(radius)
    { }

    ButtonMetrics metrics() const override;
    ButtonLook look(const ButtonState &state) const override;
};

} // namespace tessary
