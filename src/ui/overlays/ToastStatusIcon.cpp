/*
 * Paints a toast's round status mark, picking the fill anew on each paint so that it follows the
 * current theme.
 */
#include "ui/overlays/ToastStatusIcon.h"

#include "ui/icons/SymbolImage.h"
#include "ui/tokens/StatusTones.h"

#include <QPainter>

namespace tessary {

ToastStatusIcon::ToastStatusIcon(const QString &glyph, const DynamicColor &color, qreal size, QWidget *parent)
    : QWidget(parent)
    , m_glyph(glyph)
    , m_color(color)
    , m_size(size)
{
    setFixedSize(sizeHint());
}

// Tries the theme's own status colour first, then a tint matched on the colour's dark-appearance
// hue, saturation and brightness. A colour without such values, or with no match, is used as
// given.
QColor ToastStatusIcon::discColor() const
{
    const std::optional<Theme::Hsba> dark = Theme::darkAppearanceHSB(m_color);
    if (!dark)
        return m_color.resolved();
    if (const std::optional<DynamicColor> themed = Theme::themedStatusColor(m_color))
        return themed->resolved();
    if (const std::optional<DynamicColor> tint
        = Theme::statusTintMatching(dark->hsb.hue, dark->hsb.saturation, dark->hsb.brightness))
        return tint->resolved();
    return m_color.resolved();
}

QSize ToastStatusIcon::sizeHint() const
{
    // Rounded up so a fractional disc is not cut off: 16.5 takes a 17-point widget.
    return { qCeil(m_size), qCeil(m_size) };
}

void ToastStatusIcon::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(discColor());
    painter.drawEllipse(QRectF(0, 0, m_size, m_size));
    // Half the disc, as a bold glyph would take; the outline symbols need a little more to read.
    const qreal glyph = m_size * 0.6;
    // Centres the glyph: a disc of 20 has a 12-point box starting at 4.
    const QRectF box((m_size - glyph) / 2, (m_size - glyph) / 2, glyph, glyph);
    SymbolImage::paint(painter, box, m_glyph, Qt::white);
}

} // namespace tessary
