/*
 * Shows a focus ring through an overlay widget that is a sibling of the control. Events filtered
 * from the control and the service's visibility signal end in refresh, which either hides the
 * overlay or places and shows it, building a new one when needed. Registration with the service
 * runs before that refresh, and the service uses it to decide whether Return may press the
 * control. The overlay reads outline, scale and spec from its FocusRing at paint time, so it must
 * not outlive the ring.
 */
#include "ui/tokens/FocusRing.h"

#include "ui/tokens/FocusVisibilityService.h"
#include "ui/tokens/Theme.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace tessary {

// Draws one control's ring above it, in the control's parent, so the ring may reach past the
// control's edge. It takes no input.
class FocusRingOverlay : public QWidget
{
public:
    FocusRingOverlay(FocusRing &ring, QWidget *host)
        : QWidget(host)
        , m_ring(ring)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setAttribute(Qt::WA_TranslucentBackground);
        setFocusPolicy(Qt::NoFocus);
        hide();
    }

    void follow(QWidget *control)
    {
        // Rounds up and adds a spare pixel for antialiased edges. A reach of 2 gives a margin of
        // 3, so a 100×30 control gets a 106×36 overlay.
        const int reach = int(std::ceil(m_ring.reach())) + 1;
        const QRect controlRect(control->mapTo(parentWidget(), QPoint(0, 0)), control->size());
        setGeometry(controlRect.adjusted(-reach, -reach, reach, reach));
        // Shifts the outline from the control's coordinates into the overlay's, whose origin lies
        // up and to the left by the margin.
        m_offset = QPointF(reach, reach);
        raise();
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QRectF outline = m_ring.outline().translated(m_offset);
        const qreal scale = m_ring.scale();
        // Scales about the centre: at 0.9 an outline 100 wide becomes 90, moving in 5 on each
        // side. Line width, band width and corner radius keep their size.
        if (scale != 1) {
            const QPointF centre = outline.center();
            outline = QRectF(centre.x() - outline.width() * scale / 2, centre.y() - outline.height() * scale / 2,
                outline.width() * scale, outline.height() * scale);
        }
        QColor color = m_ring.spec().color;
        // The accent is looked up on each paint, so a repaint picks up a changed accent without a
        // new spec.
        if (color.alpha() == 0)
            color = Theme::accent();
        FocusRing::paint(painter, outline, m_ring.spec(), color);
    }

private:
    FocusRing &m_ring;
    QPointF m_offset;
};

FocusRing::Spec FocusRing::standard(qreal cornerRadius)
{
    Spec spec;
    spec.cornerRadius = cornerRadius;
    return spec;
}

FocusRing::FocusRing(QWidget *control, const Spec &spec)
    : QObject(control)
    , m_control(control)
    , m_spec(spec)
    , m_controlId(QUuid::createUuid())
{
    // The service reads this property from the focus widget to find its id in the set of
    // registered controls.
    control->setProperty(FocusVisibilityService::controlIdProperty, m_controlId);
    control->installEventFilter(this);
    if (FocusVisibilityService::isAvailable())
        connect(&FocusVisibilityService::shared(), &FocusVisibilityService::showsFocusRingsChanged, this,
            &FocusRing::refresh);
    // A control that is already visible sends no Show event now, so the work of that event is done
    // here.
    if (control->isVisible()) {
        if (FocusVisibilityService::isAvailable())
            FocusVisibilityService::shared().installEventMonitor();
        applyRegistration();
    }
    refresh();
}

FocusRing::~FocusRing()
{
    unregister();
    // The overlay belongs to the control's parent, not to this object, so it would stay behind
    // with a dangling reference. If the parent has already deleted it, the QPointer is null and
    // the delete does nothing.
    delete m_overlay;
}

void FocusRing::setSpec(const Spec &spec)
{
    m_spec = spec;
    refresh();
}

void FocusRing::setOutline(const QRectF &outline)
{
    m_outline = outline;
    if (m_overlay)
        m_overlay->update();
}

QRectF FocusRing::outline() const
{
    if (m_outline)
        return *m_outline;
    return m_control ? QRectF(m_control->rect()) : QRectF();
}

void FocusRing::setScale(qreal scale)
{
    if (scale == m_scale)
        return;
    m_scale = scale;
    if (m_overlay && m_overlay->isVisible())
        m_overlay->update();
}

bool FocusRing::isFocused() const
{
    return m_control && m_control->hasFocus();
}

bool FocusRing::isShown() const
{
    if (!m_control || !isFocused() || !m_control->isEnabled())
        return false;
    // This case needs no service, so such a ring shows even when none is installed.
    if (m_spec.showsOnPointerFocus)
        return true;
    return FocusVisibilityService::isAvailable() && FocusVisibilityService::shared().showsFocusRings();
}

