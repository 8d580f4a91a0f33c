/*
 * Keeps a newest-first list of toasts, together with their expiry timers and cancel handlers, all
 * keyed by toast id. A post goes through show, which replaces or prepends the toast, then
 * schedules its expiry if it has one. When the timer fires, expire dismisses the toast or, during
 * a pause, notes its id until setPaused(false). Timeouts, trimming and resuming all end in
 * dismiss, which clears what is stored under the id; changes are reported by signals.
 */
#include "services/toasts/ToastService.h"

#include "core/SharedInstance.h"
#include "services/toasts/DeferredWork.h"

#include <QPointer>

namespace tessary {

ToastService::ToastService(DeferredWork *deferred, QObject *parent)
    : QObject(parent)
    , m_deferred(deferred ? deferred : &DeferredWork::timers())
{ }

ToastService::~ToastService() = default;

ToastService &ToastService::shared()
{
    return SharedInstance<ToastService>::get();
}

void ToastService::show(const Toast &toast, std::optional<bool> autoDismiss, double delay)
{
    const auto listed
        = std::find_if(m_toasts.begin(), m_toasts.end(), [&](const Toast &each) { return each.id == toast.id; });
    if (listed != m_toasts.end()) {
        // Compared before the assignment below overwrites the old style. A replaced toast keeps
        // its place and is announced only when it goes from running to final, so progress updates
        // stay silent.
        const bool turnsIntoOutcome = ToastStyles::isRunning(listed->style) && ToastStyles::isFinal(toast.style);
        if (turnsIntoOutcome)
            announce(toast);
        *listed = toast;
        Q_EMIT toastsChanged();
    } else {
        m_toasts.prepend(toast);
        trim();
        Q_EMIT toastsChanged();
        announce(toast);
    }

    // Destroying the earlier handle cancels its timer, so the expiry of a previous post cannot
    // remove the toast that replaced it.
    m_autoDismissTasks.erase(toast.id);
    m_expiredWhilePaused.remove(toast.id);

    const bool expires = autoDismiss.value_or(ToastStyles::expiresByDefault(toast.style));
    if (!expires)
        return;
    const QUuid id = toast.id;
    QPointer<ToastService> self(this);
    m_autoDismissTasks[id] = m_deferred->after(std::max(delay, 0.0), [self, id] {
        if (self)
            self->expire(id);
    });
}

void ToastService::expire(const QUuid &id)
{
    // This runs from inside the handle's own timer: let it go once the call is over.
    auto task = m_autoDismissTasks.extract(id);
    // Deleting the timer here would destroy the closure that is still running, and with it the id
    // this method refers to. With the entry extracted, the erase in dismiss finds nothing to
    // delete.
    if (!task.empty())
        task.mapped().release()->deleteLater();
    if (m_isPaused) {
        m_expiredWhilePaused.insert(id);
        return;
    }
    dismiss(id);
}

void ToastService::dismiss(const QUuid &id)
{
    m_autoDismissTasks.erase(id);
    // Dismissing drops the cancel handler without running it; only cancel calls it.
    if (m_cancelHandlers.erase(id) > 0 || m_cancellable.contains(id)) {
        m_cancellable.remove(id);
        Q_EMIT cancellableToastIdsChanged();
    }
    m_stopConfirmations.erase(id);
    m_expiredWhilePaused.remove(id);
    const qsizetype removed = m_toasts.removeIf([&](const Toast &toast) { return toast.id == id; });
    // A pause ends with the last toast, so it cannot hold back the expiry of later ones.
    if (m_toasts.isEmpty()) {
        m_isPaused = false;
        m_expiredWhilePaused.clear();
    }
    if (removed > 0)
        Q_EMIT toastsChanged();
}

void ToastService::setPaused(bool paused)
{
    m_isPaused = paused;
    if (paused)
        return;
    // Iterates over a copy because dismiss removes ids from the member set.
    const QSet<QUuid> expired = m_expiredWhilePaused;
    for (const QUuid &id : expired)
        dismiss(id);
}

namespace {

bool isOutcomeThatMayGo(const ToastStyle &style)
{
    return style.kind == ToastStyle::Kind::success || style.kind == ToastStyle::Kind::info;
}

bool isIssue(const ToastStyle &style)
{
    return style.kind == ToastStyle::Kind::error || style.kind == ToastStyle::Kind::warning;
}

// Which toast the trim removes: the oldest success or info (the newest included); else the oldest
// error or warning, but never the newest toast, so a fresh problem is always seen; else the oldest.
qsizetype trimCandidate(const QList<Toast> &toasts)
{
    for (qsizetype i = toasts.size() - 1; i >= 0; --i) {
        if (isOutcomeThatMayGo(toasts.at(i).style))
            return i;
    }
    // Stops at index 1 to spare the newest. For error, running, running no issue is found after
    // index 0, so the last index, 2, is returned.
    for (qsizetype i = toasts.size() - 1; i >= 1; --i) {
        if (isIssue(toasts.at(i).style))
            return i;
    }
    return toasts.size() - 1;
}

} // namespace

void ToastService::trim()
{
    while (m_toasts.size() > maximumToasts)
        dismiss(m_toasts.at(trimCandidate(m_toasts)).id);
}

void ToastService::setCancelHandler(const QUuid &id, std::function<void()> handler)
{
    m_cancelHandlers[id] = std::move(handler);
    if (!m_cancellable.contains(id)) {
        m_cancellable.insert(id);
        Q_EMIT cancellableToastIdsChanged();
    }
}

void ToastService::setCancelHandler(
    const QUuid &id, std::function<void()> handler, const ToastStopConfirmation &confirmation)
{
    // Stored first, so a slot run by the signal below can already read it.
    m_stopConfirmations[id] = confirmation;
    setCancelHandler(id, std::move(handler));
}

ToastStopConfirmation ToastService::stopConfirmation(const QUuid &id) const
{
    const auto found = m_stopConfirmations.find(id);
    return found == m_stopConfirmations.end() ? ToastStopConfirmation() : found->second;
}

void ToastService::cancel(const QUuid &id)
{
    const auto found = m_cancelHandlers.find(id);
    std::function<void()> handler;
    if (found != m_cancelHandlers.end()) {
        // Moved out and erased before the call, so the handler runs at most once and may itself
        // dismiss the toast or set a new handler.
        handler = std::move(found->second);
        m_cancelHandlers.erase(found);
    }
    m_stopConfirmations.erase(id);
    if (m_cancellable.remove(id))
        Q_EMIT cancellableToastIdsChanged();
    if (handler)
        handler();
}

void ToastService::announce(const Toast &toast)
{
    QStringList parts;
    if (!toast.title.isEmpty())
        parts << toast.title;
    if (!toast.message.isEmpty())
        parts << toast.message;
    const QString text = parts.join(QStringLiteral(". "));
    if (text.isEmpty())
        return;
    const bool urgent = toast.style.kind == ToastStyle::Kind::error || toast.style.kind == ToastStyle::Kind::warning;
    Q_EMIT announcementRequested(text, urgent ? AnnouncementPriority::high : AnnouncementPriority::medium);
}

} // namespace tessary
