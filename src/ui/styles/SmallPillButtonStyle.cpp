/*
 * Draws a pill whose label keeps its own colour over a faint wash of that colour or of a status
 * tint matching it. Hover changes nothing; pressing strengthens the wash and shrinks the pill.
 */
#include "ui/styles/SmallPillButtonStyle.h"

#include "ui/styles/ButtonColors.h"
#include "ui/tokens/StatusTones.h"

namespace tessary {

DynamicColor SmallPillButtonStyle::washColor() const
{
    const auto dark = Theme::darkAppearanceHSB(color);
    if (!dark)
        return color;
    // A themed status colour wins over the built-in tint, and the plain colour is the last resort.
    if (const auto themed = Theme::themedStatusColor(color))
        return *themed;
    if (const auto builtIn = Theme::statusTintMatching(dark->hsb.hue, dark->hsb.saturation, dark->hsb.brightness))
        return *builtIn;
    return color;
}

ButtonMetrics SmallPillButtonStyle::metrics() const
{
    ButtonMetrics m;
    m.horizontalPadding = 12;
    m.verticalPadding = 5;
    m.cornerRadius = 6;
    m.ring = FocusRing::standard(6);
    m.hoverRule = HoverRule::none;
    m.animatesHover = false;
    return m;
}

ButtonLook SmallPillButtonStyle::look(const ButtonState &s) const
{
    const bool dark = s.colorScheme == ColorScheme::dark;
    // On a dark scheme a press raises the wash from 0.08 to 0.14, on a light one from 0.06 to
    // 0.10.
    const double opacity = dark ? (s.isPressed ? 0.14 : 0.08) : (s.isPressed ? 0.10 : 0.06);
    ButtonLook look;
    look.scale = s.isPressed ? 0.97 : 1;
    look.foreground = color.resolved(s.colorScheme);
    look.fill = ButtonColors::at(washColor().resolved(s.colorScheme), opacity);
    return look;
}

} // namespace tessary
