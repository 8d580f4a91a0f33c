#pragma once

namespace tessary {

// The side of its view a tooltip shows on; leading is always the left, trailing the right.
enum class TooltipPosition { above, below, leading, trailing };

} // namespace tessary
