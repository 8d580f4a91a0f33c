/*
 * Draws a push button from the metrics and looks its ButtonStyle supplies. Input, focus and font
 * events lead to refreshLook(), which compares the current state with the last one and sets up a
 * change from m_from to m_to. The motion driver runs from 0 to 1, and displayedLook() blends the
 * two looks at its value for painting and for the focus ring. At rest the driver stands at 1, so
 * m_to is what shows.
 */
#include "ui/styles/StyledButton.h"

#include "ui/styles/TessaryStyle.h"
#include "ui/tokens/FocusRing.h"
#include "ui/tokens/Motion.h"
#include "ui/tokens/MotionDriver.h"
#include "ui/tokens/Theme.h"

#include <QEnterEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace tessary {

namespace {

QPainterPath roundedShape(const QRectF &rect, qreal radius)
{
    // Limits the radius to half the shorter side: an infinite radius on an 80 by 28 shape becomes
    // 14, which makes a capsule.
    const qreal r = std::clamp(radius, 0.0, std::min(rect.width(), rect.height()) / 2);
    QPainterPath path;
    path.addRoundedRect(rect, r, r);
    return path;
}

} // namespace

StyledButton::StyledButton(const QString &text, std::shared_ptr<const ButtonStyle> style, QWidget *parent)
    : QPushButton(text, parent)
    , m_style(std::move(style))
    , m_progress(new MotionDriver(this, 1))
{
    setFocusPolicy(Qt::StrongFocus);
    // With auto default on, which a push button gets inside a QDialog, Return could click this
    // button without its being chosen as the default.
    setAutoDefault(false);
    setAttribute(Qt::WA_Hover);
    // The metrics must be read before the ring is made from them and before applyMetrics() uses
    // them.
    m_metrics = m_style->metrics();
    m_ring = new FocusRing(this, m_metrics.ring);
    connect(m_progress, &MotionDriver::valueChanged, this, [this] {
        // The ring may follow the animated scale, so it moves with every step of the blend, not
        // only at its end.
        syncRing();
        update();
    });
    connect(this, &QAbstractButton::pressed, this, &StyledButton::refreshLook);
    connect(this, &QAbstractButton::released, this, &StyledButton::refreshLook);
    applyMetrics();
    m_state = currentState();
    // Both ends are the same look, so the first paint shows the resting state without an
    // animation.
    m_from = m_to = m_style->look(m_state);
}

StyledButton::~StyledButton() = default;

void StyledButton::setButtonStyle(std::shared_ptr<const ButtonStyle> style)
{
    m_style = std::move(style);
    m_metrics = m_style->metrics();
    m_ring->setSpec(m_metrics.ring);
    applyMetrics();
    m_state = currentState();
    // A new style appears at once: the driver jumps to the end and both looks are replaced,
    // leaving nothing of the old style to blend from.
    m_progress->setValue(1);
    m_from = m_to = m_style->look(m_state);
    update();
}

void StyledButton::setSymbol(const QString &symbol, qreal pixelSize)
{
    m_symbol = symbol;
    m_symbolPixelSize = pixelSize;
    updateGeometry();
    update();
}

void StyledButton::applyMetrics()
{
    // A button whose look reaches past its layout box tells the style, which keeps the box.
    TessaryStyle::setLayoutInsets(this, m_metrics.layoutInsets);
    // QPushButton takes its layout item rectangle from the style on a style change, so one is
    // delivered by hand. The insets must already be stored, because TessaryStyle reads them during
    // this call.
    QEvent styleChange(QEvent::StyleChange);
    QPushButton::event(&styleChange);
    updateGeometry();
    syncRing();
}

ButtonState StyledButton::currentState() const
{
    ButtonState state;
    state.isEnabled = isEnabled();
    state.isHovering = m_hovering;
    state.isPressed = isDown();
    state.isFocused = hasFocus();
    state.colorScheme = Theme::effectiveColorScheme();
    return state;
}

ButtonLook StyledButton::displayedLook() const
{
    return ButtonLook::interpolated(m_from, m_to, m_progress->value());
}

// Moves the button to the look of its current state. It also runs at the start of each paint, so
// it must settle: a second call with nothing changed returns early without asking for another
// update.
void StyledButton::refreshLook()
{
    const ButtonState state = currentState();
    const ButtonLook target = m_style->look(state);
    if (state == m_state) {
        // Same state in a new appearance (theme, scheme, contrast): the views are drawn afresh.
        if (!(target == m_to)) {
            m_from = m_to = target;
            m_progress->setValue(1);
        }
        return;
    }
    const bool pressChanged = state.isPressed != m_state.isPressed;
    const bool schemeChanged = state.colorScheme != m_state.colorScheme;
    // Taken before m_to and the driver change, so a change that interrupts an animation starts
    // from the colours and scale on screen instead of jumping.
    m_from = displayedLook();
    m_to = target;
    m_state = state;
    // A new colour scheme is shown at once, even when hover or press changed in the same step.
    if (schemeChanged) {
        m_from = target;
        m_progress->setValue(1);
    } else if (pressChanged) {
        // A press or release takes the press timing, also when hover changed with it. Hover, focus
        // and enabled changes by themselves fall to the next branches.
        m_progress->setValue(0);
        m_progress->animateTo(1, Motion::press());
    } else if (m_metrics.animatesHover) {
        m_progress->setValue(0);
        m_progress->animateTo(1, Motion::hover());
    } else {
        // Without hover animation the new look replaces the old one in a single step.
        m_from = target;
        m_progress->setValue(1);
    }
    syncRing();
    update();
}

