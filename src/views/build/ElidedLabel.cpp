/*
 * Draws a single line of text cut to the label's current width, and reports the full width as its
 * hint but a smaller minimum, so that layouts can squeeze it.
 */
#include "views/build/ElidedLabel.h"

#include <QPainter>

namespace tessary {

ElidedLabel::ElidedLabel(Qt::TextElideMode mode, QWidget *parent)
    : QLabel(parent)
    , m_mode(mode)
{
    setTextFormat(Qt::PlainText);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void ElidedLabel::setMinimumCharacters(int count)
{
    m_minimumCharacters = count;
    updateGeometry();
}

QSize ElidedLabel::sizeHint() const
{
    return { fontMetrics().horizontalAdvance(text()) + 1, fontMetrics().height() };
}

QSize ElidedLabel::minimumSizeHint() const
{
    // Short text keeps its own width: at 7 pixels a character and 4 characters, a hint of 20 stays
    // 20 while one of 200 gives 28.
    return { std::min(sizeHint().width(), fontMetrics().averageCharWidth() * m_minimumCharacters),
        fontMetrics().height() };
}

QString ElidedLabel::shownText() const
{
    return fontMetrics().elidedText(text(), m_mode, width());
}

void ElidedLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(rect(), int(alignment()) | Qt::TextSingleLine, shownText());
}

} // namespace tessary
