/*
 * Builds a filled neutral look from a ButtonState: a low-alpha white fill on dark schemes, black
 * on light ones. Sizes come from the shared text button metrics.
 */
#include "ui/styles/PrimaryButtonStyle.h"

#include "ui/styles/ButtonColors.h"

namespace tessary {

using namespace ButtonColors;

ButtonMetrics PrimaryButtonStyle::metrics() const
{
    return textButtonMetrics(compact, cornerRadiusOverride);
}

ButtonLook PrimaryButtonStyle::look(const ButtonState &s) const
{
    const bool dark = s.colorScheme == ColorScheme::dark;
    ButtonLook look;
    look.scale = s.isPressed ? 0.97 : 1;
    // Disabled is tested before hovering, so a disabled button under the pointer keeps the
    // faintest fill. Pressing changes the scale alone.
    if (!s.isEnabled) {
        look.foreground = secondaryLabel(s.colorScheme);
        look.fill = dark ? white(0.04) : black(0.03);
    } else if (s.isHovering) {
        look.foreground = primaryLabel(s.colorScheme);
        look.fill = dark ? white(0.16) : black(0.11);
    } else {
        look.foreground = primaryLabel(s.colorScheme);
        look.fill = dark ? white(0.12) : black(0.08);
    }
    return look;
}

} // namespace tessary
