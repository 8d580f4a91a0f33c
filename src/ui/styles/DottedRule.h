#pragma once

#include <QPainterPath>
#include <QPen>
#include <QRectF>

namespace tessary {

// The dotted underline of a text link: a line across the middle of its box, drawn one pixel on and
// two off.
struct DottedRule
{
    static QPainterPath path(const QRectF &rect);
    static QPen pen(const QColor &color);
};

} // namespace tessary
