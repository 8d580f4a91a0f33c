/*
 * Keeps at most one card on a view and ties its life to the optional toast record. setToast() is
 * the single way in: it creates, updates or retires the card, places it, starts an expiry job when
 * the style calls for one, and signals the change. Close, stop and expiry all come back through it
 * with an empty record.
 */
#include "ui/overlays/ToastModifier.h"

#include "services/toasts/DeferredWork.h"
#include "ui/overlays/ToastCardChrome.h"
#include "ui/overlays/ToastNotification.h"
#include "ui/overlays/ToastStackLayout.h"

#include <QEvent>
#include <QWidget>

namespace tessary {

ToastModifier::ToastModifier(QWidget *view, double autoDismissDelay, DeferredWork *deferred)
    : QObject(view)
    , m_view(view)
    , m_autoDismissDelay(autoDismissDelay)
    , m_deferred(deferred ? deferred : &DeferredWork::timers())
{
    view->installEventFilter(this);
}

ToastModifier *ToastModifier::install(QWidget *view, double autoDismissDelay, DeferredWork *deferred)
{
    return new ToastModifier(view, autoDismissDelay, deferred);
}

void ToastModifier::setToast(const std::optional<Toast> &toast)
{
    const std::optional<Toast> previous = m_toast;
    m_toast = toast;
    if (!toast) {
        if (m_card) {
            // The call may come from the card's own close button, so the card is deleted only
            // after that click has returned. Clearing the pointer now makes the next record build
            // a new card.
            m_card->hide();
            m_card->deleteLater();
            m_card = nullptr;
        }
        Q_EMIT toastChanged();
        return;
    }
    // The card's callbacks hold a guarded pointer, so they do nothing once this object is gone.
    QPointer<ToastModifier> self(this);
    auto clear = [self] {
        if (self)
            self->setToast(std::nullopt);
    };
    const bool firstShown = !m_card;
    if (m_card) {
        m_card->setToast(*toast);
    } else {
        m_card = new ToastNotification(*toast, clear, clear, std::nullopt, false, m_view);
        m_card->setObjectName(QStringLiteral("localToast"));
        // The card signals at the end of its rebuild; queueing runs place() after the code that
        // caused the rebuild has returned. If the card is gone by then, place() does nothing.
        connect(m_card, &ToastNotification::faceSizeChanged, this, &ToastModifier::place, Qt::QueuedConnection);
        m_card->show();
    }
    place();
    // Success or info when it comes on screen; a later turn to success.
    const bool turnsSuccessful = !firstShown && previous && previous->style.kind != ToastStyle::Kind::success
        && toast->style.kind == ToastStyle::Kind::success;
    if ((firstShown && ToastStyles::expiresByDefault(toast->style)) || turnsSuccessful)
        scheduleExpiry();
    Q_EMIT toastChanged();
}

void ToastModifier::scheduleExpiry()
{
    // The job remembers the id it was started for. If another toast is showing when the delay
    // ends, the ids differ and that toast stays.
    const QUuid id = m_toast->id;
    QPointer<ToastModifier> self(this);
    m_jobs.push_back(m_deferred->after(m_autoDismissDelay, [self, id] {
        if (self && self->m_toast && self->m_toast->id == id)
            self->setToast(std::nullopt);
    }));
}

void ToastModifier::place()
{
    if (!m_view || !m_card)
        return;
    const QSize size = m_card->sizeHint();
    const QMargins shadow = ToastCardChrome::shadowMargins();
    const int faceBottom = m_view->height() - int(ToastStackLayout::baseBottomMargin);
    // The card widget includes its shadow margins, so its bottom lies below the face's. In a view
    // 600 high with a margin of 24, a card 72 high gets top 576 + 20 - 72 = 524, and its face ends
    // at 576.
    m_card->setGeometry((m_view->width() - size.width()) / 2, faceBottom + shadow.bottom() - size.height(),
        size.width(), size.height());
    m_card->raise();
}

bool ToastModifier::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view && event->type() == QEvent::Resize)
        place();
    return QObject::eventFilter(watched, event);
}

} // namespace tessary
