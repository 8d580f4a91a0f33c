#pragma once

#include "services/toasts/Toast.h"
#include "services/toasts/ToastStopConfirmation.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QUuid>

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace tessary {

class DeferredWork;

// The one place every part of the program shows transient notices through. It keeps the toasts on
// screen (newest first, at most five), replaces a toast in place when its id is posted again, lets
// outcome toasts expire unless the pointer rests on them, remembers which toasts can be stopped, and
// asks for an accessibility announcement of each new notice. It draws nothing: the toast stack of the
// main window observes it. GUI thread only.
//
// A long operation posts a running toast (`progress` or `inProgress`) under an id it keeps, posts
// again under that id to update it, registers a cancel handler when it can be stopped, and ends by
// posting its outcome under the same id (or dismissing it and posting the outcome anew).
class ToastService : public QObject
{
    Q_OBJECT

public:
    static constexpr int maximumToasts = 5;
    static constexpr double defaultDelay = 3;

    // How urgently assistive technology should read an announcement.
    enum class AnnouncementPriority { medium = 50, high = 90 };

    // `deferred` runs the expiries (the standard timers when null); it must outlive the service.
    explicit ToastService(DeferredWork *deferred = nullptr, QObject *parent = nullptr);
    ~ToastService() override;

    // The instance the composition root built.
    static ToastService &shared();

    // The toasts on screen, newest at index 0; no two share an id.
    const QList<Toast> &toasts() const { return m_toasts; }
    // Ids that have a cancel handler: the stack offers a stop control only for these.
    const QSet<QUuid> &cancellableToastIds() const { return m_cancellable; }
    bool isPaused() const { return m_isPaused; }

    // Adds the toast on top, or replaces the listed one with the same id where it stands, and arranges
    // its expiry: `autoDismiss` decides when given, else only success and info toasts expire, `delay`
    // seconds (zero or more, finite) after this post.
    void show(const Toast &toast, std::optional<bool> autoDismiss = std::nullopt, double delay = defaultDelay);
    // Removes the toast with everything kept for it (expiry, cancel handler). Unknown ids are fine.
    void dismiss(const QUuid &id);
    // While paused, expiries that fall due are held; resuming dismisses exactly those.
    void setPaused(bool paused);
    // Removes toasts until at most five remain: the oldest success or info first, then the oldest
    // error or warning other than the newest toast, running toasts only when nothing else may go.
    // `show` calls it.
    void trim();
    // Makes the toast cancellable (it may be called before the toast is first shown).
    void setCancelHandler(const QUuid &id, std::function<void()> handler);
    // The same, with the words the stop confirmation uses for this operation.
    void setCancelHandler(const QUuid &id, std::function<void()> handler, const ToastStopConfirmation &confirmation);
    // The words of the toast's stop confirmation: the ones given with its handler, or the general ones.
    ToastStopConfirmation stopConfirmation(const QUuid &id) const;
    // Runs and forgets the toast's cancel handler; the toast stays listed for its owner to update.
    void cancel(const QUuid &id);

Q_SIGNALS:
    void toastsChanged();
    void cancellableToastIdsChanged();
    // A new notice (or a running toast turned into its outcome) for assistive technology; the window's
    // announcer sends it on. Never emitted with an empty text.
    void announcementRequested(const QString &text, ToastService::AnnouncementPriority priority);

private:
    void announce(const Toast &toast);
    void expire(const QUuid &id);

    QList<Toast> m_toasts;
    QSet<QUuid> m_cancellable;
    std::map<QUuid, std::unique_ptr<QObject>> m_autoDismissTasks;
    std::map<QUuid, std::function<void()>> m_cancelHandlers;
    std::map<QUuid, ToastStopConfirmation> m_stopConfirmations;
    bool m_isPaused = false;
    QSet<QUuid> m_expiredWhilePaused;
    DeferredWork *m_deferred;
};

} // namespace tessary
