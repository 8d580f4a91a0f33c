/*
 * Draws a small pill in one of two forms, fixed by the constructor used: a title with an optional
 * dot and icon, or a count. Measuring and painting start from the same metrics and font, so the
 * size hint fits what is drawn. The setters store a value and call changed, which asks the layout
 * for a new size and repaints.
 */
#include "ui/components/Badge.h"

#include "ui/components/ComponentStyle.h"
#include "ui/icons/SymbolImage.h"

#include <QPainter>
#include <QPainterPath>

namespace tessary {

Badge::Metrics Badge::metrics(Size size)
{
    switch (size) {
    case Size::small:
        // The values are matched to the fields of Metrics by position, so reordering those fields
        // means reordering each row.
        return { 3, 5, 2, 10, 8, 9, 4, 5, 14 };
    case Size::regular:
        return { 4, 6, 3, 11, 9, 10, 5, 6, 16 };
    case Size::large:
        break;
    }
    return { 5, 8, 4, 12, 11, 12, 6, 7, 18 };
}

Badge::Badge(const QString &title, const QString &icon, const BadgeStyle &style, QWidget *parent)
    : QWidget(parent)
    , m_title(title)
    , m_icon(icon)
    , m_style(style)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(title);
}

Badge::Badge(qint64 count, const BadgeStyle &style, Size size, QWidget *parent)
    : QWidget(parent)
    , m_isCount(true)
    , m_count(count)
    , m_style(style)
    , m_size(size)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(countText(count));
}

Badge *Badge::statusChip(const QString &title, const DynamicColor &color, QWidget *parent)
{
    auto *badge = new Badge(title, QString(), BadgeStyle::status(color), parent);
    badge->setSize(Size::large);
    badge->setDot(color);
    return badge;
}

void Badge::setBadgeStyle(const BadgeStyle &style)
{
    m_style = style;
    changed();
}

void Badge::setSize(Size size)
{
    m_size = size;
    changed();
}

void Badge::setDot(const std::optional<DynamicColor> &dot)
{
    m_dot = dot;
    changed();
}

void Badge::setShape(Shape shape)
{
    m_shape = shape;
    changed();
}

void Badge::setCount(qint64 count)
{
    m_count = count;
    setAccessibleName(countText(count));
    changed();
}

// An empty result means there is nothing to show: sizeHint then gives 0 by 0 and paintEvent draws
// nothing. 99 stays "99", while 100 becomes "99+".
QString Badge::countText(qint64 count)
{
    if (count <= 0)
        return {};
    return count >= 100 ? QStringLiteral("99+") : QString::number(count);
}

QColor Badge::dotColor() const
{
    if (!m_dot)
        return {};
    if (m_style.kind == BadgeStyle::Kind::status && ComponentStyle::scheme() == ColorScheme::dark)
        return BadgeStyle::darkAdapted(*m_dot);
    return m_dot->resolved();
}

QFont Badge::textFont() const
{
    const Metrics m = metrics(m_size);
    if (m_isCount)
        return ComponentStyle::font(m.countSize);
    return ComponentStyle::font(m.textSize, m_style.kind == BadgeStyle::Kind::gradient ? QFont::Bold : QFont::Normal);
}

QSize Badge::sizeHint() const
{
    const Metrics m = metrics(m_size);
    const QFontMetricsF fm(textFont());
    if (m_isCount) {
        const QString text = countText(m_count);
        if (text.isEmpty())
            return { 0, 0 };
        // From two digits on, 4 is added on both sides: with a minimum of 16, a text 13 wide gives
        // 24, while a narrow single digit stays at 16.
        const qreal padding = m_count >= 10 ? 4 : 0;
        const qreal width = std::max(m.countMinimum, fm.horizontalAdvance(text)) + 2 * padding;
        return { qCeil(width), qCeil(std::max(m.countMinimum, fm.height())) };
    }
    // These additions mirror the steps of x in paintEvent; if one changes, the other must too, or
    // the title no longer fits the space left for it.
    qreal width = fm.horizontalAdvance(m_title);
    if (!m_icon.isEmpty())
        width += m.iconSize + m.gap;
    if (m_dot)
        width += m.dotDiameter + m.gap;
    const qreal height = std::max<qreal>(fm.height(), m.iconSize) + 2 * m.verticalPadding;
    return { qCeil(width + 2 * m.horizontalPadding), qCeil(height) };
}

void Badge::paintEvent(QPaintEvent *)
{
    const ColorScheme scheme = ComponentStyle::scheme();
    const Metrics m = metrics(m_size);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect());
    if (m_isCount && countText(m_count).isEmpty())
        return;
    QPainterPath shape;
    const qreal radius = m_isCount || m_shape == Shape::capsule ? box.height() / 2 : m.cornerRadius;
    shape.addRoundedRect(box, radius, radius);
    painter.fillPath(shape, m_style.backgroundStyle(scheme, box));
    if (!m_isCount) {
        if (const auto border = m_style.borderColor(scheme)) {
            // A pen 1 wide is centred on its path, so moving the path in by 0.5 keeps the whole
            // stroke inside the widget, and the radius shrinks by the same amount to follow the
            // edge of the fill.
            painter.setPen(QPen(*border, 1));
            painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5, radius - 0.5);
        }
    }
    painter.setFont(textFont());
    painter.setPen(m_style.textColor(scheme));
    if (m_isCount) {
        painter.drawText(box, Qt::AlignCenter, countText(m_count));
        return;
    }
    qreal x = m.horizontalPadding;
    if (m_dot) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(dotColor());
        painter.drawEllipse(QRectF(x, (box.height() - m.dotDiameter) / 2, m.dotDiameter, m.dotDiameter));
        x += m.dotDiameter + m.gap;
    }
    if (!m_icon.isEmpty()) {
        SymbolImage::paint(painter, QRectF(x, (box.height() - m.iconSize) / 2, m.iconSize, m.iconSize), m_icon,
            m_style.iconColor(scheme));
        x += m.iconSize + m.gap;
    }
    // Drawing the dot switched the pen off, so it has to be set again for the title.
    painter.setPen(m_style.textColor(scheme));
    painter.drawText(QRectF(x, 0, box.width() - x, box.height()), Qt::AlignVCenter | Qt::AlignLeft, m_title);
}

void Badge::changed()
{
    // Both calls are needed: a new style may leave the size hint as it was and still look
    // different, while a count going from 0 to 1 alters the size itself.
    updateGeometry();
    update();
}

} // namespace tessary
