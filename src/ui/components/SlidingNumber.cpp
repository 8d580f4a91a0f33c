/*
 * Shows an integer as a row of cells, each a window onto a vertical strip of the digits 0 to 9.
 * Every strip is a motion driver whose value is the digit now in view, with fractions between two
 * digits. setValue() makes syncCells() match the strips to the new digits and spring them there,
 * and each driver change repaints. The minus sign stands outside the strips and does not slide.
 */
#include "ui/components/SlidingNumber.h"

#include "ui/tokens/MotionDriver.h"

#include <QPainter>

namespace tessary {

SlidingNumber::SlidingNumber(qint64 value, const QFont &font, const QColor &color, std::optional<int> padToDigits,
    qreal tracking, double springResponse, double springDamping, QWidget *parent)
    : QWidget(parent)
    , m_value(value)
    , m_font(font)
    , m_color(color)
    , m_padToDigits(padToDigits)
    , m_tracking(tracking)
    , m_springResponse(springResponse)
    , m_springDamping(springDamping)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    syncCells();
    setAccessibleName(QString::number(value));
}

QString SlidingNumber::digitString(qint64 value, std::optional<int> padToDigits)
{
    // The magnitude as unsigned: -2^63 has no signed magnitude.
    const quint64 magnitude = value < 0 ? quint64(0) - quint64(value) : quint64(value);
    // The sign is left out, and padding only lengthens: 7 padded to 2 gives "07", while 123 stays
    // "123".
    QString digits = QString::number(magnitude);
    if (padToDigits && digits.size() < *padToDigits)
        digits.prepend(QString(*padToDigits - digits.size(), QLatin1Char('0')));
    return digits;
}

void SlidingNumber::setValue(qint64 value)
{
    // An unchanged value returns early and leaves a running slide alone.
    if (m_value == value)
        return;
    m_value = value;
    setAccessibleName(QString::number(value));
    syncCells();
    // The size depends on the number of digits and the sign, so going from 99 to 100 needs a new
    // layout.
    updateGeometry();
    update();
}

QList<double> SlidingNumber::stripPositions() const
{
    QList<double> positions;
    for (const MotionDriver *strip : m_strips)
        positions.append(strip ? strip->value() : -1);
    return positions;
}

void SlidingNumber::syncCells()
{
    const QString digits = digitString(m_value, m_padToDigits);
    // Positions keep their strip (and its motion) by index; new ones start at their digit.
    while (m_strips.size() > digits.size())
        delete m_strips.takeLast();
    // Cells are matched from the left: from 99 to 100 the first two strips slide to 1 and 0, and a
    // third appears at 0 without motion.
    for (qsizetype i = 0; i < digits.size(); ++i) {
        const QChar c = digits.at(i);
        const bool isDigit = c.isDigit();
        if (i >= m_strips.size()) {
            MotionDriver *strip = nullptr;
            if (isDigit) {
                strip = new MotionDriver(this, c.digitValue());
                connect(strip, &MotionDriver::valueChanged, this, qOverload<>(&QWidget::update));
            }
            m_strips.append(strip);
            continue;
        }
        // A strip does not wrap round: from 9 to 0 it runs back through all the digits between.
        if (isDigit && m_strips.at(i))
            m_strips.at(i)->animateTo(c.digitValue(), MotionCurve::spring(m_springResponse, m_springDamping));
    }
}

qreal SlidingNumber::trackedWidth(const QString &text) const
{
    return QFontMetricsF(m_font).horizontalAdvance(text) + m_tracking * text.size();
}

qreal SlidingNumber::cellWidth() const
{
    // All cells take the width of "0", so the row does not shift sideways while digits change.
    return trackedWidth(QStringLiteral("0"));
}

QSize SlidingNumber::sizeHint() const
{
    qreal width = m_value < 0 ? QFontMetricsF(m_font).horizontalAdvance(QLatin1Char('-')) : 0;
    width += cellWidth() * digitString(m_value, m_padToDigits).size();
    return { qCeil(width), qCeil(QFontMetricsF(m_font).height()) };
}

void SlidingNumber::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setFont(m_font);
    painter.setPen(m_color);
    const qreal h = QFontMetricsF(m_font).height();
    qreal x = 0;
    if (m_value < 0) {
        const qreal minus = QFontMetricsF(m_font).horizontalAdvance(QLatin1Char('-'));
        painter.drawText(QRectF(0, 0, minus, h), Qt::AlignCenter, QStringLiteral("-"));
        x = minus;
    }
    const qreal cell = cellWidth();
    for (const MotionDriver *strip : std::as_const(m_strips)) {
        if (!strip) {
            x += cell;
            continue;
        }
        const QRectF cellRect(x, 0, cell, h);
        painter.save();
        painter.setClipRect(cellRect);
        const double position = strip->value();
        // Only the digits near the cell can show through it.
        const int first = std::max(0, int(std::floor(position)) - 1);
        const int last = std::min(9, int(std::ceil(position)) + 1);
        for (int digit = first; digit <= last; ++digit) {
            // At position 3.4 with a height of 20, digits 2 to 5 are drawn: 3 sits at -8 and 4 at
            // 12, so both show in part. A spring that overshoots to -0.2 just moves 0 down by 4,
            // as the range is held to 0 to 9.
            const qreal y = (digit - position) * h;
            painter.drawText(QRectF(x, y, cell, h), Qt::AlignCenter, QString::number(digit));
        }
        painter.restore();
        x += cell;
    }
}

} // namespace tessary
