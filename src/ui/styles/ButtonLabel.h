#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QSizeF>
#include <QString>

class QPainter;

namespace tessary {

// The label of the painted buttons: an optional symbol, then the text, centred in a box, the text cut
// with an ellipsis when the box is too narrow.
struct ButtonLabel
{
    QString text;
    QString symbol;
    // The text size the symbol is drawn beside.
    qreal symbolPixelSize = 13;
    QFont font;

    static constexpr qreal spacing = 6;

    QSizeF size() const;
    void paint(QPainter &painter, const QRectF &box, const QColor &color) const;
};

} // namespace tessary
