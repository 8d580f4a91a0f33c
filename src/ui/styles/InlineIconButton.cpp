/*
 * Draws a square symbol button with two independent animations, one for hover and one for press.
 * Pointer, press and enabled changes all end in refresh(), which derives both targets from the
 * current flags; the drivers then repaint as their values move. chipColor and pressScale turn
 * those values into what paintEvent draws, and the press value also scales the focus ring.
 */
#include "ui/styles/InlineIconButton.h"

#include "ui/icons/IconRegistry.h"
#include "ui/icons/SymbolImage.h"
#include "ui/tokens/FocusRing.h"
#include "ui/tokens/Motion.h"
#include "ui/tokens/MotionDriver.h"
#include "ui/tokens/PlatformColors.h"
#include "ui/tokens/Theme.h"

#include <QEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace tessary {

InlineIconButton::InlineIconButton(const QString &symbol, qreal chipRadius, QWidget *parent)
    : QAbstractButton(parent)
    , m_symbol(symbol)
    , m_chipRadius(chipRadius)
    , m_hover(new MotionDriver(this, 0))
    , m_press(new MotionDriver(this, 0))
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_ring = new FocusRing(this, FocusRing::standard(chipRadius));
    connect(m_hover, &MotionDriver::valueChanged, this, qOverload<>(&QWidget::update));
    // The ring has to be given the new scale itself; repainting the button alone would leave it at
    // full size around a shrunken chip.
    connect(m_press, &MotionDriver::valueChanged, this, [this] {
        m_ring->setScale(pressScale());
        update();
    });
    connect(this, &QAbstractButton::pressed, this, &InlineIconButton::refresh);
    connect(this, &QAbstractButton::released, this, &InlineIconButton::refresh);
}

void InlineIconButton::setSymbol(const QString &symbol, qreal pixelSize)
{
    m_symbol = symbol;
    m_symbolPixelSize = pixelSize;
    // The symbol's size feeds sizeHint, so the layout must be told as well as the painting.
    updateGeometry();
    update();
}

void InlineIconButton::setSymbolColor(const DynamicColor &color)
{
    m_symbolColor = color;
    update();
}

void InlineIconButton::setChipPadding(qreal padding)
{
    m_chipPadding = padding;
    updateGeometry();
}

QColor InlineIconButton::chipColor() const
{
    // Only the alpha moves with the hover value: half way on dark it is 0.045 of white, and at 0
    // the chip is invisible.
    const bool dark = Theme::effectiveColorScheme() == ColorScheme::dark;
    // The chip reads the enabled flag at every draw: disabling a hovered icon hides it at once.
    const double shown = isEnabled() ? m_hover->value() : 0;
    return dark ? QColor::fromRgbF(1, 1, 1, float(0.09 * shown)) : QColor::fromRgbF(0, 0, 0, float(0.06 * shown));
}

qreal InlineIconButton::pressScale() const
{
    // Runs from 1 at rest to 0.92 fully pressed.
    return 1 - 0.08 * m_press->value();
}

void InlineIconButton::refresh()
{
    m_hover->animateTo(m_hovering ? 1 : 0, Motion::hover());
    // Tests the enabled flag too, so a button disabled while held down springs back.
    m_press->animateTo(isDown() && isEnabled() ? 1 : 0, Motion::press());
}

QSize InlineIconButton::sizeHint() const
{
    // Padding counts on both sides and the sum is rounded up so nothing is cut off: a symbol side
    // of 13.5 with padding 4 gives 21.5, hence 22.
    const int side = int(std::ceil(IconRegistry::sideForFontSize(m_symbolPixelSize) + 2 * m_chipPadding));
    return { side, side };
}

QSize InlineIconButton::minimumSizeHint() const
{
    return sizeHint();
}

void InlineIconButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF shape = rect();
    const qreal scale = pressScale();
    if (scale != 1) {
        // Moves the centre to the origin, scales and moves back, so chip and symbol shrink towards
        // the middle and not the top-left corner.
        painter.translate(shape.center());
        painter.scale(scale, scale);
        painter.translate(-shape.center());
    }
    const qreal radius = std::min(m_chipRadius, std::min(shape.width(), shape.height()) / 2);
    painter.setPen(Qt::NoPen);
    painter.setBrush(chipColor());
    painter.drawRoundedRect(shape, radius, radius);
    const ColorScheme scheme = Theme::effectiveColorScheme();
    QColor color = m_symbolColor ? m_symbolColor->resolved(scheme) : PlatformColors::secondaryLabel(scheme);
    // Being disabled overrides even a colour set through setSymbolColor.
    if (!isEnabled())
        color = PlatformColors::tertiaryLabel(scheme);
    const qreal side = IconRegistry::sideForFontSize(m_symbolPixelSize);
    // Rounding puts the symbol's corner on a whole unit: a side of 13 in a 22-wide button starts
    // at 5, not 4.5.
    SymbolImage::paint(painter,
        QRectF(std::round(shape.center().x() - side / 2), std::round(shape.center().y() - side / 2), side, side),
        m_symbol, color);
}

void InlineIconButton::enterEvent(QEnterEvent *event)
{
    QAbstractButton::enterEvent(event);
    // An icon that is disabled as the pointer arrives does not take the hover.
    m_hovering = isEnabled();
    refresh();
}

void InlineIconButton::leaveEvent(QEvent *event)
{
    QAbstractButton::leaveEvent(event);
    // Cleared whether or not the button is enabled, so a later re-enable does not bring back a
    // stale chip.
    m_hovering = false;
    refresh();
}

void InlineIconButton::changeEvent(QEvent *event)
{
    QAbstractButton::changeEvent(event);
    // m_hovering is left as it was: an icon disabled and enabled again under a resting pointer
    // shows its chip without a new enter event.
    if (event->type() == QEvent::EnabledChange)
        refresh();
}

} // namespace tessary
