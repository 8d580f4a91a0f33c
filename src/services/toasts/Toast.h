#pragma once

#include "models/ToastData.h"
#include "services/toasts/ToastAction.h"
#include "services/toasts/ToastDetailItem.h"
#include "services/toasts/ToastFailure.h"
#include "services/toasts/ToastSegment.h"

#include <QList>

#include <functional>

namespace tessary {

// A toast as the toast service lists it: the record engines fill (title, message, style, times) and
// what only the service and its cards deal in (buttons, message runs, failures, detail rows and the
// header action of a running card). A plain `ToastData` converts to one with none of these, so an
// engine's record can be posted as it is. Posting again under the same id replaces the listed toast.
struct Toast : ToastData
{
    Toast() = default;
    Toast(const ToastData &data)
        : ToastData(data)
    { }
    Toast(const QString &title, const QString &message, ToastStyle style)
    {
        this->title = title;
        this->message = message;
        this->style = style;
    }

    QList<ToastAction> actions;
    QList<ToastSegment> segments;
    QList<ToastFailure> failures;
    QList<ToastDetailItem> detailItems;
    // Run by a click on the header of a running card; without it that click expands the card.
    std::function<void()> primaryAction;

    // Equal when every field but `primaryAction` is.
    bool operator==(const Toast &other) const
    {
        return static_cast<const ToastData &>(*this) == static_cast<const ToastData &>(other)
            && actions == other.actions && segments == other.segments && failures == other.failures
            && detailItems == other.detailItems;
    }
};

namespace ToastStyles {

inline ToastStyle progress(double fraction)
{
    return { ToastStyle::Kind::progress, fraction };
}
inline ToastStyle inProgress()
{
    return { ToastStyle::Kind::inProgress, 0 };
}
// Running styles report work under way; final ones an outcome.
inline bool isRunning(const ToastStyle &style)
{
    return style.kind == ToastStyle::Kind::progress || style.kind == ToastStyle::Kind::inProgress;
}
inline bool isFinal(const ToastStyle &style)
{
    return !isRunning(style);
}
// Whether a toast of this style leaves by itself when its poster does not say.
inline bool expiresByDefault(const ToastStyle &style)
{
    return style.kind == ToastStyle::Kind::success || style.kind == ToastStyle::Kind::info;
}

} // namespace ToastStyles

} // namespace tessary
