#pragma once

namespace tessary {

// The size class a control is drawn in.
enum class ControlSize { mini, small, regular, large, extraLarge };

} // namespace tessary
