/*
 * Runs a button whose gradient border turns while the user is engaged with it. Hover, focus and
 * the menu property all lead to engagementChanged, which acts only when their combined state
 * flips. Starting arms m_wait, its timeout calls turnOnce, and each finished turn calls turnOnce
 * again while m_turning holds. Stopping only clears that flag and the timer, so a running turn
 * completes. The press scale has its own driver, m_press, which the painting and the focus ring
 * both follow.
 */
#include "ui/styles/AnimatedGradientBorderButton.h"

#include "ui/menus/FloatingMenuActiveKey.h"
#include "ui/tokens/AccessibilitySettings.h"
#include "ui/tokens/FocusRing.h"
#include "ui/tokens/Motion.h"
#include "ui/tokens/MotionDriver.h"
#include "ui/tokens/PlatformColors.h"
#include "ui/tokens/Theme.h"

#include <QConicalGradient>
#include <QDynamicPropertyChangeEvent>
#include <QPainter>
#include <QTimer>

#include <cmath>

namespace tessary {

namespace {

constexpr qreal radius = 8;
constexpr qreal borderWidth = 1.5;

} // namespace

// The values are font size, horizontal padding, vertical padding and minimum height. The regular
// row has no minimum, so its content and padding alone set the height.
AnimatedGradientBorderButton::SizeRow AnimatedGradientBorderButton::rowFor(Size size)
{
    switch (size) {
    case Size::regular:
        return { 13, 14, 8, 0 };
    case Size::compact:
        return { 13, 10, 7, 28 };
    case Size::mini:
        break;
    }
    return { 12, 8, 5, 24 };
}

AnimatedGradientBorderButton::AnimatedGradientBorderButton(const QString &text, Size size, QWidget *parent)
    : QPushButton(text, parent)
    , m_size(size)
    , m_wait(new QTimer(this))
    , m_rotation(new MotionDriver(this, 0))
    , m_press(new MotionDriver(this, 0))
{
    setFocusPolicy(Qt::StrongFocus);
    // A push button inside a QDialog is auto-default unless told otherwise, and Enter could then
    // trigger it.
    setAutoDefault(false);
    setAttribute(Qt::WA_Hover);
    // The button keeps its ideal size: it neither stretches nor shrinks below its content.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_ring = new FocusRing(this, FocusRing::standard(radius));
    m_wait->setSingleShot(true);
    m_wait->setInterval(500);
    connect(m_wait, &QTimer::timeout, this, &AnimatedGradientBorderButton::turnOnce);
    connect(m_rotation, &MotionDriver::valueChanged, this, qOverload<>(&QWidget::update));
    connect(m_rotation, &MotionDriver::finished, this, [this] {
        // One turn after another with no pause; a still frame (animations off) does not turn at all.
        if (m_turning && MotionDriver::animationsEnabled())
            turnOnce();
    });
    connect(m_press, &MotionDriver::valueChanged, this, [this] {
        // This must stay the same formula as the scale in paintEvent, or the ring would part from
        // the shape; fully pressed, both are at 0.98.
        m_ring->setScale(1 - 0.02 * m_press->value());
        update();
    });
    // isDown is read when the signal arrives, so one handler serves both directions. Qt also emits
    // released when a held pointer is dragged off the button, which lets the scale recover.
    const auto pressChanged = [this] { m_press->animateTo(isDown() ? 1 : 0, Motion::press()); };
    connect(this, &QAbstractButton::pressed, this, pressChanged);
    connect(this, &QAbstractButton::released, this, pressChanged);
}

void AnimatedGradientBorderButton::setSymbol(const QString &symbol)
{
    m_symbol = symbol;
    updateGeometry();
    update();
}

ButtonLabel AnimatedGradientBorderButton::label() const
{
    // Starts from the widget's own font and overrides only the pixel size, so family and weight
    // carry over.
    QFont labelFont = font();
    const SizeRow row = rowFor(m_size);
    labelFont.setPixelSize(int(row.fontPixelSize));
    return ButtonLabel { text(), m_symbol, row.fontPixelSize, labelFont };
}

bool AnimatedGradientBorderButton::isEngaged() const
{
    return m_hovering || hasFocus() || FloatingMenuActiveKey::isActive(this);
}

bool AnimatedGradientBorderButton::isTurning() const
{
    return m_turning;
}

double AnimatedGradientBorderButton::rotation() const
{
    return m_rotation->value();
}

double AnimatedGradientBorderButton::targetRotation() const
{
    return m_rotation->target();
}

QSize AnimatedGradientBorderButton::sizeHint() const
{
    const SizeRow row = rowFor(m_size);
    const QSizeF content = label().size();
    const qreal w = content.width() + 2 * row.horizontalPadding;
    // For the compact row, content 16 high needs 16 + 2 * 7 = 30 and exceeds the minimum of 28;
    // content 12 high would need 26 and gets 28. Rounding up afterwards keeps fractional text
    // widths from being cut.
    const qreal h = std::max(content.height() + 2 * row.verticalPadding, row.minimumHeight);
    return QSize(int(std::ceil(w)), int(std::ceil(h)));
}

QSize AnimatedGradientBorderButton::minimumSizeHint() const
{
    return sizeHint();
}

void AnimatedGradientBorderButton::paintEvent(QPaintEvent *)
{
    const ColorScheme scheme = Theme::effectiveColorScheme();
    const bool dark = scheme == ColorScheme::dark;
    const bool focused = hasFocus();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF shape = rect();
    const qreal scale = 1 - 0.02 * m_press->value();
    // Moving the centre to the origin, scaling and moving back shrinks the button about its centre
    // rather than its top left corner.
    painter.translate(shape.center());
    painter.scale(scale, scale);
    painter.translate(-shape.center());

    QColor fill = PlatformColors::primaryLabel(scheme);
    // The factor multiplies the label colour's own alpha instead of replacing it, so a translucent
    // label colour gives a still fainter fill.
    fill.setAlphaF(float(fill.alphaF() * (focused ? (dark ? 0.08 : 0.05) : (dark ? 0.05 : 0.03))));
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(shape, radius, radius);

    // Qt's conical gradient runs counter-clockwise from 3 o'clock; the border's runs clockwise from
    // the trailing side, so the angle is negated and the stops mirrored.
    const QColor accent = Theme::accent();
    // The rotation keeps growing over many turns, so only the part within one turn is used: 725
    // becomes an angle of -5.
    QConicalGradient gradient(shape.center(), -std::fmod(rotation(), 360.0));
    const QColor stops[] = { accent, PlatformColors::systemPink().resolved(scheme),
        PlatformColors::systemPurple().resolved(scheme), PlatformColors::systemIndigo().resolved(scheme), accent };
    // The stops land at 1, 0.75, 0.5, 0.25 and 0. Accent sits at both ends, so the gradient closes
    // without a visible seam.
    for (int i = 0; i < 5; ++i)
        gradient.setColorAt(1.0 - i / 4.0, stops[i]);
    painter.setOpacity(focused ? 0.9 : 0.6);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QBrush(gradient), borderWidth));
    // Half the pen width keeps the stroke inside the widget, and taking it off the radius keeps
    // the border parallel to the fill's edge.
    const qreal inset = borderWidth / 2;
    painter.drawRoundedRect(shape.adjusted(inset, inset, -inset, -inset), radius - inset, radius - inset);
    // The border's opacity must not carry over to the label.
    painter.setOpacity(1);

    const SizeRow row = rowFor(m_size);
    // Only the horizontal padding is taken off, because the label centres itself vertically in the
    // full height.
    const QRectF content = shape.adjusted(row.horizontalPadding, 0, -row.horizontalPadding, 0);
    QColor foreground = PlatformColors::primaryLabel(scheme);
    if (!isEnabled())
        foreground = PlatformColors::tertiaryLabel(scheme);
    label().paint(painter, content, foreground);
}

