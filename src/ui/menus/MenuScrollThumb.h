#pragma once

#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <optional>

class QScrollArea;

namespace tessary {

// The thin thumb over the right edge of a scrolling menu: 4 points wide, at least 24 tall, 6 points
// from the ends of its travel and 1 from the edge; shown only while there is more than a point to
// scroll. It takes no clicks.
class MenuScrollThumb : public QWidget
{
    Q_OBJECT

public:
    struct Metrics
    {
        qreal offset = 0;
        qreal contentHeight = 0;
        qreal viewportHeight = 0;

        friend bool operator==(const Metrics &, const Metrics &) = default;
    };

    static constexpr qreal thumbWidth = 4;
    static constexpr qreal minimumHeight = 24;
    static constexpr qreal endInset = 6;
    static constexpr qreal trailingInset = 1;

    // The thumb's rectangle in an area `areaWidth` wide, or nothing when it is not drawn.
    static std::optional<QRectF> thumbRect(const Metrics &metrics, qreal areaWidth);

    explicit MenuScrollThumb(QScrollArea *area);

    Metrics metrics() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QScrollArea> m_area;
};

} // namespace tessary
