/*
 * Strokes one dashed rounded rectangle just inside the widget's edge and lets mouse events fall
 * through.
 */
#include "ui/components/EmptyStateBorder.h"

#include "ui/components/ComponentStyle.h"

#include <QPainter>

namespace tessary {

EmptyStateBorder::EmptyStateBorder(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void EmptyStateBorder::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(ComponentStyle::withAlpha(ComponentStyle::primary(), 0.16), 1);
    pen.setDashPattern({ 4, 4 });
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    // The centre of the pen runs half a pixel inside the edge, so the outer radius of 10 becomes
    // 9.5 here.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 9.5, 9.5);
}

} // namespace tessary
