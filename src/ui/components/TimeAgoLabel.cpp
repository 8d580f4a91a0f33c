/*
 * Paints a clock symbol with the age of m_date beside it, asking relativeTimeAgo() for the text at
 * each use. No timer runs here, so the shown age moves on only with a repaint. sizeHint() and
 * paintEvent() must use the same symbol size and gap, or the text would no longer fit.
 */
#include "ui/components/TimeAgoLabel.h"

#include "core/TimeFormatting.h"
#include "ui/icons/SymbolImage.h"

#include <QPainter>

namespace tessary {

TimeAgoLabel::TimeAgoLabel(const QDateTime &date, bool withSuffix, const QFont &font, QWidget *parent)
    : QWidget(parent)
    , m_date(date)
    , m_withSuffix(withSuffix)
    , m_font(font)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void TimeAgoLabel::setDate(const QDateTime &date)
{
    m_date = date;
    // The new text may differ in width, and the fixed size policy makes the layout rely on the
    // hint.
    updateGeometry();
    update();
}

QString TimeAgoLabel::text() const
{
    return relativeTimeAgo(m_date, m_withSuffix);
}

QSize TimeAgoLabel::sizeHint() const
{
    const QFontMetricsF metrics(m_font);
    const qreal symbol = metrics.height() * 0.8;
    return { qCeil(symbol + 3 + metrics.horizontalAdvance(text())), qCeil(metrics.height()) };
}

void TimeAgoLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor color = palette().color(QPalette::WindowText);
    const QFontMetricsF metrics(m_font);
    const qreal symbol = metrics.height() * 0.8;
    SymbolImage::paint(painter, QRectF(0, (height() - symbol) / 2, symbol, symbol), QStringLiteral("clock"), color);
    painter.setFont(m_font);
    painter.setPen(color);
    painter.drawText(QRectF(symbol + 3, 0, width() - symbol - 3, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
}

} // namespace tessary
