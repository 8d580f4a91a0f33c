#pragma once

#include <QColor>
#include <QRectF>
#include <QString>

class QPainter;

namespace tessary {

// Draws a symbol as a template image, centred in a rectangle, in one colour.
namespace SymbolImage {

void paint(QPainter &painter, const QRectF &rect, const QString &symbol, const QColor &color);

} // namespace SymbolImage

} // namespace tessary
