#pragma once

#include "ui/overlays/TooltipConfiguration.h"
#include "ui/overlays/TooltipContentView.h"
#include "ui/overlays/TooltipPosition.h"

#include <QObject>
#include <QPointer>
#include <QRectF>

#include <functional>
#include <memory>
#include <optional>

class QTimer;
class QWidget;

namespace tessary {

class DeferredWork;

// Shows every hover tooltip of the program, one at a time: after a first wait of 0.5 s, then at once
// for 0.4 s after one went away (so moving along a row of controls shows each at once). The bubble is
// an overlay inside the hovered view's window when it fits there, else a tooltip window of its own
// (same on X11 and Wayland). It follows the view while it moves and goes on pointer exit, any click or
// scroll, another window taking focus, a window closing or the application going to the background.
// GUI thread only; the application builds the one shared instance.
class TooltipWindowController : public QObject
{
    Q_OBJECT

public:
    using Clock = std::function<double()>;
    using Pointer = std::function<QPoint()>;

    // `deferred` runs the show and hide delays and `clock` says the time in seconds (the standard timers
    // and a monotonic clock when absent); `pointer` says where the pointer is (QCursor when absent).
    explicit TooltipWindowController(
        DeferredWork *deferred = nullptr, Clock clock = {}, Pointer pointer = {}, QObject *parent = nullptr);
    ~TooltipWindowController() override;

    static TooltipWindowController &shared();

    double initialDelay = 0.5;
    double groupGrace = 0.4;

    // Asks for a tooltip of `content` (the controller takes it) beside `anchor`.
    void requestShow(const std::function<QWidget *()> &content, const TooltipConfiguration &configuration,
        QWidget *anchor, TooltipPosition position);
    void hide(bool animated);
    void scheduleHide(double seconds);

    // The bubble on screen, or null.
    TooltipContentView *tooltipWindow() const { return m_tooltip; }
    bool isShowPending() const { return bool(m_pendingShow); }
    // Whether the bubble sits inside the anchor's window (false: a window of its own).
    bool isInWindow() const;
    // The bubble's panel in global coordinates.
    QRect panelGeometry() const;
    // One tick of the anchor watch: hides or follows as the anchor did.
    void checkAnchor();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showNow(const std::function<QWidget *()> &content, const TooltipConfiguration &configuration, QWidget *anchor,
        TooltipPosition position, bool animated);
    std::optional<QRectF> anchorRect(const QWidget *anchor) const;
    void stopAnchorWatch();

    DeferredWork *m_deferred;
    Clock m_clock;
    Pointer m_pointer;
    QPointer<TooltipContentView> m_tooltip;
    std::unique_ptr<QObject> m_pendingShow;
    std::unique_ptr<QObject> m_pendingHide;
    std::optional<double> m_lastDismissedAt;
    QPointer<QWidget> m_trackedAnchor;
    QRectF m_trackedAnchorRect;
    QTimer *m_anchorWatch;
    bool m_interactiveTooltip = false;
};

} // namespace tessary
