#pragma once

namespace tessary {

// The level of a log line. Compared only; stored nowhere.
enum class ActivityType { info, success, warning, error, debug };

} // namespace tessary