bool AnimatedGradientBorderButton::event(QEvent *event)
{
    // Qt sends this event after the property has changed, so isEngaged can be asked at once. The
    // event still goes on to the base class.
    if (event->type() == QEvent::DynamicPropertyChange
        && static_cast<QDynamicPropertyChangeEvent *>(event)->propertyName() == FloatingMenuActiveKey::propertyName)
        engagementChanged();
    return QPushButton::event(event);
}

void AnimatedGradientBorderButton::enterEvent(QEnterEvent *event)
{
    QPushButton::enterEvent(event);
    // A disabled button tracks the pointer (and turns) like an enabled one.
    m_hovering = true;
    engagementChanged();
}

void AnimatedGradientBorderButton::leaveEvent(QEvent *event)
{
    QPushButton::leaveEvent(event);
    m_hovering = false;
    engagementChanged();
}

void AnimatedGradientBorderButton::focusInEvent(QFocusEvent *event)
{
    QPushButton::focusInEvent(event);
    engagementChanged();
    update();
}

void AnimatedGradientBorderButton::focusOutEvent(QFocusEvent *event)
{
    QPushButton::focusOutEvent(event);
    engagementChanged();
    update();
}

void AnimatedGradientBorderButton::hideEvent(QHideEvent *event)
{
    // Hiding ends the chain of turns, so no new turn starts from the timer or from the end of the
    // current one.
    QPushButton::hideEvent(event);
    stopTurning();
}

void AnimatedGradientBorderButton::engagementChanged()
{
    const bool engaged = isEngaged();
    // Gaining focus while already hovered changes nothing, so the wait is not restarted. Likewise,
    // the pointer leaving a focused button does not stop the turning.
    if (engaged == m_engaged)
        return;
    m_engaged = engaged;
    if (engaged)
        startTurning();
    else
        stopTurning();
}

void AnimatedGradientBorderButton::startTurning()
{
    m_wait->stop();
    m_turning = false;
    // With reduced motion m_turning stays false, so neither the timer nor a finished turn starts
    // another.
    if (AccessibilitySettings::reduceMotion())
        return;
    m_turning = true;
    m_wait->start();
}

void AnimatedGradientBorderButton::stopTurning()
{
    // The turn under way runs to its end; only the next one is called off.
    m_wait->stop();
    m_turning = false;
}

void AnimatedGradientBorderButton::turnOnce()
{
    if (!m_turning)
        return;
    // Adding to the target rather than to the current value keeps every goal a whole number of
    // turns: 0, 360, 720. The linear curve gives successive turns the same speed, with no slowing
    // at the joins.
    m_rotation->animateTo(m_rotation->target() + 360, MotionCurve::linear(3));
}

} // namespace tessary
