/*
 * Draws a progress ring, optionally with the percentage in its middle. setProgress keeps the raw
 * value and sends a clamped one to the motion driver, whose changes trigger repaints; arc and
 * number both come from the animated value, so they move together.
 */
#include "ui/overlays/CircularProgressIndicator.h"

#include "ui/components/ComponentStyle.h"
#include "ui/overlays/ToastCardChrome.h"
#include "ui/tokens/Motion.h"
#include "ui/tokens/MotionDriver.h"

#include <QPainter>

#include <cmath>

namespace tessary {

namespace {

double clampedFraction(double value)
{
    // NaN and both infinities become 0; finite values are limited, so 1.7 gives 1 and -0.2 gives
    // 0.
    return std::isfinite(value) ? std::clamp(value, 0.0, 1.0) : 0.0;
}

} // namespace

CircularProgressIndicator::CircularProgressIndicator(
    double progress, const QColor &color, qreal size, qreal lineWidth, bool showsValue, QWidget *parent)
    : QWidget(parent)
    , m_progress(progress)
    , m_color(color)
    , m_size(size)
    , m_lineWidth(lineWidth)
    , m_showsValue(showsValue)
    , m_arc(new MotionDriver(this, clampedFraction(progress)))
{
    setFixedSize(sizeHint());
    connect(m_arc, &MotionDriver::valueChanged, this, qOverload<>(&QWidget::update));
}

void CircularProgressIndicator::setProgress(double progress)
{
    // Compares raw values, so going from 1.5 to 2 passes this check although both animate to 1.
    if (progress == m_progress)
        return;
    m_progress = progress;
    m_arc->animateTo(clampedFraction(progress), Motion::snappy());
    update();
}

double CircularProgressIndicator::displayedProgress() const
{
    return m_arc->value();
}

QSize CircularProgressIndicator::sizeHint() const
{
    return { qCeil(m_size), qCeil(m_size) };
}

void CircularProgressIndicator::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal inset = m_lineWidth / 2;
    // The pen is centred on its path, so half its width is taken off each side: size 40 with line
    // width 4 gives a ring from 2 to 38, and the stroke ends exactly at the edge.
    const QRectF ring = QRectF(0, 0, m_size, m_size).adjusted(inset, inset, -inset, -inset);
    QPen track(ToastCardChrome::trackColor(ComponentStyle::scheme()), m_lineWidth, Qt::SolidLine, Qt::FlatCap);
    painter.setPen(track);
    painter.drawEllipse(ring);
    // Clamped again in case the animation runs past its target. A fraction of 0.25 gives a span of
    // -1440, a quarter turn clockwise from twelve o'clock.
    const double fraction = std::clamp(m_arc->value(), 0.0, 1.0);
    if (fraction > 0) {
        QPen arc(m_color, m_lineWidth, Qt::SolidLine, Qt::RoundCap);
        painter.setPen(arc);
        // Qt counts angles anticlockwise from three o'clock in sixteenths of a degree.
        painter.drawArc(ring, 90 * 16, -int(std::round(fraction * 360 * 16)));
    }
    if (m_showsValue) {
        painter.setPen(m_color);
        painter.setFont(ComponentStyle::font(14));
        // The conversion cuts off decimals, so 0.999 shows 99 and 100 appears only when the ring
        // is full.
        painter.drawText(rect(), Qt::AlignCenter, QString::number(int(fraction * 100)));
    }
}

} // namespace tessary
