/*
 * Turns the button's flags and state into sizes and colours. The foreground is chosen first for
 * both variants; then the accent variant picks a fill and returns, while the bordered one goes on
 * to a border and, when pressed or hovered, a fill.
 */
#include "ui/styles/SecondaryButtonStyle.h"

#include "ui/styles/ButtonColors.h"
#include "ui/tokens/Theme.h"

namespace tessary {

using namespace ButtonColors;

ButtonMetrics SecondaryButtonStyle::metrics() const
{
    ButtonMetrics m;
    // A fixed side replaces padding and minimum height: StyledButton then sizes a square and
    // ignores the label's own size.
    if (iconOnly) {
        m.fixedSide = compact ? 28 : 32;
    } else {
        m.horizontalPadding = compact ? 12 : 16;
        m.verticalPadding = compact ? 7 : 10;
        m.minimumHeight = compact ? 28 : 32;
    }
    m.cornerRadius = cornerRadiusOverride.value_or(8);
    m.ring = FocusRing::standard(m.cornerRadius);
    return m;
}

ButtonLook SecondaryButtonStyle::look(const ButtonState &s) const
{
    const bool dark = s.colorScheme == ColorScheme::dark;
    ButtonLook look;
    look.scale = s.isPressed ? 0.97 : 1;
    if (!s.isEnabled)
        look.foreground = contrasting(s.colorScheme, 0.30);
    else if (accent || s.isPressed || s.isHovering)
        look.foreground = primaryLabel(s.colorScheme);
    else
        look.foreground = secondaryLabel(s.colorScheme);

    if (accent) {
        const QColor base = dark ? white(0.12) : black(0.08);
        // Hovering has no case here: an accent button keeps the resting fill under the pointer.
        if (!s.isEnabled)
            look.fill = dark ? white(0.08) : black(0.05);
        else if (s.isPressed)
            look.fill = at(base, 0.8);
        else
            look.fill = base;
        return look;
    }
    const QColor label = primaryLabel(s.colorScheme);
    // Disabled and resting buttons leave the fill as ButtonLook starts it.
    if (!s.isEnabled) {
        look.border = at(label, 0.05);
    } else if (s.isPressed) {
        look.fill = Theme::pressedFill(s.colorScheme);
        look.border = at(label, 0.10);
    } else if (s.isHovering) {
        look.fill = Theme::hoverFill(s.colorScheme);
        look.border = at(label, 0.10);
    } else {
        look.border = at(label, 0.10);
    }
    return look;
}

} // namespace tessary
