#pragma once

#include <QString>

#include <optional>

namespace tessary {

// One progress row of a multi-item operation, keyed by a caller-chosen text unique within the toast
// (for example the item's position and name joined by a hyphen).
struct ToastDetailItem
{
    enum class ItemState { pending, working, done, failed };

    QString id;
    QString name;
    ItemState state = ItemState::pending;
    // A short note on the item: its result or its error.
    std::optional<QString> text;

    bool operator==(const ToastDetailItem &) const = default;
};

} // namespace tessary
