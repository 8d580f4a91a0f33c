/*
 * Draws a disc with a cross on it and picks both colours at paint time from the colour scheme and
 * the hover flag. Enter and leave events flip that flag and ask for a repaint; the fills, sizes
 * and optional glyph colours come from the Measures passed in, so a variant needs only other
 * measures. Clicks come from QAbstractButton.
 */
#include "ui/overlays/RoundCloseButton.h"

#include "ui/components/ComponentStyle.h"
#include "ui/icons/SymbolImage.h"
#include "ui/tokens/FocusRing.h"

#include <QPainter>

namespace tessary {

RoundCloseButton::RoundCloseButton(const Measures &measures, const QString &accessibleLabel, QWidget *parent)
    : QAbstractButton(parent)
    , m_measures(measures)
{
    setFixedSize(sizeHint());
    setCursor(Qt::ArrowCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(accessibleLabel);
    setToolTip(QString());
    // Half the side as the radius makes the ring follow the disc.
    FocusRing::Spec ring = FocusRing::standard(measures.side / 2);
    ring.isCapsule = true;
    new FocusRing(this, ring);
}

QColor RoundCloseButton::discColor() const
{
    const bool dark = ComponentStyle::scheme() == ColorScheme::dark;
    if (m_hovering)
        return dark ? m_measures.hoverDark : m_measures.hoverLight;
    return dark ? m_measures.restingDark : m_measures.restingLight;
}

// A fixed glyph colour for the current scheme wins and ignores hover; without one the label
// colours apply, so the cross then changes under the pointer.
QColor RoundCloseButton::glyphColor() const
{
    const bool dark = ComponentStyle::scheme() == ColorScheme::dark;
    if (const std::optional<QColor> fixed = dark ? m_measures.glyphDark : m_measures.glyphLight)
        return *fixed;
    return m_hovering ? ComponentStyle::primary() : ComponentStyle::secondary();
}

QSize RoundCloseButton::sizeHint() const
{
    // Rounded up so that a fractional side is not clipped: 20.5 gives a 21 pixel widget.
    return { qCeil(m_measures.side), qCeil(m_measures.side) };
}

void RoundCloseButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(discColor());
    painter.drawEllipse(QRectF(0, 0, m_measures.side, m_measures.side));
    const qreal glyph = m_measures.glyphPixelSize;
    // Centres the glyph box in the disc: side 24 with glyph 10 leaves 7 on each side.
    const QRectF box((m_measures.side - glyph) / 2, (m_measures.side - glyph) / 2, glyph, glyph);
    SymbolImage::paint(painter, box, QStringLiteral("xmark"), glyphColor());
}

void RoundCloseButton::enterEvent(QEnterEvent *event)
{
    m_hovering = true;
    update();
    QAbstractButton::enterEvent(event);
}

void RoundCloseButton::leaveEvent(QEvent *event)
{
    m_hovering = false;
    update();
    QAbstractButton::leaveEvent(event);
}

} // namespace tessary
