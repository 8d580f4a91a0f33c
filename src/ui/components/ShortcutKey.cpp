/*
 * Measures and paints a key cap from its text, in two densities. capSize() gives the cap alone and
 * sizeHint() adds the shadow margin around it; painting starts from the same two values, so
 * measured and drawn cap agree. Layers go from back to front: shadow, base, tint, border, text.
 */
#include "ui/components/ShortcutKey.h"

#include "ui/components/ComponentStyle.h"
#include "ui/tokens/ColorMath.h"
#include "ui/tokens/Theme.h"

#include <QPainter>

namespace tessary {

ShortcutKey::ShortcutKey(const QString &keys, bool floating, bool compact, QWidget *parent)
    : QWidget(parent)
    , m_keys(keys)
    , m_floating(floating)
    , m_compact(compact)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(keys);
}

QFont ShortcutKey::keyFont() const
{
    return ComponentStyle::monospaceFont(m_compact ? 10 : 11);
}

QSize ShortcutKey::capSize() const
{
    const QFontMetrics metrics(keyFont());
    const int horizontal = m_compact ? 5 : 6;
    const int vertical = m_compact ? 1 : 3;
    return { metrics.horizontalAdvance(m_keys) + 2 * horizontal, metrics.height() + 2 * vertical };
}

QSize ShortcutKey::sizeHint() const
{
    return capSize() + QSize(2 * shadowMargin(), 2 * shadowMargin());
}

void ShortcutKey::paintEvent(QPaintEvent *)
{
    const bool dark = ComponentStyle::scheme() == ColorScheme::dark;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF cap(QPointF(shadowMargin(), shadowMargin()), QSizeF(capSize()));
    painter.setPen(Qt::NoPen);
    if (m_floating) {
        // A soft shadow one pixel down, then the opaque base under the tint.
        for (int step = 3; step >= 1; --step) {
            // Three growing rectangles, the largest and faintest first, add up to a soft edge: in
            // dark mode the alphas are 13, 20 and 40. The outermost reaches 3 pixels out and 1
            // down, which just fits the margin of 4.
            painter.setBrush(QColor(0, 0, 0, (dark ? 40 : 10) / step));
            painter.drawRoundedRect(cap.translated(0, 1).adjusted(-step, -step, step, step), 4 + step, 4 + step);
        }
        painter.setBrush(Theme::controlBackground());
        painter.drawRoundedRect(cap, 4, 4);
    }
    painter.setBrush(dark ? QColor(255, 255, 255, 41) : QColor(0, 0, 0, 20));
    painter.drawRoundedRect(cap, 4, 4);
    if (m_floating) {
        painter.setPen(QPen(Theme::border(), 1));
        painter.setBrush(Qt::NoBrush);
        // Insetting by half a pixel keeps the 1-pixel border within the cap.
        painter.drawRoundedRect(cap.adjusted(0.5, 0.5, -0.5, -0.5), 3.5, 3.5);
    }
    painter.setFont(keyFont());
    painter.setPen(dark ? QColor(255, 255, 255, 217) : colorFromHSB(220.0 / 360.0, 0.04, 0.44));
    painter.drawText(cap, Qt::AlignCenter, m_keys);
}

} // namespace tessary
