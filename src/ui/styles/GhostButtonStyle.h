#pragma once

#include "ui/styles/ButtonStyle.h"

namespace tessary {

// A borderless button whose background shows only under the pointer or while pressed. Hugging, it
// takes exactly its label's room in the layout and its background reaches past the label.
struct GhostButtonStyle final : ButtonStyle
{
    bool compact = true;
    bool hugsLabel = false;

    explicit GhostButtonStyle(bool isCompact = true, bool hugs = false)
        : compact(isCompact)
        , hugsLabel(hugs)
    { }

    ButtonMetrics metrics() const override;
    ButtonLook look(const ButtonState &state) const override;
};

} // namespace tessary
