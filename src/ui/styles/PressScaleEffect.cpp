/*
 * Renders a widget to a pixmap and draws that shrunken or enlarged, leaving its layout untouched.
 */
#include "ui/styles/PressScaleEffect.h"

#include <QPainter>

namespace tessary {

PressScaleEffect::PressScaleEffect(QObject *parent)
    : QGraphicsEffect(parent)
{ }

void PressScaleEffect::setScale(qreal scale)
{
    if (scale == m_scale)
        return;
    m_scale = scale;
    update();
}

void PressScaleEffect::draw(QPainter *painter)
{
    // At full size the source is drawn directly, avoiding resampling.
    if (m_scale == 1) {
        drawSource(painter);
        return;
    }
    QPoint offset;
    const QPixmap pixmap = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
    const QPointF centre = sourceBoundingRect(Qt::LogicalCoordinates).center();
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    // Scaling about the centre: at 0.97 a widget 100 wide draws in by 1.5 on both sides.
    painter->translate(centre);
    painter->scale(m_scale, m_scale);
    painter->translate(-centre);
    painter->drawPixmap(offset, pixmap);
    painter->restore();
}

} // namespace tessary
