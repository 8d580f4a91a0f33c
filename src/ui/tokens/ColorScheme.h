#pragma once

namespace tessary {

// The two colour schemes every token has a value for. "System" is a setting, not a scheme: it is
// resolved to one of these (Theme::effectiveColorScheme).
enum class ColorScheme { light, dark };

} // namespace tessary
