/*
 * Paints a capsule with a dot and a label, where sizeHint and paintEvent share the same hand-set
 * distances, so a change in one must be matched in the other.
 */
#include "ui/components/StatusDotPill.h"

#include "ui/components/BadgeStyle.h"
#include "ui/components/ComponentStyle.h"
#include "ui/tokens/StatusTones.h"

#include <QPainter>

namespace tessary {

StatusDotPill::StatusDotPill(
    const QString &label, const DynamicColor &color, const QFont &font, bool bordered, QWidget *parent)
    : QWidget(parent)
    , m_label(label)
    , m_color(color)
    , m_font(font)
    , m_bordered(bordered)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(label);
}

QColor StatusDotPill::foregroundColor() const
{
    const ColorScheme scheme = ComponentStyle::scheme();
    return Theme::adaptedTint(scheme, m_color).resolved(scheme);
}

QColor StatusDotPill::toneColor() const
{
    return BadgeStyle::statusTone(m_color);
}

QSize StatusDotPill::sizeHint() const
{
    // Across: 8 of padding, the 6-point dot, a gap of 6, the text and 8 of padding; a label 40.2
    // wide gives 68.2, rounded up to 69 so the text isn't cut. Down: 3 above and 3 below the text.
    const QFontMetricsF metrics(m_font);
    return { qCeil(6 + 6 + metrics.horizontalAdvance(m_label) + 16), qCeil(std::max<qreal>(metrics.height(), 6) + 6) };
}

void StatusDotPill::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect());
    const qreal radius = box.height() / 2;
    const QColor tone = toneColor();
    painter.setPen(Qt::NoPen);
    painter.setBrush(ComponentStyle::withAlpha(tone, 0.12));
    painter.drawRoundedRect(box, radius, radius);
    if (m_bordered) {
        QPen pen(ComponentStyle::withAlpha(tone, 0.4), 1);
        pen.setCapStyle(Qt::FlatCap);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        // A stroke is centred on its path, so moving the path in by half the pen's width keeps the
        // outline inside the box; the radius shrinks by the same half to follow the fill's curve.
        painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5, radius - 0.5);
    }
    const QColor foreground = foregroundColor();
    painter.setPen(Qt::NoPen);
    painter.setBrush(foreground);
    painter.drawEllipse(QRectF(8, (box.height() - 6) / 2, 6, 6));
    painter.setPen(foreground);
    painter.setFont(m_font);
    painter.drawText(QRectF(20, 0, box.width() - 28, box.height()), Qt::AlignVCenter | Qt::AlignLeft, m_label);
}

} // namespace tessary
