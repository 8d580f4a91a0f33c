#pragma once

#include "ui/tokens/ColorScheme.h"
#include "ui/tokens/FocusRing.h"

#include <QColor>
#include <QMargins>
#include <QMarginsF>

#include <optional>

namespace tessary {

// What a button style looks at when it decides how a button looks.
struct ButtonState
{
    bool isEnabled = true;
    bool isHovering = false;
    bool isPressed = false;
    bool isFocused = false;
    ColorScheme colorScheme = ColorScheme::light;

    friend bool operator==(const ButtonState &, const ButtonState &) = default;
};

// How a button looks in one state.
struct ButtonLook
{
    // The label's colour; nothing keeps the colour the label inherits.
    std::optional<QColor> foreground;
    QColor fill = Qt::transparent;
    // A one-pixel border inside the shape's edge; nothing draws none.
    std::optional<QColor> border;
    // The press scale about the centre.
    qreal scale = 1;

    // A look part of the way from `from` to `to` (0…1, a spring may pass 1 a little).
    static ButtonLook interpolated(const ButtonLook &from, const ButtonLook &to, double progress);

    friend bool operator==(const ButtonLook &, const ButtonLook &) = default;
};

// How a style records the pointer over the button.
enum class HoverRule {
    // Pointer inside and button enabled, taken when the pointer enters or leaves.
    pointerWhileEnabled,
    // The pointer alone, whatever the enabled state.
    pointer,
    // The style has no hover state.
    none,
};

// The fixed measures of a style.
struct ButtonMetrics
{
    // The label's font size in pixels; nothing keeps the widget's font.
    std::optional<qreal> fontPixelSize = 13;
    qreal horizontalPadding = 0;
    qreal verticalPadding = 0;
    qreal minimumHeight = 0;
    // A fixed square of this side instead of padding and minimum height.
    std::optional<qreal> fixedSide;
    qreal cornerRadius = 8;
    // Room beyond the drawn shape that still takes clicks and hover.
    QMarginsF clickMargins;
    // The part of the button its layout does not see: the button overlaps its neighbours by this.
    QMargins layoutInsets;
    // The focus ring reaches this much past the shape on the left and right.
    qreal ringBleed = 0;
    FocusRing::Spec ring = FocusRing::standard(8);
    // Whether the ring shrinks with the press scale.
    bool ringFollowsScale = true;
    HoverRule hoverRule = HoverRule::pointerWhileEnabled;
    // Whether hover changes animate (Motion.hover); press changes always do (Motion.press).
    bool animatesHover = true;
    // Draw the rounded shape at all (the plain focusable style draws only its label).
    bool drawsShape = true;
};

// The measures the regular text buttons share (primary and outline): 12/7 padding and 28 high when
// compact, else 18/10 and 32, corner radius 8 unless the style gives its own.
ButtonMetrics textButtonMetrics(bool compact, std::optional<qreal> cornerRadiusOverride);

// A button style: measures and a look per state, applied by StyledButton. Styles are small immutable
// values; the button asks them again whenever its state or the appearance changes.
class ButtonStyle
{
public:
    virtual ~ButtonStyle() = default;
    virtual ButtonMetrics metrics() const = 0;
    virtual ButtonLook look(const ButtonState &state) const = 0;
};

} // namespace tessary
