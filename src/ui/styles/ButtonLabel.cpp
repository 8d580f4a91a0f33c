/*
 * Measures and paints a symbol and text as one centred run. paint takes its width from size, so
 * both must agree on the symbol side and the spacing.
 */
#include "ui/styles/ButtonLabel.h"

#include "ui/icons/IconRegistry.h"
#include "ui/icons/SymbolImage.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace tessary {

QSizeF ButtonLabel::size() const
{
    const QFontMetricsF metrics(font);
    const qreal symbolSide = symbol.isEmpty() ? 0 : IconRegistry::sideForFontSize(symbolPixelSize);
    const qreal textWidth = text.isEmpty() ? 0 : metrics.horizontalAdvance(text);
    // The spacing counts only when both parts are present, so a lone symbol or text stays centred.
    const qreal width = symbolSide + textWidth + (symbolSide > 0 && textWidth > 0 ? spacing : 0);
    const qreal height = std::max(symbolSide, text.isEmpty() ? 0.0 : metrics.height());
    return { width, height };
}

void ButtonLabel::paint(QPainter &painter, const QRectF &box, const QColor &color) const
{
    const qreal width = std::min(size().width(), box.width());
    // In a box 100 wide, content of 60 starts at 20; content of 140 is capped to 100 and starts at
    // the left edge.
    qreal x = box.center().x() - width / 2;
    if (!symbol.isEmpty()) {
        const qreal side = IconRegistry::sideForFontSize(symbolPixelSize);
        const QRectF symbolRect(std::round(x), std::round(box.center().y() - side / 2), side, side);
        SymbolImage::paint(painter, symbolRect, symbol, color);
        x += side + (text.isEmpty() ? 0 : spacing);
    }
    if (text.isEmpty())
        return;
    painter.setFont(font);
    painter.setPen(color);
    const QFontMetricsF metrics(font);
    // When the symbol uses up the box, the remaining width is 0 rather than negative.
    const qreal available = std::max(0.0, box.right() - x);
    const QString shown = metrics.elidedText(text, Qt::ElideRight, available);
    painter.drawText(QRectF(x, box.top(), available, box.height()), Qt::AlignLeft | Qt::AlignVCenter, shown);
}

} // namespace tessary
