#include "ui/styles/GhostButtonStyle.h"

#include "ui/styles/ButtonColors.h"
#include "ui/tokens/Theme.h"

namespace tessary {

using namespace ButtonColors;

ButtonMetrics GhostButtonStyle::metrics() const
{
    ButtonMetrics m;
    if (hugsLabel) {
        m.horizontalPadding = 12;
        m.verticalPadding = 7;
        // The layout sees the label alone; the rest overlaps the neighbours.
        m.layoutInsets = QMargins(12, 7, 12, 7);
    } else {
        m.horizontalPadding = compact ? 12 : 16;
        m.verticalPadding = compact ? 7 : 10;
        m.minimumHeight = compact ? 28 : 32;
    }
    m.cornerRadius = 8;
    m.ring = FocusRing::standard(8);
    // A disabled ghost button looks and reacts like an enabled one.
    m.hoverRule = HoverRule::pointer;
    return m;
}

ButtonLook GhostButtonStyle::look(const ButtonState &s) const
{
    ButtonLook look;
    look.scale = s.isPressed ? 0.97 : 1;
    if (s.isPressed)
        look.fill = Theme::pressedFill(s.colorScheme);
    else if (s.isHovering)
        look.fill = Theme::hoverFill(s.colorScheme);
    if (!hugsLabel)
        look.foreground = (s.isPressed || s.isHovering) ? primaryLabel(s.colorScheme) : secondaryLabel(s.colorScheme);
    return look;
}

} // namespace tessary
