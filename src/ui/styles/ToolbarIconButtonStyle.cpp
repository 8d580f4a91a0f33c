#include "ui/styles/ToolbarIconButtonStyle.h"

#include "ui/styles/ButtonColors.h"
#include "ui/tokens/Theme.h"

namespace tessary {

using namespace ButtonColors;

// The measures of the platform's earlier toolbar generation: 8 points of padding and no outer
// margin (the later one uses 7 and 3).
ButtonMetrics ToolbarIconButtonStyle::metrics() const
{
    ButtonMetrics m;
    // The icon keeps the font it is given.
    m.fontPixelSize = std::nullopt;
    const qreal padding = compact ? 6 : 8;
    m.horizontalPadding = padding;
    m.verticalPadding = padding;
    m.cornerRadius = 8;
    m.clickMargins = QMarginsF(extraLeadingPadding, 0, extraTrailingPadding, 0);
    m.ring = FocusRing::standard(8);
    m.hoverRule = HoverRule::pointer;
    return m;
}

ButtonLook ToolbarIconButtonStyle::look(const ButtonState &s) const
{
    const bool highlighted = s.isHovering || isActive || s.isPressed;
    ButtonLook look;
    look.scale = s.isPressed ? 0.92 : 1;
    if (!s.isEnabled) {
        look.foreground = at(primaryLabel(s.colorScheme), 0.30);
        look.fill = fill.value_or(Qt::transparent);
    } else if (fill) {
        look.foreground = Theme::onAccent();
        look.fill = highlighted ? at(*fill, 0.85) : *fill;
    } else if (highlighted) {
        const bool dark = s.colorScheme == ColorScheme::dark;
        look.foreground = dark ? QColor(Qt::white) : Theme::neutral900();
        look.fill = dark ? white(0.10) : black(0.06);
    } else {
        look.foreground = primaryLabel(s.colorScheme);
    }
    return look;
}

} // namespace tessary
