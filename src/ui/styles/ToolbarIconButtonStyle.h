#pragma once

#include "ui/styles/ButtonStyle.h"

namespace tessary {

// The icon buttons of the main window's toolbar: an active state drawn like hover, an optional solid
// fill (the icon then takes the on-accent colour), and extra room on either side that takes clicks and
// hover without being drawn.
struct ToolbarIconButtonStyle final : ButtonStyle
{
    bool isActive = false;
    qreal extraLeadingPadding = 0;
    qreal extraTrailingPadding = 0;
    std::optional<QColor> fill;
    bool compact = false;

    explicit ToolbarIconButtonStyle(bool active = false, qreal leading = 0, qreal trailing = 0,
        std::optional<QColor> solidFill = std::nullopt, bool isCompact = false)
        : isActive(active)
        , extraLeadingPadding(leading)
        , extraTrailingPadding(trailing)
        , fill(std::move(solidFill))
        , compact(isCompact)
    { }

    ButtonMetrics metrics() const override;
    ButtonLook look(const ButtonState &state) const override;
};

} // namespace tessary
