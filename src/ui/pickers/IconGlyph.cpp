/*
 * Draws an icon name centred in a box, choosing between a dot, a lettermark, artwork and a symbol.
 * The static paint does all the work, so other widgets can draw a glyph without creating a child
 * widget; the widget here only stores the arguments and passes them on.
 */
#include "ui/pickers/IconGlyph.h"

#include "ui/components/ComponentStyle.h"
#include "ui/icons/IconRegistry.h"
#include "ui/icons/SymbolImage.h"
#include "ui/pickers/IconItem.h"

#include <QPainter>

#include <cmath>

namespace tessary {

IconGlyph::IconGlyph(const QString &name, const QColor &color, qreal size, QWidget *parent)
    : QWidget(parent)
    , m_name(name)
    , m_color(color)
    , m_size(size)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void IconGlyph::setName(const QString &name)
{
    // The size hint depends on m_size alone, so a new name needs a repaint but no new layout.
    m_name = name;
    update();
}

void IconGlyph::setColor(const QColor &color)
{
    m_color = color;
    update();
}

QSize IconGlyph::sizeHint() const
{
    // Rounded up so that a fractional size still fits: 14.5 gives a 15 by 15 widget.
    const int side = int(std::ceil(m_size));
    return QSize(side, side);
}

bool IconGlyph::drawsLettermark(const QString &name)
{
    return name.startsWith(QLatin1String("icon-")) && !IconRegistry::shared().contains(name);
}

void IconGlyph::paint(QPainter &painter, const QRectF &box, const QString &name, const QColor &color, qreal size)
{
    const QPointF centre = box.center();
    // The dot has a fixed radius of 3 and ignores size. This branch leaves the painter's pen and
    // brush changed, whereas the lettermark saves and restores its state.
    if (name == IconItem::statusDot) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawEllipse(centre, 3, 3);
        return;
    }
    if (drawsLettermark(name)) {
        // No artwork ships for this name: its initials in a rounded square, so it stays recognisable.
        const QRectF square(centre.x() - size / 2, centre.y() - size / 2, size, size);
        // The first letters of at most two words: "icon-sublime-text" becomes "sublime text" and
        // then "ST", and "icon-zed" gives "Z".
        const QStringList words = IconItem::named(name).searchName().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        QString letters;
        for (const QString &word : words.mid(0, 2))
            letters += word.left(1).toUpper();
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(color, std::max(1.0, size / 12)));
        painter.setBrush(Qt::NoBrush);
        // Half the pen width, which keeps the whole stroke inside the square: at size 24 the pen
        // is 2 wide and the inset 1.
        const qreal inset = std::max(0.5, size / 24);
        painter.drawRoundedRect(square.adjusted(inset, inset, -inset, -inset), size / 4, size / 4);
        painter.setFont(ComponentStyle::font(std::max(5.0, size * (letters.size() > 1 ? 0.42 : 0.55)), QFont::Bold));
        painter.setPen(color);
        painter.drawText(square, Qt::AlignCenter, letters);
        painter.restore();
        return;
    }
    // Artwork fills size directly, while for a symbol size is a font size that the registry
    // converts to a side length.
    const qreal side = name.startsWith(QLatin1String("icon-")) ? size : IconRegistry::sideForFontSize(size);
    SymbolImage::paint(painter, QRectF(centre.x() - side / 2, centre.y() - side / 2, side, side), name, color);
}

void IconGlyph::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paint(painter, QRectF(rect()), m_name, m_color, m_size);
}

} // namespace tessary
