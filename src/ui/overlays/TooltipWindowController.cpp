/*
 * Decides when a tooltip bubble appears, builds and places it, and takes it away again. A request
 * either goes straight to showNow() or waits in m_pendingShow; showNow() tests anchor and pointer,
 * removes the old bubble through hide(), and starts the timer that runs checkAnchor(). Clicks,
 * scrolls, pointer exits and window changes lead to hide(), which drops both pending delays, the
 * tracked anchor and the interactive flag together. The bubble is a child of the anchor's window,
 * so it is held by a QPointer that can turn null on its own.
 */
#include "ui/overlays/TooltipWindowController.h"

#include "core/SharedInstance.h"
#include "services/toasts/DeferredWork.h"
#include "ui/overlays/TooltipContentView.h"
#include "ui/overlays/TooltipPlacement.h"

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QVariantAnimation>
#include <QWidget>

namespace tessary {

namespace {

double monotonicSeconds()
{
    static QElapsedTimer started = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    return double(started.nsecsElapsed()) / 1e9;
}

} // namespace

TooltipWindowController::TooltipWindowController(DeferredWork *deferred, Clock clock, Pointer pointer, QObject *parent)
    : QObject(parent)
    , m_deferred(deferred ? deferred : &DeferredWork::timers())
    , m_clock(clock ? std::move(clock) : Clock(monotonicSeconds))
    , m_pointer(pointer ? std::move(pointer) : Pointer([] { return QCursor::pos(); }))
    , m_anchorWatch(new QTimer(this))
{
    m_anchorWatch->setInterval(1000 / 30);
    connect(m_anchorWatch, &QTimer::timeout, this, &TooltipWindowController::checkAnchor);
    // Clicks, scrolls, focus and window changes anywhere in the program end a tooltip.
    if (qApp)
        qApp->installEventFilter(this);
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state != Qt::ApplicationActive)
            hide(true);
    });
}

TooltipWindowController::~TooltipWindowController()
{
    if (qApp)
        qApp->removeEventFilter(this);
    // The bubble's parent is the anchor's window, not the controller, so it would stay on screen
    // if it were not deleted here.
    if (m_tooltip)
        delete m_tooltip.data();
}

TooltipWindowController &TooltipWindowController::shared()
{
    return SharedInstance<TooltipWindowController>::get();
}

void TooltipWindowController::requestShow(const std::function<QWidget *()> &content,
    const TooltipConfiguration &configuration, QWidget *anchor, TooltipPosition position)
{
    m_pendingShow.reset();
    m_pendingHide.reset();
    if (m_tooltip) {
        showNow(content, configuration, anchor, position, false);
        return;
    }
    // With the default groupGrace and a dismissal at 10.0 s, a request at 10.3 s shows at once,
    // while one at 10.5 s waits for initialDelay.
    if (m_lastDismissedAt && m_clock() - *m_lastDismissedAt < groupGrace) {
        showNow(content, configuration, anchor, position, false);
        return;
    }
    // The controller or the anchor may be destroyed during the delay, so the callback holds both
    // weakly and copies the content and configuration it was given by reference.
    QPointer<TooltipWindowController> self(this);
    QPointer<QWidget> weakAnchor(anchor);
    m_pendingShow = m_deferred->after(initialDelay, [self, weakAnchor, content, configuration, position] {
        if (!self || !weakAnchor)
            return;
        // showNow() calls hide(), which resets m_pendingShow and would destroy the handle while
        // its callback is still running. Releasing it first and deleting it from the event loop
        // avoids that.
        if (self->m_pendingShow)
            self->m_pendingShow.release()->deleteLater();
        self->showNow(content, configuration, weakAnchor, position, true);
    });
}

// Gives the rectangle in global coordinates, the same space as the pointer. A null, hidden or
// empty anchor gives nothing, which showNow() takes as a refusal and checkAnchor() as a reason to
// hide.
std::optional<QRectF> TooltipWindowController::anchorRect(const QWidget *anchor) const
{
    if (!anchor || !anchor->window() || !anchor->window()->isVisible() || !anchor->isVisible())
        return std::nullopt;
    const QRectF rect(QRectF(anchor->mapToGlobal(QPoint(0, 0)), QSizeF(anchor->size())));
    if (rect.width() <= 0 || rect.height() <= 0)
        return std::nullopt;
    return rect;
}

