/*
 * Paints one selectable icon cell from two flags, selection and hover, without animating between
 * them. The owner changes the selection through setSelected, while the enter and leave events keep
 * the hover flag. Each change only schedules a repaint, and paintEvent then asks backgroundColor
 * and foregroundColor again, so accent and scheme are read at paint time.
 */
#include "ui/pickers/IconPickerCell.h"

#include "ui/components/ComponentStyle.h"
#include "ui/pickers/IconGlyph.h"
#include "ui/tokens/ColorMath.h"
#include "ui/tokens/FocusRing.h"
#include "ui/tokens/Theme.h"

#include <QPainter>

namespace tessary {

IconPickerCell::IconPickerCell(IconItem item, bool isSelected, QWidget *parent)
    : QAbstractButton(parent)
    , m_item(std::move(item))
    , m_selected(isSelected)
{
    setFixedSize(side, side);
    // Tab reaches the cell, but a click does not move the focus to it.
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover);
    setToolTip(m_item.displayName());
    setAccessibleName(m_item.displayName());
    // The 8 matches the corner radius that paintEvent draws.
    new FocusRing(this, FocusRing::standard(8));
}

void IconPickerCell::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    update();
}

QColor IconPickerCell::backgroundColor() const
{
    const bool dark = ComponentStyle::scheme() == ColorScheme::dark;
    // Selection is tested before hover, so a chosen cell looks the same under the pointer.
    if (m_selected)
        return withOpacity(Theme::accent(), 0.15);
    if (m_hovering)
        return dark ? QColor::fromRgbF(1, 1, 1, 0.08f) : QColor::fromRgbF(0, 0, 0, 0.05f);
    return dark ? QColor::fromRgbF(1, 1, 1, 0.04f) : QColor::fromRgbF(0, 0, 0, 0.02f);
}

QColor IconPickerCell::foregroundColor() const
{
    if (m_selected)
        return Theme::accent();
    const bool dark = ComponentStyle::scheme() == ColorScheme::dark;
    // The neutral greys of hue 220°: 0.87 and 0.44 brightness.
    return dark ? colorFromHSB(220.0 / 360, 0.04, 0.87) : colorFromHSB(220.0 / 360, 0.04, 0.44);
}

void IconPickerCell::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect());
    painter.setPen(Qt::NoPen);
    painter.setBrush(backgroundColor());
    painter.drawRoundedRect(box, 8, 8);
    if (m_selected) {
        painter.setPen(QPen(withOpacity(Theme::accent(), 0.6), 1.5));
        painter.setBrush(Qt::NoBrush);
        // A pen is centred on its path, so insetting by half of 1.5 keeps the whole stroke inside
        // the cell; the radius shrinks with it, 8 - 0.75 = 7.25.
        painter.drawRoundedRect(box.adjusted(0.75, 0.75, -0.75, -0.75), 7.25, 7.25);
    }
    // The status dot is tested first, so it gets 6 whether or not it is an asset.
    const qreal size = m_item.name == IconItem::statusDot ? 6 : (m_item.isAsset ? 16 : 14);
    IconGlyph::paint(painter, box, m_item.name, foregroundColor(), size);
}

void IconPickerCell::enterEvent(QEnterEvent *event)
{
    QAbstractButton::enterEvent(event);
    m_hovering = true;
    update();
}

void IconPickerCell::leaveEvent(QEvent *event)
{
    QAbstractButton::leaveEvent(event);
    m_hovering = false;
    update();
}

} // namespace tessary
