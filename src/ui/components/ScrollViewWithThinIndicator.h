#pragma once

#include <QScrollArea>

class QTimer;

namespace tessary {

class MotionDriver;

// The program's scroll area: the platform's scroll bars never show; a thin rounded indicator floats
// over the right edge while the content moves or the pointer is over the area, and the content can
// fade out at the top and bottom edges where there is more to scroll. Vertical indicator only.
class ScrollViewWithThinIndicator : public QScrollArea
{
    Q_OBJECT

public:
    static constexpr qreal indicatorWidth = 6;
    static constexpr qreal indicatorMinHeight = 30;
    static constexpr qreal indicatorPadding = 2;
    static constexpr qreal fadeMaskHeight = 24;
    static constexpr int scrollEndMilliseconds = 800;

    ScrollViewWithThinIndicator(Qt::Orientations axes, bool showFadeMask, bool fillsViewport,
        qreal indicatorTopPadding = 10, qreal indicatorBottomPadding = 10, QWidget *parent = nullptr);

    // The numbers the indicator and the fades are drawn from.
    struct Geometry
    {
        qreal contentHeight = 0;
        qreal viewportHeight = 0;
        qreal scrollOffset = 0;
        qreal topPadding = 10;
        qreal bottomPadding = 10;

        bool isScrollable() const { return contentHeight > viewportHeight + 1; }
        qreal indicatorHeight() const;
        qreal indicatorOffset() const;
        qreal topFadeOpacity(bool showFadeMask) const;
        qreal bottomFadeOpacity(bool showFadeMask) const;
    };
    Geometry geometryNow() const;

    bool isScrolling() const { return m_isScrolling; }
    bool isHovering() const { return m_isHovering; }
    bool showsIndicator() const { return geometryNow().isScrollable() && (m_isHovering || m_isScrolling); }
    // Called with every new content position; moves of half a point or less are ignored.
    void updateScrollOffset(qreal offset);

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    class Overlay;
    void refreshIndicator();

    bool m_showFadeMask;
    bool m_fillsViewport;
    qreal m_topPadding;
    qreal m_bottomPadding;
    qreal m_scrollOffset = 0;
    bool m_isScrolling = false;
    bool m_isHovering = false;
    QTimer *m_scrollEnd;
    MotionDriver *m_indicatorOpacity;
    Overlay *m_overlay;
};

} // namespace tessary
