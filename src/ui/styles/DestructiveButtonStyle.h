#pragma once

#include "ui/styles/ButtonStyle.h"

namespace tessary {

// A red button for destructive actions: subtle (bordered) or prominent (filled).
struct DestructiveButtonStyle final : ButtonStyle
{
    bool compact = true;
    bool prominent = false;

    ButtonMetrics metrics() const override;
    ButtonLook look(const ButtonState &state) const override;
};

} // namespace tessary
