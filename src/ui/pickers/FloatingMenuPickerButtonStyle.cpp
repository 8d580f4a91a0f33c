/*
 * Turns a button's state into the colours, border and scale of the picker's trigger. look()
 * remembers nothing between calls, so the trigger has to ask again whenever its state or isActive
 * changes.
 */
#include "ui/pickers/FloatingMenuPickerButtonStyle.h"

#include "ui/styles/ButtonColors.h"
#include "ui/tokens/Theme.h"

namespace tessary {

using namespace ButtonColors;

ButtonMetrics FloatingMenuPickerButtonStyle::metrics() const
{
    ButtonMetrics m;
    m.fontPixelSize = 13;
    m.horizontalPadding = horizontalPadding;
    m.verticalPadding = 8;
    m.cornerRadius = 8;
    m.ring = FocusRing::standard(8);
    return m;
}

ButtonLook FloatingMenuPickerButtonStyle::look(const ButtonState &s) const
{
    const bool dark = s.colorScheme == ColorScheme::dark;
    // An open menu shares the pressed colours, but only a real press shrinks the button to 0.97.
    const bool engaged = s.isPressed || isActive;
    ButtonLook look;
    if (!s.isEnabled)
        look.foreground = dark ? white(0.4) : black(0.35);
    else if (engaged || s.isHovering)
        look.foreground = dark ? white(1) : primaryLabel(s.colorScheme);
    else
        look.foreground = dark ? white(0.6) : black(0.5);
    // Press and open menu win over hover. A disabled button gets no fill here, even with isActive
    // set.
    if (s.isEnabled && engaged)
        look.fill = Theme::pressedFill(s.colorScheme);
    else if (s.isEnabled && s.isHovering)
        look.fill = Theme::hoverFill(s.colorScheme);
    look.border = at(primaryLabel(s.colorScheme), s.isEnabled ? 0.1 : 0.06);
    look.scale = s.isPressed ? 0.97 : 1;
    return look;
}

} // namespace tessary