void TooltipWindowController::showNow(const std::function<QWidget *()> &content,
    const TooltipConfiguration &configuration, QWidget *anchor, TooltipPosition position, bool animated)
{
    const std::optional<QRectF> rect = anchorRect(anchor);
    if (!rect)
        return;
    // Read once, so the hit test and the placement use the same point. An anchor spanning x 100 to
    // 140 accepts 96 to 144; checkAnchor() uses the same margin, so a resting pointer does not
    // lose its bubble on the next tick.
    const QPointF pointer = m_pointer();
    if (!rect->adjusted(-4, -4, 4, 4).contains(pointer))
        return;
    hide(false);
    // Must follow hide(), which clears this flag.
    m_interactiveTooltip = configuration.interactive;

    // Stays empty for a plain tooltip. For an interactive one, entering the bubble cancels a
    // pending hide and leaving it starts a 0.25 s countdown, so a brief slip outside does not
    // close it.
    std::function<void(bool)> onHover;
    if (configuration.interactive) {
        QPointer<TooltipWindowController> self(this);
        onHover = [self](bool inside) {
            if (!self)
                return;
            if (inside)
                self->m_pendingHide.reset();
            else
                self->scheduleHide(0.25);
        };
    }
    auto *bubble = new TooltipContentView(content(), configuration, position, onHover);
    bubble->setObjectName(QStringLiteral("tooltip"));
    bubble->setAttribute(Qt::WA_TransparentForMouseEvents, !configuration.interactive);
    const QSizeF size = bubble->sizeHint();

    QWidget *window = anchor->window();
    const QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    std::optional<QRectF> visible;
    if (screen)
        visible = QRectF(screen->availableGeometry());
    const QPointF origin = TooltipPlacement::origin(*rect, pointer, size, position, visible);
    const QRect panel(origin.toPoint(), size.toSize());

    // Inside the window where it fits there; a tooltip window of its own otherwise.
    const QRect windowArea(window->mapToGlobal(QPoint(0, 0)), window->size());
    // The whole panel has to fit: a window at x 100 and 800 wide covers 100 to 899, so a panel at
    // 850 and 120 wide, ending at 969, becomes a separate window. A child is placed in window
    // coordinates, a separate window in global ones.
    if (windowArea.contains(panel)) {
        bubble->setParent(window);
        bubble->move(window->mapFromGlobal(panel.topLeft()));
    } else {
        bubble->setParent(window, Qt::ToolTip | Qt::FramelessWindowHint);
        bubble->setAttribute(Qt::WA_ShowWithoutActivating);
        bubble->move(panel.topLeft());
    }
    bubble->resize(panel.size());
    if (animated) {
        // Fades in over the overlay curve's 0.18 s.
        bubble->setWindowOpacity(0);
        auto *fade = new QVariantAnimation(bubble);
        fade->setStartValue(0.0);
        fade->setEndValue(1.0);
        fade->setDuration(180);
        connect(fade, &QVariantAnimation::valueChanged, bubble,
            [bubble](const QVariant &value) { bubble->setWindowOpacity(value.toDouble()); });
        fade->start(QAbstractAnimation::DeleteWhenStopped);
    }
    bubble->show();
    bubble->raise();
    m_tooltip = bubble;
    m_trackedAnchor = anchor;
    m_trackedAnchorRect = *rect;
    m_anchorWatch->start();
}

bool TooltipWindowController::isInWindow() const
{
    return m_tooltip && !m_tooltip->isWindow();
}

QRect TooltipWindowController::panelGeometry() const
{
    if (!m_tooltip)
        return {};
    return { m_tooltip->mapToGlobal(QPoint(0, 0)), m_tooltip->size() };
}

void TooltipWindowController::hide(bool)
{
    m_pendingShow.reset();
    m_pendingHide.reset();
    stopAnchorWatch();
    m_interactiveTooltip = false;
    if (!m_tooltip)
        return;
    TooltipContentView *leaving = m_tooltip;
    // Cleared before the widget is hidden, so events caused by hiding it find no current bubble.
    m_tooltip = nullptr;
    m_lastDismissedAt = m_clock();
    // Out at once: a fade of a leaving overlay would only keep it under the next one.
    leaving->hide();
    // Deletion waits for the event loop because eventFilter() can call this while the bubble's own
    // Close event is being delivered.
    leaving->deleteLater();
}

// A second call replaces the first, so the countdown restarts: 0.25 s asked for again after 0.1 s
// hides 0.35 s after the first call.
void TooltipWindowController::scheduleHide(double seconds)
{
    m_pendingHide.reset();
    QPointer<TooltipWindowController> self(this);
    m_pendingHide = m_deferred->after(seconds, [self] {
        if (!self)
            return;
        if (self->m_pendingHide)
            self->m_pendingHide.release()->deleteLater();
        self->hide(true);
    });
}

void TooltipWindowController::stopAnchorWatch()
{
    m_anchorWatch->stop();
    m_trackedAnchor = nullptr;
}

void TooltipWindowController::checkAnchor()
{
    if (!m_tooltip) {
        stopAnchorWatch();
        return;
    }
    const std::optional<QRectF> rect = anchorRect(m_trackedAnchor);
    if (!rect) {
        hide(false);
        return;
    }
    // An interactive bubble is exempt, since the pointer has to leave the anchor to reach it; its
    // hover callback starts the hide instead.
    if (!m_interactiveTooltip && !rect->adjusted(-4, -4, 4, 4).contains(QPointF(m_pointer()))) {
        hide(true);
        return;
    }
    const QPointF moved = rect->topLeft() - m_trackedAnchorRect.topLeft();
    if (!moved.isNull())
        m_tooltip->move(m_tooltip->pos() + moved.toPoint());
    m_trackedAnchorRect = *rect;
}

// Installed on the application, so it sees events before their targets do. The base call returns
// false, so a click that ends a tooltip still reaches the widget under it.
bool TooltipWindowController::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel: {
        if (!watched->isWidgetType() || (!m_tooltip && !m_pendingShow))
            break;
        auto *widget = static_cast<QWidget *>(watched);
        const bool insideTooltip = m_tooltip && (widget == m_tooltip || m_tooltip->isAncestorOf(widget));
        if (m_interactiveTooltip && insideTooltip)
            break;
        hide(true);
        // After a scroll the next tooltip waits its full delay.
        if (event->type() == QEvent::Wheel)
            m_lastDismissedAt.reset();
        break;
    }
    case QEvent::WindowActivate:
        // The bubble's own window and the anchor's window do not count. With no tracked anchor, as
        // after hide(), any other window's activation cancels a pending show.
        if (watched->isWidgetType() && static_cast<QWidget *>(watched)->isWindow()
            && static_cast<QWidget *>(watched) != m_tooltip && (m_tooltip || m_pendingShow)
            && (!m_trackedAnchor || static_cast<QWidget *>(watched) != m_trackedAnchor->window()))
            hide(true);
        break;
    case QEvent::Close:
        if (watched->isWidgetType() && static_cast<QWidget *>(watched)->isWindow() && (m_tooltip || m_pendingShow))
            hide(true);
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace tessary
