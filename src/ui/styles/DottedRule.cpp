/*
 * Supplies the path and the pen for a dotted line.
 */
#include "ui/styles/DottedRule.h"

namespace tessary {

QPainterPath DottedRule::path(const QRectF &rect)
{
    QPainterPath path;
    path.moveTo(rect.left(), rect.center().y());
    path.lineTo(rect.left() + rect.width(), rect.center().y());
    return path;
}

QPen DottedRule::pen(const QColor &color)
{
    // Dash lengths count in pen widths, and flat caps keep the dots from growing into the gaps.
    QPen pen(color, 1, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    pen.setDashPattern({ 1, 2 });
    pen.setDashOffset(0);
    return pen;
}

} // namespace tessary
