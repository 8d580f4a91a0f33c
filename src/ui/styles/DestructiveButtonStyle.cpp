/*
 * Turns the compact and prominent flags into fixed geometry, and a button state into scale,
 * foreground, fill and border. Both methods only read the two flags, so one style can serve
 * several buttons.
 */
#include "ui/styles/DestructiveButtonStyle.h"

#include "ui/styles/ButtonColors.h"
#include "ui/tokens/StatusTones.h"

namespace tessary {

using namespace ButtonColors;

ButtonMetrics DestructiveButtonStyle::metrics() const
{
    ButtonMetrics m;
    m.horizontalPadding = compact ? 12 : (prominent ? 18 : 16);
    m.verticalPadding = compact ? 7 : 10;
    m.minimumHeight = compact ? 28 : 32;
    m.cornerRadius = 8;
    m.ring = FocusRing::standard(8);
    if (prominent) {
        // Only pressing shows on a prominent destructive button.
        m.hoverRule = HoverRule::none;
        m.animatesHover = false;
    }
    return m;
}

ButtonLook DestructiveButtonStyle::look(const ButtonState &s) const
{
    const bool dark = s.colorScheme == ColorScheme::dark;
    const QColor tint = Theme::dangerTint().resolved(s.colorScheme);
    ButtonLook look;
    look.scale = s.isPressed ? 0.97 : 1;
    // The filled variant returns early and sets no border. Disabled, it trades the tint for a
    // faint neutral fill but keeps its white label.
    if (prominent) {
        look.foreground = white(1);
        look.fill = s.isEnabled ? tint : (dark ? white(0.15) : black(0.10));
        return look;
    }
    if (!s.isEnabled) {
        look.foreground = contrasting(s.colorScheme, 0.30);
        look.border = at(tint, 0.10);
        return look;
    }
    look.foreground = Theme::dangerColor().resolved(s.colorScheme);
    look.border = at(tint, dark ? 0.40 : 0.25);
    // Pressed is tested before hovering, so it wins when both hold: on dark the fill is 0.22, not
    // 0.14.
    if (s.isPressed)
        look.fill = at(tint, dark ? 0.22 : 0.10);
    else if (s.isHovering)
        look.fill = at(tint, dark ? 0.14 : 0.06);
    return look;
}

} // namespace tessary
