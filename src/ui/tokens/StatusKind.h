#pragma once

namespace tessary {

// The four kinds every status colour is keyed by, in this order.
enum class StatusKind { success, warning, danger, info };

inline constexpr StatusKind allStatusKinds[]
    = { StatusKind::success, StatusKind::warning, StatusKind::danger, StatusKind::info };

} // namespace tessary
