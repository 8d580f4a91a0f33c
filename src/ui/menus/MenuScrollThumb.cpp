/*
 * Paints a scroll position marker on a widget laid over the entire scroll area. Scroll bar signals
 * cause repaints, and resize events also refit the overlay. Each paint reads fresh metrics and has
 * thumbRect() work out the shape, so no position is stored that could go stale.
 */
#include "ui/menus/MenuScrollThumb.h"

#include "ui/components/ComponentStyle.h"

#include <QEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>

namespace tessary {

std::optional<QRectF> MenuScrollThumb::thumbRect(const Metrics &metrics, qreal areaWidth)
{
    const qreal c = metrics.contentHeight;
    const qreal v = metrics.viewportHeight;
    // A viewport of 36 or less has no room for a thumb. Passing both tests also keeps the
    // divisions below away from zero.
    if (!(c - v > 1) || !(minimumHeight < v - 2 * endInset))
        return std::nullopt;
    const qreal track = v - 2 * endInset;
    // Content 800 tall in a 400 viewport gives a track of 388 and a thumb of 194; at offset 200
    // its top is 6 + 0.5 * 194 = 103.
    const qreal height = c > 0 ? std::min(std::max(minimumHeight, v * track / c), track) : minimumHeight;
    const qreal progress = std::clamp(metrics.offset / (c - v), 0.0, 1.0);
    const qreal top = endInset + progress * (track - height);
    return QRectF(areaWidth - trailingInset - thumbWidth, top, thumbWidth, height);
}

MenuScrollThumb::MenuScrollThumb(QScrollArea *area)
    : QWidget(area)
    , m_area(area)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    area->installEventFilter(this);
    // The scroll area needs its content by now, since only the widget present here is watched.
    if (area->widget())
        area->widget()->installEventFilter(this);
    connect(area->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { update(); });
    connect(area->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { update(); });
    setGeometry(area->rect());
}

MenuScrollThumb::Metrics MenuScrollThumb::metrics() const
{
    if (!m_area)
        return {};
    const QWidget *content = m_area->widget();
    return { qreal(m_area->verticalScrollBar()->value()), content ? qreal(content->height()) : 0,
        qreal(m_area->viewport()->height()) };
}

bool MenuScrollThumb::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize) {
        if (m_area)
            setGeometry(m_area->rect());
        raise();
        update();
    }
    return QWidget::eventFilter(watched, event);
}

void MenuScrollThumb::paintEvent(QPaintEvent *)
{
    const auto thumb = thumbRect(metrics(), width());
    if (!thumb)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ComponentStyle::withAlpha(ComponentStyle::primary(), 0.35));
    painter.drawRoundedRect(*thumb, thumbWidth / 2, thumbWidth / 2);
}

} // namespace tessary