qreal FocusRing::reach() const
{
    const QRectF control = m_control ? QRectF(m_control->rect()) : QRectF();
    const QRectF ring = outline().adjusted(m_spec.padding - m_spec.bandWidth, m_spec.padding - m_spec.bandWidth,
        m_spec.bandWidth - m_spec.padding, m_spec.bandWidth - m_spec.padding);
    // Takes the largest overhang of the four sides, never below zero. With the default outline and
    // a band of 2, padding 0 gives 2, while padding 4 gives 0 because the band ends inside the
    // control.
    return std::max({ 0.0, control.left() - ring.left(), control.top() - ring.top(), ring.right() - control.right(),
        ring.bottom() - control.bottom() });
}

void FocusRing::paint(QPainter &painter, const QRectF &outline, const Spec &spec, const QColor &color)
{
    const qreal base = spec.cornerRadius.value_or(6);
    const qreal radius = std::max(base - spec.padding, 1.0);
    const auto strokeBorder = [&](const QRectF &bounds, qreal corner, qreal width, const QColor &strokeColor) {
        // A stroke inside its bounds: the pen runs half its width in from the edge.
        const QRectF path = bounds.adjusted(width / 2, width / 2, -width / 2, -width / 2);
        // Besides skipping outlines too small to stroke, this keeps the upper bound of the clamp
        // below from going under its lower bound of 0.
        if (path.width() <= 0 || path.height() <= 0)
            return;
        // The radius is that of the pen's centre line, half a width less than the outer corner:
        // corner 8 with width 2 gives 7. It is capped at half the shorter side, which is also the
        // capsule's radius.
        const qreal pathCorner = spec.isCapsule
            ? std::min(path.width(), path.height()) / 2
            : std::clamp(corner - width / 2, 0.0, std::min(path.width(), path.height()) / 2);
        painter.setPen(QPen(strokeColor, width));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(path, pathCorner, pathCorner);
    };
    const QRectF line = outline.adjusted(spec.padding, spec.padding, -spec.padding, -spec.padding);
    // With padding 0 and a band of 2 this is -2, so the bounds grow by 2 and the inward stroke
    // fills the space from there back to the outline. The corner grows by the same 2 to stay
    // concentric with the line.
    const qreal band = spec.padding - spec.bandWidth;
    const QRectF bandBounds = outline.adjusted(band, band, -band, -band);
    QColor bandColor = color;
    bandColor.setAlphaF(float(color.alphaF() * spec.bandOpacity));
    strokeBorder(line, radius, spec.lineWidth, color);
    strokeBorder(bandBounds, radius + spec.bandWidth, spec.bandWidth, bandColor);
}

bool FocusRing::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_control)
        return false;
    switch (event->type()) {
    case QEvent::Show:
        if (FocusVisibilityService::isAvailable())
            FocusVisibilityService::shared().installEventMonitor();
        if (!m_spec.showsOnPointerFocus)
            applyRegistration();
        refresh();
        break;
    case QEvent::Hide:
        if (!m_spec.showsOnPointerFocus)
            unregister();
        refresh();
        break;
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    case QEvent::EnabledChange:
        if (!m_spec.showsOnPointerFocus)
            applyRegistration();
        refresh();
        break;
    // The overlay is a sibling, so it does not move, resize, change parent or restack with the
    // control; each of these needs a refresh to realign it and raise it again.
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::ParentChange:
    case QEvent::ZOrderChange:
        refresh();
        break;
    default:
        break;
    }
    return false;
}

void FocusRing::applyRegistration()
{
    if (!FocusVisibilityService::isAvailable() || !m_control)
        return;
    // Safe to repeat in any state: ids live in a set, so a second insert or the removal of an
    // absent id changes nothing.
    if (isFocused() && m_control->isEnabled() && m_control->isVisible())
        FocusVisibilityService::shared().insertFocusedControl(m_controlId);
    else
        FocusVisibilityService::shared().removeFocusedControl(m_controlId);
}

void FocusRing::unregister()
{
    if (FocusVisibilityService::isAvailable())
        FocusVisibilityService::shared().removeFocusedControl(m_controlId);
}

void FocusRing::refresh()
{
    if (!m_control)
        return;
    const bool shown = isShown() && m_control->isVisible();
    QWidget *host = m_control->parentWidget();
    if (!shown || !host) {
        if (m_overlay)
            m_overlay->hide();
        return;
    }
    // After the control changes parent, the old overlay would sit in the wrong widget and
    // coordinate system, so it is replaced. Otherwise one overlay is reused.
    if (!m_overlay || m_overlay->parentWidget() != host) {
        delete m_overlay;
        m_overlay = new FocusRingOverlay(*this, host);
    }
    // Placed before it is shown, so it does not appear at an earlier position.
    m_overlay->follow(m_control);
    m_overlay->show();
}

} // namespace tessary
