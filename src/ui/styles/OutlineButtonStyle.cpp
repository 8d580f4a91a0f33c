/*
 * Takes its geometry from the shared text button metrics and builds its colours from the label
 * colour at different strengths.
 */
#include "ui/styles/OutlineButtonStyle.h"

#include "ui/styles/ButtonColors.h"
#include "ui/tokens/Theme.h"

namespace tessary {

using namespace ButtonColors;

ButtonMetrics OutlineButtonStyle::metrics() const
{
    return textButtonMetrics(compact, cornerRadiusOverride);
}

ButtonLook OutlineButtonStyle::look(const ButtonState &s) const
{
    const QColor label = primaryLabel(s.colorScheme);
    ButtonLook look;
    look.scale = s.isPressed ? 0.97 : 1;
    // Returns before the fills, so a disabled button shows neither hover nor press colour, though
    // the scale above still follows isPressed.
    if (!s.isEnabled) {
        look.foreground = secondaryLabel(s.colorScheme);
        look.border = at(label, 0.08);
        return look;
    }
    look.foreground = label;
    look.border = at(label, 0.18);
    // Pressed wins over hovering.
    if (s.isPressed)
        look.fill = Theme::pressedFill(s.colorScheme);
    else if (s.isHovering)
        look.fill = Theme::hoverFill(s.colorScheme);
    return look;
}

} // namespace tessary
