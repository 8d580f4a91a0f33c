/*
 * Paints one tinted symbol over the whole widget and lets mouse events through to whatever lies
 * beneath, so it can sit inside a clickable parent.
 */
#include "ui/components/SymbolView.h"

#include "ui/icons/SymbolImage.h"

#include <QPainter>

namespace tessary {

SymbolView::SymbolView(const QString &symbol, qreal side, std::optional<QColor> color, QWidget *parent)
    : QWidget(parent)
    , m_symbol(symbol)
    , m_side(side)
    , m_color(color)
{
    setFixedSize(sizeHint());
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SymbolView::setSymbol(const QString &symbol)
{
    m_symbol = symbol;
    update();
}

void SymbolView::setColor(std::optional<QColor> color)
{
    m_color = color;
    update();
}

QColor SymbolView::color() const
{
    // The palette is read at each call, so without a set colour the tint follows a palette change
    // at the next paint.
    return m_color.value_or(palette().color(QPalette::WindowText));
}

QSize SymbolView::sizeHint() const
{
    return { qCeil(m_side), qCeil(m_side) };
}

void SymbolView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    SymbolImage::paint(painter, QRectF(rect()), m_symbol, color());
}

} // namespace tessary
