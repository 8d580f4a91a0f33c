#pragma once

#include "ui/styles/ButtonStyle.h"

namespace tessary {

// A red button for destructive actions: subtle (bordered) or prominent (filled).
struct DestructiveButtonStyle final : ButtonStyle
{
    bool compact = true;
    bool prominent = false;

    explicit DestructiveButtonStyle(bool isCompact = true, bool isProminent = false)
        : compact(isCompact)
        , prominent(isProminent)
    { }

    ButtonMetrics metrics() const override;
    ButtonLook look(const ButtonState &state) const override;
};

} // namespace tessary
