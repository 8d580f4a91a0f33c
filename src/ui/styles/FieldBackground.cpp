/*
 * Paints a rounded fill that fades between a resting and a focused colour. setFocused only moves
 * the target of m_focus; its value changes then repaint the host, whose paint code calls paint()
 * and gets the blend for that moment.
 */
#include "ui/styles/FieldBackground.h"

#include "ui/tokens/ColorMath.h"
#include "ui/tokens/Motion.h"
#include "ui/tokens/MotionDriver.h"
#include "ui/tokens/PlatformColors.h"
#include "ui/tokens/Theme.h"

#include <QPainter>
#include <QWidget>

#include <algorithm>

namespace tessary {

FieldBackground::FieldBackground(QWidget *host, qreal cornerRadius, bool isFocused)
    : QObject(host)
    , m_host(host)
    , m_cornerRadius(cornerRadius)
    , m_focus(new MotionDriver(this, isFocused ? 1 : 0))
{
    connect(m_focus, &MotionDriver::valueChanged, host, qOverload<>(&QWidget::update));
}

QColor FieldBackground::fillColor(bool isFocused)
{
    if (isFocused)
        return Theme::controlBackground();
    QColor wash = PlatformColors::primaryLabel(Theme::effectiveColorScheme());
    // Scales the label colour's own alpha instead of replacing it: an alpha of 0.85 becomes 0.034.
    wash.setAlphaF(float(wash.alphaF() * 0.04));
    return wash;
}

void FieldBackground::setFocused(bool isFocused)
{
    m_focus->animateTo(isFocused ? 1 : 0, Motion::hover());
}

QColor FieldBackground::color() const
{
    return mixColor(fillColor(false), fillColor(true), m_focus->value());
}

void FieldBackground::paint(QPainter &painter, const QRectF &rect) const
{
    // The radius never exceeds half the shorter side, so a 100 by 12 box with radius 8 is drawn
    // with 6.
    const qreal radius = std::min(m_cornerRadius, std::min(rect.width(), rect.height()) / 2);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color());
    painter.drawRoundedRect(rect, radius, radius);
    painter.restore();
}

} // namespace tessary
