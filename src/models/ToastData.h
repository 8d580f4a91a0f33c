#pragma once

#include <QDateTime>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

namespace tessary {

// The kinds of toast, which decide the card's look and whether it leaves by itself (success and info
// do). `progress` carries the fraction done.
struct ToastStyle
{
    enum class Kind { progress, success, error, warning, info, inProgress };

    Kind kind = Kind::info;
    double fraction = 0;

    static ToastStyle success() { return { Kind::success }; }
    static ToastStyle error() { return { Kind::error }; }
    static ToastStyle warning() { return { Kind::warning }; }
    static ToastStyle info() { return { Kind::info }; }

    bool operator==(const ToastStyle &other) const
    {
        return kind == other.kind && (kind != Kind::progress || fraction == other.fraction);
    }
};

// A short-lived notice for the toast service. The engine fills only the fields below; the lists of
// actions, segments, failures and detail items belong to the toast service and its cards.
struct ToastData
{
    QUuid id = QUuid::createUuid();
    QString title;
    QString message;
    ToastStyle style;
    std::optional<QString> customIcon;
    std::optional<QString> fullMessage;
    std::optional<QDateTime> startedAt;
    std::optional<qint64> totalItems;
    std::optional<QDateTime> failedAt;

    bool operator==(const ToastData &) const = default;
};

// How an engine service shows a toast: the record, the auto-dismiss choice (none: the style decides)
// and the delay before an automatic dismissal, in seconds. The application installs the toast
// service's; without one the notice goes to the log.
using ShowToast = std::function<void(const ToastData &toast, std::optional<bool> autoDismiss, double delay)>;

} // namespace tessary