QRectF StyledButton::shapeRect() const
{
    const QMarginsF click = m_metrics.clickMargins;
    // The click margins are room around the drawn shape: a 100 by 40 button with margins of 6 on
    // all sides draws an 88 by 28 shape.
    return QRectF(rect()).adjusted(click.left(), click.top(), -click.right(), -click.bottom());
}

void StyledButton::syncRing()
{
    const QRectF shape = shapeRect();
    // The bleed widens the ring's outline to the left and right only; its height stays that of the
    // shape.
    m_ring->setOutline(shape.adjusted(-m_metrics.ringBleed, 0, m_metrics.ringBleed, 0));
    m_ring->setScale(m_metrics.ringFollowsScale ? displayedLook().scale : 1);
}

QFont StyledButton::labelFont() const
{
    QFont labelFont = font();
    if (m_metrics.fontPixelSize)
        labelFont.setPixelSize(int(std::lround(*m_metrics.fontPixelSize)));
    return labelFont;
}

ButtonLabel StyledButton::label() const
{
    return ButtonLabel { text(), m_symbol, m_symbolPixelSize, labelFont() };
}

QSize StyledButton::sizeHint() const
{
    const QSizeF label = this->label().size();
    QSizeF shape;
    if (m_metrics.fixedSide) {
        shape = QSizeF(*m_metrics.fixedSide, *m_metrics.fixedSide);
    } else {
        // The padding counts twice, and the minimum applies to the padded height. A 50 by 16 label
        // with padding 12 and 7 and a minimum of 28 gives 74 by 30; a 12 pixel high label would
        // give 26 and be raised to 28.
        shape = QSizeF(label.width() + 2 * m_metrics.horizontalPadding,
            std::max(label.height() + 2 * m_metrics.verticalPadding, m_metrics.minimumHeight));
    }
    const QMarginsF click = m_metrics.clickMargins;
    // Rounded up, so a fractional label width is not cut off by the integer size.
    return QSize(int(std::ceil(shape.width() + click.left() + click.right())),
        int(std::ceil(shape.height() + click.top() + click.bottom())));
}

QSize StyledButton::minimumSizeHint() const
{
    return sizeHint();
}

void StyledButton::paintEvent(QPaintEvent *)
{
    // Theme and contrast changes may reach the button as nothing more than a repaint, so the look
    // is checked again before it is drawn.
    refreshLook();
    const ButtonLook look = displayedLook();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF shape = shapeRect();
    if (look.scale != 1) {
        // Scaling works from the origin, so the shape's centre is moved there and back; the button
        // then shrinks evenly on all sides.
        const QPointF centre = shape.center();
        painter.translate(centre);
        painter.scale(look.scale, look.scale);
        painter.translate(-centre);
    }
    if (m_metrics.drawsShape) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(look.fill);
        painter.drawPath(roundedShape(shape, m_metrics.cornerRadius));
        if (look.border && look.border->alpha() > 0) {
            painter.setPen(QPen(*look.border, 1));
            painter.setBrush(Qt::NoBrush);
            // A one pixel pen straddles its path. Moving the path in by half a pixel keeps the
            // line inside the shape, and the radius shrinks by the same half, 8 to 7.5, to stay
            // concentric with the fill.
            painter.drawPath(roundedShape(shape.adjusted(0.5, 0.5, -0.5, -0.5), m_metrics.cornerRadius - 0.5));
        }
    }

    const QColor foreground = look.foreground.value_or(palette().color(QPalette::ButtonText));
    const QRectF content = m_metrics.fixedSide ? shape
                                               : shape.adjusted(m_metrics.horizontalPadding, m_metrics.verticalPadding,
                                                   -m_metrics.horizontalPadding, -m_metrics.verticalPadding);
    label().paint(painter, content, foreground);
}

void StyledButton::enterEvent(QEnterEvent *event)
{
    QPushButton::enterEvent(event);
    switch (m_metrics.hoverRule) {
    case HoverRule::pointerWhileEnabled:
        // The enabled state is read when the pointer enters and is not read again while it stays.
        m_hovering = isEnabled();
        break;
    case HoverRule::pointer:
        m_hovering = true;
        break;
    case HoverRule::none:
        m_hovering = false;
        break;
    }
    refreshLook();
}

void StyledButton::leaveEvent(QEvent *event)
{
    QPushButton::leaveEvent(event);
    m_hovering = false;
    refreshLook();
}

void StyledButton::changeEvent(QEvent *event)
{
    QPushButton::changeEvent(event);
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::FontChange)
        refreshLook();
    // The size hint is measured with the label font, so the layout has to ask for it again.
    if (event->type() == QEvent::FontChange)
        updateGeometry();
}

void StyledButton::focusInEvent(QFocusEvent *event)
{
    QPushButton::focusInEvent(event);
    refreshLook();
}

void StyledButton::focusOutEvent(QFocusEvent *event)
{
    QPushButton::focusOutEvent(event);
    refreshLook();
}

void StyledButton::resizeEvent(QResizeEvent *event)
{
    QPushButton::resizeEvent(event);
    syncRing();
}

bool StyledButton::hitButton(const QPoint &position) const
{
    // With click margins or no drawn shape, the whole widget takes clicks. Otherwise the rounded
    // corners do not: at radius 8 the centre of pixel (0, 0) lies about 10.6 from the corner's
    // centre, so a click there misses.
    if (!m_metrics.clickMargins.isNull() || !m_metrics.drawsShape)
        return rect().contains(position);
    return roundedShape(shapeRect(), m_metrics.cornerRadius).contains(QPointF(position) + QPointF(0.5, 0.5));
}

} // namespace tessary
