#include "ui/styles/FocusablePlainButtonStyle.h"

namespace tessary {

ButtonMetrics FocusablePlainButtonStyle::metrics() const
{
    ButtonMetrics m;
    // The label alone shows the button: no font, padding, fill, hover or press of its own.
    m.fontPixelSize = std::nullopt;
    m.cornerRadius = cornerRadius;
    m.ring = FocusRing::standard(cornerRadius);
    m.ring.padding = -outset;
    m.ringBleed = bleed;
    m.ringFollowsScale = false;
    m.hoverRule = HoverRule::none;
    m.animatesHover = false;
    m.drawsShape = false;
    return m;
}

ButtonLook FocusablePlainButtonStyle::look(const ButtonState &) const
{
    return {};
}

} // namespace tessary
