/*
 * Replaces the visible scroll bars with an overlay that paints edge fades and a thin indicator
 * above the content. The hidden vertical scroll bar still holds the position: each scroll passes
 * its value to updateScrollOffset(), which stores it, marks the area as scrolling and restarts the
 * timer that ends that state. Hover and scrolling state meet in refreshIndicator(), which animates
 * the opacity. The overlay reads a fresh Geometry at each paint, so sizes need no separate
 * bookkeeping.
 */
#include "ui/components/ScrollViewWithThinIndicator.h"

#include "ui/components/ComponentStyle.h"
#include "ui/tokens/MotionDriver.h"

#include <QEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>

namespace tessary {

// Drawn over the viewport: the edge fades (in the page's background colour) and the indicator.
class ScrollViewWithThinIndicator::Overlay : public QWidget
{
public:
    explicit Overlay(ScrollViewWithThinIndicator *owner)
        : QWidget(owner->viewport())
        , m_owner(owner)
    {
        // The overlay covers the whole viewport, so mouse input has to pass through to the
        // content.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const Geometry g = m_owner->geometryNow();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor background = m_owner->palette().color(QPalette::Window);
        QColor clear = background;
        clear.setAlphaF(0);
        if (const qreal top = g.topFadeOpacity(m_owner->m_showFadeMask); top > 0) {
            QLinearGradient fade(0, 0, 0, fadeMaskHeight);
            fade.setColorAt(0, ComponentStyle::withAlpha(background, top));
            fade.setColorAt(1, clear);
            painter.fillRect(QRectF(0, 0, width(), fadeMaskHeight), fade);
        }
        if (const qreal bottom = g.bottomFadeOpacity(m_owner->m_showFadeMask); bottom > 0) {
            QLinearGradient fade(0, height() - fadeMaskHeight, 0, height());
            fade.setColorAt(0, clear);
            fade.setColorAt(1, ComponentStyle::withAlpha(background, bottom));
            painter.fillRect(QRectF(0, height() - fadeMaskHeight, width(), fadeMaskHeight), fade);
        }
        // The fades are already painted here and do not depend on this opacity, so they stay when
        // the indicator has faded out.
        const double opacity = m_owner->m_indicatorOpacity->value();
        if (opacity <= 0.001 || !g.isScrollable())
            return;
        painter.setOpacity(std::clamp(opacity, 0.0, 1.0));
        painter.setPen(Qt::NoPen);
        painter.setBrush(ComponentStyle::withAlpha(ComponentStyle::primary(), 0.35));
        // In a viewport 300 wide the indicator starts at x 292: 300 less 2 of padding and 6 of
        // width.
        const QRectF indicator(
            width() - indicatorPadding - indicatorWidth, g.indicatorOffset(), indicatorWidth, g.indicatorHeight());
        painter.drawRoundedRect(indicator, indicatorWidth / 2, indicatorWidth / 2);
    }

private:
    ScrollViewWithThinIndicator *m_owner;
};

// The visible share of the content, less the paddings. A viewport of 400 over content of 1600 with
// paddings of 10 gives 400 * 0.25 - 20 = 80. For content of 8000 the same sum gives 0, so the
// minimum of 30 applies; it wins even when the track itself is shorter.
qreal ScrollViewWithThinIndicator::Geometry::indicatorHeight() const
{
    if (contentHeight <= 0 || viewportHeight <= 0)
        return indicatorMinHeight;
    const qreal paddings = topPadding + bottomPadding;
    const qreal track = viewportHeight - paddings;
    const qreal proportional = viewportHeight * (viewportHeight / contentHeight) - paddings;
    return std::max(std::min(track, proportional), indicatorMinHeight);
}

// Maps the scroll position onto the room the indicator has to travel. With the viewport of 400,
// content of 1600 and height of 80 above, the travel is 300 and the furthest scroll 1200, so an
// offset of 600 gives 10 + 300 * 0.5 = 160. When there is no travel left, the indicator rests at
// the top padding.
qreal ScrollViewWithThinIndicator::Geometry::indicatorOffset() const
{
    if (contentHeight > viewportHeight && viewportHeight > 0) {
        const qreal maximum = contentHeight - viewportHeight;
        const qreal travel = viewportHeight - indicatorHeight() - (bottomPadding + topPadding);
        if (maximum > 0 && travel > 0)
            return topPadding + travel * std::clamp(scrollOffset / maximum, 0.0, 1.0);
    }
    return topPadding;
}

qreal ScrollViewWithThinIndicator::Geometry::topFadeOpacity(bool showFadeMask) const
{
    if (!showFadeMask || !isScrollable())
        return 0;
    // The fade grows over the first 20 points, so it does not pop in: an offset of 5 gives 0.25.
    return std::clamp(scrollOffset / 20, 0.0, 1.0);
}

qreal ScrollViewWithThinIndicator::Geometry::bottomFadeOpacity(bool showFadeMask) const
{
    const qreal maximum = contentHeight - viewportHeight;
    if (!showFadeMask || !isScrollable() || maximum <= 0)
        return 0;
    // Measured from the end: with 10 points left to scroll the fade is at 0.5, and at the very end
    // it is gone.
    return std::clamp((maximum - scrollOffset) / 20, 0.0, 1.0);
}

ScrollViewWithThinIndicator::ScrollViewWithThinIndicator(Qt::Orientations axes, bool showFadeMask, bool fillsViewport,
    qreal indicatorTopPadding, qreal indicatorBottomPadding, QWidget *parent)
    : QScrollArea(parent)
    , m_showFadeMask(showFadeMask)
    , m_fillsViewport(fillsViewport)
    , m_topPadding(indicatorTopPadding)
    , m_bottomPadding(indicatorBottomPadding)
    , m_scrollEnd(new QTimer(this))
    , m_indicatorOpacity(new MotionDriver(this))
{
    setFrameShape(QFrame::NoFrame);
    // The platform's scroll bars never show; scrolling itself stays.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(true);
    if (!axes.testFlag(Qt::Horizontal))
        setSizeAdjustPolicy(QAbstractScrollArea::AdjustIgnored);
    m_overlay = new Overlay(this);
    m_scrollEnd->setSingleShot(true);
    m_scrollEnd->setInterval(scrollEndMilliseconds);
    connect(m_scrollEnd, &QTimer::timeout, this, [this] {
        m_isScrolling = false;
        refreshIndicator();
    });
    connect(m_indicatorOpacity, &MotionDriver::valueChanged, m_overlay, qOverload<>(&QWidget::update));
    // Content that grows or shrinks without moving still changes the indicator's size and the
    // fades.
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { m_overlay->update(); });
    viewport()->installEventFilter(this);
}

