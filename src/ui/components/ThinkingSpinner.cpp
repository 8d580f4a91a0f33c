/*
 * Paints an open ring with a fading tail and turns it with a looping animation. Each animation
 * step stores the angle in m_rotation and asks for a repaint, and paintEvent() only reads that
 * angle. setRotation() stops the animation so that the given angle stays.
 */
#include "ui/components/ThinkingSpinner.h"

#include <QConicalGradient>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace tessary {

ThinkingSpinner::ThinkingSpinner(qreal size, qreal lineWidth, const QColor &color, QWidget *parent)
    : QWidget(parent)
    , m_size(size)
    , m_lineWidth(lineWidth)
    , m_color(color)
    , m_turn(new QVariantAnimation(this))
{
    setFixedSize(sizeHint());
    // Clicks and moves pass through to the widget beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_turn->setStartValue(0.0);
    m_turn->setEndValue(360.0);
    m_turn->setDuration(800);
    // A count of -1 repeats until stopped. 360 degrees looks the same as 0, so the restart does
    // not show.
    m_turn->setLoopCount(-1);
    m_turn->setEasingCurve(QEasingCurve::Linear);
    connect(m_turn, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_rotation = value.toDouble();
        update();
    });
    setAccessibleName(tr("In progress"));
}

void ThinkingSpinner::setRotation(qreal degrees)
{
    m_turn->stop();
    m_rotation = degrees;
    update();
}

QSize ThinkingSpinner::sizeHint() const
{
    return { qCeil(m_size), qCeil(m_size) };
}

void ThinkingSpinner::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The flag is not reset when the spinner is hidden, so later shows do not restart the turn.
    if (!m_isAnimating) {
        m_isAnimating = true;
        m_turn->start();
    }
}

void ThinkingSpinner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(width() / 2.0, height() / 2.0);
    painter.translate(centre);
    painter.rotate(m_rotation);
    // The pen reaches half its width beyond the path: size 16 and line width 2 give radius 7, with
    // the outer edge at 8.
    const qreal radius = (m_size - m_lineWidth) / 2;
    // The arc runs clockwise from three o'clock over 252 degrees; the conical gradient's positions grow
    // counter-clockwise, so the arc's start is at position 1 (clear) and its leading end at 0.3 (full).
    QColor clear = m_color;
    clear.setAlphaF(0);
    QConicalGradient gradient(QPointF(0, 0), 0);
    gradient.setColorAt(0.0, m_color);
    gradient.setColorAt(0.3, m_color);
    gradient.setColorAt(1.0, clear);
    QPen pen(QBrush(gradient), m_lineWidth, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin);
    painter.setPen(pen);
    QPainterPath arc;
    arc.arcMoveTo(QRectF(-radius, -radius, 2 * radius, 2 * radius), 0);
    // Negative sweeps run clockwise, and 252 / 360 = 0.7 puts the leading end at gradient position
    // 1 - 0.7 = 0.3.
    arc.arcTo(QRectF(-radius, -radius, 2 * radius, 2 * radius), 0, -252);
    painter.drawPath(arc);
}

} // namespace tessary
