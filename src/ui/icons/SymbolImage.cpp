/*
 * Asks the shared registry for a square image at the painter's pixel ratio and draws it centred,
 * or draws nothing if no image comes back.
 */
#include "ui/icons/SymbolImage.h"

#include "ui/icons/IconRegistry.h"

#include <QPaintDevice>
#include <QPainter>

#include <cmath>

namespace tessary::SymbolImage {

void paint(QPainter &painter, const QRectF &rect, const QString &symbol, const QColor &color)
{
    if (symbol.isEmpty() || rect.isEmpty() || color.alpha() == 0)
        return;
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // Rounds down so the square never exceeds the rectangle: 20.7 by 18.4 gives 18.
    const int side = int(std::floor(std::min(rect.width(), rect.height())));
    const QImage image = IconRegistry::shared().render(symbol, QSize(side, side), color, ratio);
    if (image.isNull())
        return;
    const QPointF origin(rect.center().x() - side / 2.0, rect.center().y() - side / 2.0);
    painter.drawImage(QRectF(origin, QSizeF(side, side)), image);
}

} // namespace tessary::SymbolImage