ScrollViewWithThinIndicator::Geometry ScrollViewWithThinIndicator::geometryNow() const
{
    Geometry g;
    g.viewportHeight = viewport()->height();
    // Without a content widget the height is 0, which makes the area unscrollable and leaves
    // nothing to draw.
    g.contentHeight = widget() ? widget()->height() : 0;
    g.scrollOffset = m_scrollOffset;
    g.topPadding = m_topPadding;
    g.bottomPadding = m_bottomPadding;
    return g;
}

void ScrollViewWithThinIndicator::updateScrollOffset(qreal offset)
{
    // The comparison is with the last accepted offset, so small steps add up: from 0, a move to
    // 0.4 is ignored but one to 0.8 counts.
    if (std::abs(offset - m_scrollOffset) <= 0.5)
        return;
    m_scrollOffset = offset;
    m_isScrolling = true;
    // start() restarts a running timer, so scrolling ends 800 milliseconds after the last accepted
    // move, not the first.
    m_scrollEnd->start();
    refreshIndicator();
}

void ScrollViewWithThinIndicator::refreshIndicator()
{
    const bool shown = showsIndicator();
    m_indicatorOpacity->animateTo(shown ? 1 : 0, MotionCurve::easeOut(0.2));
    // A scroll under the pointer leaves the opacity target at 1, yet the indicator has moved and
    // needs painting.
    m_overlay->update();
}

void ScrollViewWithThinIndicator::enterEvent(QEnterEvent *event)
{
    QScrollArea::enterEvent(event);
    m_isHovering = true;
    refreshIndicator();
}

void ScrollViewWithThinIndicator::leaveEvent(QEvent *event)
{
    QScrollArea::leaveEvent(event);
    m_isHovering = false;
    refreshIndicator();
}

void ScrollViewWithThinIndicator::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    m_overlay->setGeometry(viewport()->rect());
    // Short content is stretched to the viewport's height; this replaces any minimum height the
    // content had set.
    if (m_fillsViewport && widget())
        widget()->setMinimumHeight(viewport()->height());
    // A content widget set after construction is stacked above the overlay in the viewport until
    // the overlay is raised again.
    m_overlay->raise();
}

void ScrollViewWithThinIndicator::scrollContentsBy(int dx, int dy)
{
    QScrollArea::scrollContentsBy(dx, dy);
    // A purely horizontal scroll passes an unchanged value, which is ignored and so does not bring
    // up the indicator.
    updateScrollOffset(verticalScrollBar()->value());
    m_overlay->raise();
}

bool ScrollViewWithThinIndicator::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == viewport() && event->type() == QEvent::Resize)
        m_overlay->setGeometry(viewport()->rect());
    // QScrollArea watches its content widget's size through this same function, so events must
    // reach the base class.
    return QScrollArea::eventFilter(watched, event);
}

} // namespace tessary
