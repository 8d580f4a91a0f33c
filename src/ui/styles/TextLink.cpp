/*
 * Draws a text link with a dotted underline and an optional symbol that fades in on hover. One
 * motion driver, going from 0 at rest to 1 under the pointer, sets the text colour, the underline
 * colour and the symbol's opacity, and each step repaints the link. Room for the symbol and the
 * underline is part of the size at all times, so hovering never moves the layout. The title is
 * elided to the width that is left.
 */
#include "ui/styles/TextLink.h"

#include "ui/icons/IconRegistry.h"
#include "ui/icons/SymbolImage.h"
#include "ui/styles/DottedRule.h"
#include "ui/styles/LinkCursorModifier.h"
#include "ui/tokens/ColorMath.h"
#include "ui/tokens/FocusRing.h"
#include "ui/tokens/Motion.h"
#include "ui/tokens/MotionDriver.h"
#include "ui/tokens/PlatformColors.h"
#include "ui/tokens/Theme.h"

#include <QPainter>

#include <cmath>

namespace tessary {

namespace {

constexpr qreal symbolSpacing = 4;
constexpr qreal symbolFontSize = 10;
// The underline sits below the text's box; the link keeps room for it.
constexpr qreal underlineRoom = 3;

} // namespace

TextLink::TextLink(const QString &title, QWidget *parent)
    : QAbstractButton(parent)
    , m_hover(new MotionDriver(this, 0))
{
    setText(title);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    // FocusablePlainButtonStyle with radius 6, outset 4 and no bleed.
    FocusRing::Spec ring = FocusRing::standard(6);
    ring.padding = -4;
    m_ring = new FocusRing(this, ring);
    LinkCursorModifier::apply(this);
    connect(m_hover, &MotionDriver::valueChanged, this, qOverload<>(&QWidget::update));
}

void TextLink::setTitleFont(const std::optional<QFont> &font)
{
    m_font = font;
    updateGeometry();
    update();
}

void TextLink::setTruncationMode(Qt::TextElideMode mode)
{
    m_truncation = mode;
    // Eliding changes what is drawn but not the size hints, so a repaint is enough.
    update();
}

void TextLink::setHoverSymbol(const QString &symbol)
{
    m_hoverSymbol = symbol;
    updateGeometry();
    update();
}

QFont TextLink::titleFont() const
{
    return m_font.value_or(font());
}

qreal TextLink::symbolRoom() const
{
    // Counted even while the symbol is invisible; otherwise the title would be elided differently
    // once the symbol appeared.
    return m_hoverSymbol.isEmpty() ? 0 : symbolSpacing + IconRegistry::sideForFontSize(symbolFontSize);
}

QColor TextLink::foregroundColor() const
{
    const QColor rest = withOpacity(PlatformColors::primaryLabel(Theme::effectiveColorScheme()), 0.55);
    return mixColor(rest, Theme::accent(), m_hover->value());
}

QColor TextLink::underlineColor() const
{
    const QColor rest = withOpacity(PlatformColors::primaryLabel(Theme::effectiveColorScheme()), 0.18);
    return mixColor(rest, withOpacity(Theme::accent(), 0.7), m_hover->value());
}

QRectF TextLink::titleRect() const
{
    const QFontMetricsF metrics(titleFont());
    // Kept at zero or more, for a link narrower than the symbol's room.
    const qreal available = std::max(0.0, width() - symbolRoom());
    const qreal textWidth = std::min(available, metrics.horizontalAdvance(shownTitle()));
    // The title is centred in the height above the underline's room: in a 22 pixel high link with
    // 15 pixel text it starts at (22 - 3 - 15) / 2 = 2. Its width is that of the shown text, so
    // the underline and symbol end where the text does.
    return QRectF(0, (height() - underlineRoom - metrics.height()) / 2, textWidth, metrics.height());
}

QString TextLink::shownTitle() const
{
    const QFontMetricsF metrics(titleFont());
    return metrics.elidedText(text(), m_truncation, std::max(0.0, width() - symbolRoom()));
}

QSize TextLink::sizeHint() const
{
    const QFontMetricsF metrics(titleFont());
    // Measures the full title, not the shown one, which depends on the current width and would
    // keep a shortened link short.
    return QSize(int(std::ceil(metrics.horizontalAdvance(text()) + symbolRoom())),
        int(std::ceil(metrics.height() + underlineRoom)));
}

QSize TextLink::minimumSizeHint() const
{
    const QFontMetricsF metrics(titleFont());
    // The link may shrink to the width of three ellipses plus the symbol's room; the height does
    // not shrink.
    return QSize(
        int(std::ceil(metrics.horizontalAdvance(QStringLiteral("…")) * 3 + symbolRoom())), sizeHint().height());
}

void TextLink::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF title = titleRect();
    const QColor foreground = foregroundColor();
    painter.setFont(titleFont());
    painter.setPen(foreground);
    painter.drawText(title, Qt::AlignLeft | Qt::AlignVCenter, shownTitle());

    // One pixel high at the title's bottom edge, then 2.5 down; crisp on the pixel grid.
    const qreal y = std::floor(title.bottom() + 2.5) + 0.5;
    // Antialiasing would smear the dots over neighbouring pixels. With 15 pixel text in an 18
    // pixel high link the title ends at 15, so y is 17.5 and the dots fill row 17, the last one.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(DottedRule::pen(underlineColor()));
    painter.drawPath(DottedRule::path(QRectF(title.left(), y - 0.5, title.width(), 1)));
    painter.setRenderHint(QPainter::Antialiasing);

    // Skipped at rest, when the symbol would be fully transparent.
    if (!m_hoverSymbol.isEmpty() && m_hover->value() > 0) {
        const qreal side = IconRegistry::sideForFontSize(symbolFontSize);
        // The opacity stays set on the painter, so anything drawn after the symbol would fade too.
        painter.setOpacity(m_hover->value());
        SymbolImage::paint(painter,
            QRectF(std::round(title.right() + symbolSpacing), std::round(title.center().y() - side / 2), side, side),
            m_hoverSymbol, foreground);
    }
}

void TextLink::enterEvent(QEnterEvent *event)
{
    QAbstractButton::enterEvent(event);
    m_hovering = true;
    // The driver is given a target, not a start, and leaving sends the same driver back towards 0.
    m_hover->animateTo(1, Motion::hover());
}

void TextLink::leaveEvent(QEvent *event)
{
    QAbstractButton::leaveEvent(event);
    m_hovering = false;
    m_hover->animateTo(0, Motion::hover());
}

} // namespace tessary
