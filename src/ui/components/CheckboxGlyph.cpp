/*
 * Paints a checkbox square by hand: filled with a check mark when on, a thin outline when off. It
 * ignores mouse and focus, so its state changes only through setOn, which repaints when the value
 * differs.
 */
#include "ui/components/CheckboxGlyph.h"

#include "ui/components/ComponentStyle.h"
#include "ui/icons/SymbolImage.h"
#include "ui/tokens/Theme.h"

#include <QPainter>

namespace tessary {

CheckboxGlyph::CheckboxGlyph(bool isOn, qreal size, QWidget *parent)
    : QWidget(parent)
    , m_isOn(isOn)
    , m_size(size)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(sizeHint());
}

void CheckboxGlyph::setOn(bool on)
{
    if (m_isOn == on)
        return;
    m_isOn = on;
    update();
}

// Rounds up so that a fractional side is not cut: 13.5 gets a 14-pixel widget, and painting
// centres the true square in it.
QSize CheckboxGlyph::sizeHint() const
{
    return { qCeil(m_size), qCeil(m_size) };
}

void CheckboxGlyph::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(isEnabled() ? 1.0 : 0.45);
    const QRectF square((width() - m_size) / 2, (height() - m_size) / 2, m_size, m_size);
    if (m_isOn) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Theme::accent());
        painter.drawRoundedRect(square, 4, 4);
        // One larger than checkmarkSize, so 8 or 9.
        const qreal mark = checkmarkSize(m_size) + 1;
        SymbolImage::paint(painter, QRectF(square.center() - QPointF(mark / 2, mark / 2), QSizeF(mark, mark)),
            QStringLiteral("checkmark"), Theme::onAccent());
        return;
    }
    // The stroke lies inside the square.
    painter.setPen(QPen(ComponentStyle::withAlpha(ComponentStyle::secondary(), 0.7), 1.25));
    painter.setBrush(Qt::NoBrush);
    // Qt centres the 1.25 pen on the path, hence the inset of half that, 0.625, and the slightly
    // smaller radius.
    painter.drawRoundedRect(square.adjusted(0.625, 0.625, -0.625, -0.625), 3.4, 3.4);
}

} // namespace tessary
