/*
 * Draws a checkable button as a sliding switch. The checked state lives in the base class; its
 * toggled signal sends m_knob towards 0 or 1, and the value changes repaint the widget, which
 * takes both knob position and track colour from that one number. trackRect is the geometry shared
 * by painting, hit testing and the focus ring, so the ring's outline is set again wherever the
 * track may have moved.
 */
#include "ui/styles/FlatSwitchToggle.h"

#include "ui/tokens/ColorMath.h"
#include "ui/tokens/FocusRing.h"
#include "ui/tokens/Motion.h"
#include "ui/tokens/MotionDriver.h"
#include "ui/tokens/PlatformColors.h"
#include "ui/tokens/Theme.h"

#include <QKeyEvent>
#include <QPainter>

namespace tessary {

namespace {

constexpr qreal labelSpacing = 8;

} // namespace

FlatSwitchToggle::Metrics FlatSwitchToggle::metricsFor(ControlSize size)
{
    // Sizes above small share one set of metrics. In all three sets the knob is 4 less than the
    // track height, which the 2-pixel margin in paintEvent relies on.
    switch (size) {
    case ControlSize::mini:
        return { 26, 15, 11 };
    case ControlSize::small:
        return { 32, 18, 14 };
    default:
        return { 38, 22, 18 };
    }
}

FlatSwitchToggle::FlatSwitchToggle(const QString &label, QWidget *parent)
    : QAbstractButton(parent)
    , m_knob(new MotionDriver(this, 0))
{
    setText(label);
    setAccessibleName(label);
    setCheckable(true);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Half the track height, 11 at regular size, makes the ring's corners follow the track's round
    // ends.
    m_ring = new FocusRing(this, FocusRing::standard(metricsFor(m_controlSize).trackHeight / 2));
    m_ring->setOutline(trackRect());
    connect(m_knob, &MotionDriver::valueChanged, this, qOverload<>(&QWidget::update));
    // A change from outside slides the knob with the same spring as a click.
    connect(
        this, &QAbstractButton::toggled, this, [this](bool on) { m_knob->animateTo(on ? 1 : 0, Motion::toggle()); });
}

void FlatSwitchToggle::setShowsLabel(bool shows)
{
    m_showsLabel = shows;
    updateGeometry();
    // updateGeometry only asks the layout for a new size. If a resize follows, resizeEvent sets
    // the outline again; this call covers the case where the size stays the same.
    m_ring->setOutline(trackRect());
    update();
}

void FlatSwitchToggle::setControlSize(ControlSize size)
{
    m_controlSize = size;
    m_ring->setSpec(FocusRing::standard(metricsFor(size).trackHeight / 2));
    updateGeometry();
    m_ring->setOutline(trackRect());
    update();
}

double FlatSwitchToggle::knobPosition() const
{
    return m_knob->value();
}

QRectF FlatSwitchToggle::trackRect() const
{
    const Metrics m = metricsFor(m_controlSize);
    // The track sits at the right edge, centred vertically, whatever the widget's width; the label
    // gets the room to its left.
    return QRectF(width() - m.trackWidth, (height() - m.trackHeight) / 2, m.trackWidth, m.trackHeight);
}

QSize FlatSwitchToggle::sizeHint() const
{
    const Metrics m = metricsFor(m_controlSize);
    qreal w = m.trackWidth;
    qreal h = m.trackHeight;
    if (m_showsLabel && !text().isEmpty()) {
        const QFontMetrics metrics(font());
        // A label 40 wide at regular size gives 38 + 40 + 8 = 86. paintEvent takes the same
        // spacing off again, so at this width the label fits.
        w += metrics.horizontalAdvance(text()) + labelSpacing;
        h = std::max<qreal>(h, metrics.height());
    }
    return QSize(int(std::ceil(w)), int(std::ceil(h)));
}

QSize FlatSwitchToggle::minimumSizeHint() const
{
    return sizeHint();
}

void FlatSwitchToggle::paintEvent(QPaintEvent *)
{
    const ColorScheme scheme = Theme::effectiveColorScheme();
    const Metrics m = metricsFor(m_controlSize);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_showsLabel && !text().isEmpty()) {
        painter.setPen(isEnabled() ? PlatformColors::primaryLabel(scheme) : PlatformColors::tertiaryLabel(scheme));
        const QRectF labelRect(0, 0, width() - m.trackWidth - labelSpacing, height());
        painter.drawText(labelRect, Qt::AlignLeft | Qt::AlignVCenter,
            fontMetrics().elidedText(text(), Qt::ElideRight, int(labelRect.width())));
    }
    const double on = knobPosition();
    const QColor off = scheme == ColorScheme::dark ? QColor::fromRgbF(1, 1, 1, 0.15f) : QColor::fromRgbF(0, 0, 0, 0.1f);
    // Set after the label is drawn, so the fading reaches only track and knob; a disabled label is
    // already dimmed by its colour.
    painter.setOpacity(isEnabled() ? 1.0 : 0.45);
    const QRectF track = trackRect();
    painter.setPen(Qt::NoPen);
    painter.setBrush(mixColor(off, Theme::accent(), on));
    painter.drawRoundedRect(track, m.trackHeight / 2, m.trackHeight / 2);
    // The 4 is a 2-pixel margin at both ends. At regular size the travel is 38 - 18 - 4 = 16, so
    // the knob's left edge runs from 2 to 18 and its right edge stops at 36 of 38.
    const qreal travel = m.trackWidth - m.knobDiameter - 4;
    const QRectF knob(track.left() + 2 + travel * on, track.top() + 2, m.knobDiameter, m.knobDiameter);
    painter.setBrush(QColor::fromRgbF(0, 0, 0, 0.1f));
    // A shadow one pixel lower and half a pixel larger all round, drawn first so that only its rim
    // shows past the knob.
    painter.drawEllipse(knob.translated(0, 1).adjusted(-0.5, -0.5, 0.5, 0.5));
    painter.setBrush(Qt::white);
    painter.drawEllipse(knob);
}

void FlatSwitchToggle::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Space) {
        // Flips on the key's way down; a disabled switch swallows Space without effect.
        if (isEnabled() && !event->isAutoRepeat())
            click();
        event->accept();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void FlatSwitchToggle::keyReleaseEvent(QKeyEvent *event)
{
    // The base class acts on Space at release, but keyPressEvent has already dealt with it, so the
    // release stops here.
    if (event->key() == Qt::Key_Space) {
        event->accept();
        return;
    }
    QAbstractButton::keyReleaseEvent(event);
}

bool FlatSwitchToggle::hitButton(const QPoint &position) const
{
    // A mouse position names a pixel's top-left corner; the half-pixel shift tests its centre.
    return trackRect().contains(QPointF(position) + QPointF(0.5, 0.5));
}

void FlatSwitchToggle::resizeEvent(QResizeEvent *event)
{
    QAbstractButton::resizeEvent(event);
    m_ring->setOutline(trackRect());
}

} // namespace tessary
