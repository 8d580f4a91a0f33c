/*
 * Keeps one card per toast the service lists and places the cards as a stack. A change in the
 * toasts, or in which of them can be cancelled, runs `sync`, which makes, updates or drops cards
 * by id and ends in `relayout`. That measures the cards, gets positions from ToastStackLayout and
 * applies them. Hovering feeds the same path: entering pauses the service and lays out at once,
 * while leaving undoes both after a delay.
 */
#include "ui/overlays/ToastStack.h"

#include "services/toasts/DeferredWork.h"
#include "services/toasts/ToastService.h"
#include "ui/overlays/ToastCardChrome.h"
#include "ui/overlays/ToastNotification.h"
#include "ui/overlays/ToastStackLayout.h"

#include <QPointer>

namespace tessary {

ToastStack::ToastStack(ToastService &service, DeferredWork *deferred, QWidget *parent)
    : QWidget(parent)
    , m_service(service)
    , m_deferred(deferred ? deferred : &DeferredWork::timers())
{
    setAttribute(Qt::WA_TranslucentBackground);
    setMouseTracking(true);
    connect(&service, &ToastService::toastsChanged, this, &ToastStack::sync);
    connect(&service, &ToastService::cancellableToastIdsChanged, this, &ToastStack::sync);
    // The signals only tell of later changes, so toasts already listed get their cards here.
    sync();
}

// Drops the pending collapse, then lifts the pause itself if the stack still counts as hovered;
// otherwise the service would stay paused with no stack left to resume it.
ToastStack::~ToastStack()
{
    m_collapseTask.reset();
    if (m_isHovering)
        m_service.setPaused(false);
}

bool ToastStack::isExpanded() const
{
    return ToastStackLayout::isExpanded(int(m_service.toasts().size()), m_isHovering);
}

ToastNotification *ToastStack::card(const QUuid &id) const
{
    return m_cards.value(id);
}

// Walks the service's list because the hash has no order; a toast without a live card is skipped.
QList<ToastNotification *> ToastStack::cards() const
{
    QList<ToastNotification *> result;
    for (const Toast &toast : m_service.toasts()) {
        if (ToastNotification *each = m_cards.value(toast.id))
            result << each;
    }
    return result;
}

QSize ToastStack::frameSize() const
{
    return m_frameSize;
}

void ToastStack::sync()
{
    const QList<Toast> &toasts = m_service.toasts();
    QSet<QUuid> listed;
    for (const Toast &toast : toasts) {
        listed.insert(toast.id);
        // The callbacks take the id by value, since they outlive the `toast` reference of this
        // loop step.
        const QUuid id = toast.id;
        ToastService *service = &m_service;
        std::function<void()> dismiss = [service, id] { service->dismiss(id); };
        // Stays empty unless the service lists the id as cancellable; it is set again on each
        // sync, so a card can gain or lose its cancel action.
        std::function<void()> cancel;
        if (m_service.cancellableToastIds().contains(id))
            cancel = [service, id] { service->cancel(id); };
        ToastNotification *existing = m_cards.value(id);
        if (existing) {
            // The same card for the same id, so what it shows open or copied carries over.
            existing->setOnDismiss(std::move(dismiss));
            existing->setOnCancel(std::move(cancel));
            existing->setToast(toast);
        } else {
            auto *made = new ToastNotification(toast, std::move(dismiss), std::move(cancel), std::nullopt, false, this);
            made->setObjectName(QStringLiteral("toastCard"));
            // Queued because `relayout` itself sets widths and tucking, which may change a face's
            // size; a direct call could re-enter it halfway through.
            connect(made, &ToastNotification::faceSizeChanged, this, &ToastStack::relayout, Qt::QueuedConnection);
            m_cards.insert(id, made);
            made->show();
        }
        m_cards.value(id)->setStopConfirmation(m_service.stopConfirmation(id));
    }
    for (auto it = m_cards.begin(); it != m_cards.end();) {
        if (!listed.contains(it.key())) {
            // The card may be the sender: its dismiss callback calls the service, whose signal can
            // lead straight back here, so deletion waits for the event loop.
            if (it.value())
                it.value()->deleteLater();
            it = m_cards.erase(it);
        } else {
            ++it;
        }
    }
    relayout();
}

void ToastStack::relayout()
{
    const QList<Toast> &toasts = m_service.toasts();
    const qsizetype n = toasts.size();
    const bool expanded = ToastStackLayout::isExpanded(int(n), m_isHovering);

    // Widths first (they decide wrapping, so heights), then the measured heights.
    QList<std::optional<double>> heights;
    QList<QSize> faces;
    for (qsizetype i = 0; i < n; ++i) {
        ToastNotification *each = m_cards.value(toasts.at(i).id);
        if (!each) {
            heights << std::nullopt;
            faces << QSize();
            continue;
        }
        each->setUniformWidth(n > 1 ? std::optional<qreal>(ToastStackLayout::uniformWidth) : std::nullopt);
        each->setTucked(!expanded && i > 0);
        // Read only after width and tucking are set, as both may change the size.
        const QSize face = each->faceSize();
        m_heights.insert(toasts.at(i).id, face.height());
        heights << m_heights.value(toasts.at(i).id);
        faces << face;
    }
    const QList<ToastStackLayout::CardPlacement> placed = ToastStackLayout::placements(heights, m_isHovering);
    const double height = ToastStackLayout::stackHeight(heights, m_isHovering);
    int width = 0;
    for (const QSize &face : faces)
        width = std::max(width, face.width());

    const QMargins shadow = ToastCardChrome::shadowMargins();
    const QSize frame(width, qCeil(height));
    resize(frame.grownBy(shadow));
    // The line the unshifted cards stand on, in this widget's coordinates; the room for the shadow
    // lies below it.
    const double bottom = shadow.top() + height;
    // Oldest first, so the newest ends on top.
    for (qsizetype i = n - 1; i >= 0; --i) {
        ToastNotification *each = m_cards.value(toasts.at(i).id);
        if (!each)
            continue;
        const ToastStackLayout::CardPlacement &place = placed.at(i);
        const QSizeF face = QSizeF(faces.at(i)) * place.scale;
        // With heights 60 and 44 collapsed, the stack is 70 high. The front card's top is at 70 -
        // 60 = 10 and the second's at 70 - 44 - 26 = 0, both below the top shadow margin, so the
        // second peeks out by 10.
        const double frontTop = bottom - heights.at(i).value_or(ToastStackLayout::unmeasuredHeight) + place.offsetY;
        const QRectF faceRect(shadow.left() + (width - face.width()) / 2, frontTop, face.width(), face.height());
        each->setFaceOverride(place.scale < 1 ? std::optional<QSizeF>(face) : std::nullopt);
        // Rounds outwards to whole pixels, then adds the shadow's room around the face.
        each->setGeometry(faceRect.toAlignedRect().marginsAdded(shadow));
        each->setAttribute(Qt::WA_TransparentForMouseEvents, !place.receivesClicks);
        each->setVisible(place.opacity > 0);
        each->raise();
    }
    if (frame != m_frameSize) {
        // Stored before the signal, so a listener that asks for `frameSize` gets the new one.
        m_frameSize = frame;
        Q_EMIT frameSizeChanged();
    }
}

void ToastStack::pointerEntered()
{
    // Coming back before the delay ends drops the collapse; hovering is then still set, so nothing
    // is paused or laid out again.
    m_collapseTask.reset();
    if (m_isHovering)
        return;
    m_isHovering = true;
    m_service.setPaused(true);
    relayout();
}

void ToastStack::pointerLeft()
{
    m_collapseTask.reset();
    QPointer<ToastStack> self(this);
    m_collapseTask = m_deferred->after(ToastStackLayout::collapseDelay, [self] {
        if (!self)
            return;
        // This callback belongs to the task, so the task is released and deleted later instead of
        // being destroyed while it runs.
        if (self->m_collapseTask)
            self->m_collapseTask.release()->deleteLater();
        self->m_isHovering = false;
        self->m_service.setPaused(false);
        self->relayout();
    });
}

void ToastStack::enterEvent(QEnterEvent *event)
{
    pointerEntered();
    QWidget::enterEvent(event);
}

void ToastStack::leaveEvent(QEvent *event)
{
    pointerLeft();
    QWidget::leaveEvent(event);
}

} // namespace tessary
