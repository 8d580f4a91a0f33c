/*
 * Lays out and paints one slider row and turns left-button presses and moves into a value.
 * Painting, hit testing and dragging all take their geometry from trackRect, so they agree at any
 * row width. A press or move goes through drag, which stores the value, repaints and emits
 * changed(); setValue only repaints, so an owner can write back from a changed() handler without a
 * loop.
 */
#include "ui/pickers/HslSliderRow.h"

#include "ui/components/ComponentStyle.h"
#include "ui/pickers/HslColor.h"

#include <QFontMetrics>
#include <QLinearGradient>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace tessary {

HslSliderRow::HslSliderRow(const QString &letter, double value, QWidget *parent)
    : QWidget(parent)
    , m_letter(letter)
    , m_value(value)
{
    setFont(ComponentStyle::monospaceFont(12));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(letter);
}

void HslSliderRow::setValue(double value)
{
    if (value == m_value)
        return;
    m_value = value;
    update();
}

QString HslSliderRow::percentText(double value)
{
    const QLocale locale;
    return locale.toString(int(std::trunc(value * 100))) + locale.percent();
}

QRect HslSliderRow::trackRect() const
{
    const int x = letterWidth + spacing;
    // Clamped so that a row too narrow for its letter and value text gets an empty track, for
    // which valueForDrag returns 0.
    const int width = std::max(0, this->width() - x - spacing - valueWidth);
    return QRect(x, (height() - trackHeight) / 2, width, trackHeight);
}

qreal HslSliderRow::thumbOffset() const
{
    // The thumb travels the track less its own width, so it touches but does not cross the ends: a
    // 152-wide track at 0.5 gives 69.
    return (trackRect().width() - thumbSide) * m_value;
}

QSize HslSliderRow::sizeHint() const
{
    return QSize(letterWidth + valueWidth + 2 * spacing + 152, std::max(trackHeight, QFontMetrics(font()).height()));
}

void HslSliderRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(font());
    painter.setPen(ComponentStyle::secondary());
    painter.drawText(QRect(0, 0, letterWidth, height()), Qt::AlignCenter, m_letter);
    painter.drawText(
        QRect(width() - valueWidth, 0, valueWidth, height()), Qt::AlignRight | Qt::AlignVCenter, valueText());

    const QRectF track = trackRect();
    const QRectF bar(track.x(), track.center().y() - 3, track.width(), 6);
    QLinearGradient gradient(bar.topLeft(), bar.topRight());
    gradient.setStops(barStops());
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawRoundedRect(bar, 3, 3);

    const QRectF thumb(track.x() + thumbOffset(), track.y(), thumbSide, thumbSide);
    painter.setBrush(QColor(0, 0, 0, 51));
    painter.drawEllipse(thumb.translated(0, 1).adjusted(-0.5, -0.5, 0.5, 0.5));
    painter.setBrush(thumbFill());
    painter.drawEllipse(thumb);
    painter.setPen(QPen(thumbRing(), 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(thumb.adjusted(1, 1, -1, -1));
}

void HslSliderRow::drag(qreal x)
{
    const QRect track = trackRect();
    // At the hinted row width of 216 the track starts at 24 and is 152 wide, so a pointer at 100
    // gives 76 / 152 = 0.5.
    m_value = HslColor::valueForDrag(x - track.x(), track.width());
    update();
    Q_EMIT changed();
}

void HslSliderRow::mousePressEvent(QMouseEvent *event)
{
    // Other presses go to the base class, which ignores them so that the parent can receive them.
    if (event->button() != Qt::LeftButton || !trackRect().contains(event->position().toPoint())) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_dragging = true;
    drag(event->position().x());
}

void HslSliderRow::mouseMoveEvent(QMouseEvent *event)
{
    // The button state is tested on each move because the flag is cleared here, not on release:
    // the first move without the left button ends the drag.
    if (m_dragging && (event->buttons() & Qt::LeftButton))
        drag(event->position().x());
    else
        m_dragging = false;
}

} // namespace tessary
