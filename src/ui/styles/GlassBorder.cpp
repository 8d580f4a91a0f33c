/*
 * Redraws a widget's rendered content as the fill of a rounded rectangle, then strokes a diagonal
 * white gradient just inside the edge. It works in logical coordinates, so the pixmap's device
 * pixels are converted on the way.
 */
#include "ui/styles/GlassBorder.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>

namespace tessary {

GlassBorder::GlassBorder(qreal cornerRadius, qreal lineWidth, double opacity, QObject *parent)
    : QGraphicsEffect(parent)
    , m_cornerRadius(cornerRadius)
    , m_lineWidth(lineWidth)
    , m_opacity(opacity)
{ }

void GlassBorder::draw(QPainter *painter)
{
    QPoint offset;
    const QPixmap pixmap = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
    if (pixmap.isNull())
        return;
    // A pixmap 200 pixels wide at a ratio of 2 covers 100 logical units.
    const QRectF bounds(offset, QSizeF(pixmap.size()) / pixmap.devicePixelRatio());
    const qreal radius = std::min(m_cornerRadius, std::min(bounds.width(), bounds.height()) / 2);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    // Filling the rounded shape with the content keeps the clip's edge smooth.
    QBrush content(pixmap);
    QTransform place;
    // The call made last applies first: pixels are scaled down to logical units, then moved to the
    // content's corner.
    place.translate(bounds.left(), bounds.top());
    place.scale(1 / pixmap.devicePixelRatio(), 1 / pixmap.devicePixelRatio());
    content.setTransform(place);
    painter->setPen(Qt::NoPen);
    painter->setBrush(content);
    painter->drawRoundedRect(bounds, radius, radius);

    QLinearGradient edge(bounds.topLeft(), bounds.bottomRight());
    edge.setColorAt(0, QColor::fromRgbF(1, 1, 1, float(m_opacity * 0.5)));
    edge.setColorAt(0.5, QColor::fromRgbF(1, 1, 1, float(m_opacity * 0.25)));
    edge.setColorAt(1, QColor::fromRgbF(1, 1, 1, float(m_opacity * 0.1)));
    // A stroke straddles its path, so half its width could fall outside the clip. With radius 12
    // and width 1, the path moves in by 0.5 and its radius drops to 11.5, keeping the curves
    // parallel.
    const qreal inset = m_lineWidth / 2;
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(QBrush(edge), m_lineWidth));
    painter->drawRoundedRect(
        bounds.adjusted(inset, inset, -inset, -inset), std::max(0.0, radius - inset), std::max(0.0, radius - inset));
    painter->restore();
}

} // namespace tessary
