/*
 * Paints a two-state pill by hand and sizes it to its translated label. m_running is the only
 * state; a change renews the accessible name, the layout size and the picture, since all three
 * depend on it. sizeHint() and paintEvent() use the same paddings, dot size and font, so a change
 * to one must be made in the other.
 */
#include "views/projects/cells/StatusPill.h"

#include "ui/components/ComponentStyle.h"
#include "ui/tokens/StatusTones.h"
#include "ui/tokens/Theme.h"
#include "views/projects/cells/CellStyle.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace tessary {

StatusPill::StatusPill(bool isRunning, QWidget *parent)
    : QWidget(parent)
    , m_running(isRunning)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(label());
}

void StatusPill::setRunning(bool running)
{
    if (running == m_running)
        return;
    m_running = running;
    setAccessibleName(label());
    updateGeometry();
    update();
}

QString StatusPill::label() const
{
    return m_running ? tr("Running") : tr("Stopped");
}

QSize StatusPill::sizeHint() const
{
    const QFontMetrics metrics(ComponentStyle::font(10, QFont::Normal));
    // Padding 8, dot 6, gap 6, text, padding 8: a text 40 wide and 13 high gives 68 by 19.
    return { 8 + 6 + 6 + metrics.horizontalAdvance(label()) + 8, 3 + std::max(6, metrics.height()) + 3 };
}

void StatusPill::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ColorScheme scheme = Theme::effectiveColorScheme();
    const QColor tint = Theme::adaptedTint(scheme, Theme::successColor()).resolved(scheme);
    const QColor primary = ComponentStyle::primary();
    const QColor successTint = Theme::successTint().resolved(scheme);

    const QSize size = sizeHint();
    // The half-pixel inset keeps the 1-pixel outline sharp and inside the widget. Spare height is
    // split evenly above and below.
    const QRectF shape(0.5, (height() - size.height()) / 2.0 + 0.5, size.width() - 1, size.height() - 1);
    QPainterPath path;
    path.addRoundedRect(shape, 6, 6);
    painter.fillPath(path, ComponentStyle::withAlpha(m_running ? successTint : primary, m_running ? 0.12 : 0.05));
    painter.setPen(QPen(ComponentStyle::withAlpha(m_running ? successTint : primary, 0.3), 1));
    painter.drawPath(path);

    const QRectF dot(8, shape.center().y() - 3, 6, 6);
    if (m_running) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(tint);
        painter.drawEllipse(dot);
    } else {
        painter.setPen(QPen(CellStyle::neutralColor(), 1));
        painter.setBrush(Qt::NoBrush);
        // Pulled in by half the pen width, so the hollow dot has the same outer size as the filled
        // one.
        painter.drawEllipse(dot.adjusted(0.5, 0.5, -0.5, -0.5));
    }
    painter.setFont(ComponentStyle::font(10, QFont::Normal));
    painter.setPen(m_running ? tint : ComponentStyle::secondary());
    painter.drawText(
        QRectF(dot.right() + 6, shape.top(), shape.width(), shape.height()), Qt::AlignVCenter | Qt::AlignLeft, label());
}

} // namespace tessary
