#include "ui/styles/SelectableCard.h"

#include "ui/styles/PressScaleEffect.h"
#include "ui/tokens/FocusRing.h"
#include "ui/tokens/Motion.h"
#include "ui/tokens/MotionDriver.h"
#include "ui/tokens/Theme.h"

#include <QChildEvent>
#include <QPainter>
#include <QTimer>

#include <algorithm>

namespace tessary {

// The hover tint, above the card's children; clicks and hover go through it to them.
class SelectableCard::Tint : public QWidget
{
public:
    explicit Tint(SelectableCard &card)
        : QWidget(&card)
        , m_card(card)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const QColor color = m_card.tintColor();
        if (color.alpha() == 0)
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        const qreal radius = m_card.effectiveCornerRadius();
        painter.drawRoundedRect(QRectF(rect()), radius, radius);
    }

private:
    SelectableCard &m_card;
};

SelectableCard::SelectableCard(qreal cornerRadius, QWidget *parent)
    : QAbstractButton(parent)
    , m_cornerRadius(cornerRadius)
    , m_hover(new MotionDriver(this, 0))
    , m_press(new MotionDriver(this, 0))
{
    // Made here, not in the initialiser list: its own ChildAdded event reads m_tint.
    m_tint = new Tint(*this);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    FocusRing::Spec ring = FocusRing::standard(cornerRadius);
    m_ring = new FocusRing(this, ring);
    connect(m_hover, &MotionDriver::valueChanged, m_tint, qOverload<>(&QWidget::update));
    connect(m_press, &MotionDriver::valueChanged, this, [this](double pressed) {
        const qreal scale = 1 - 0.02 * pressed;
        if (scale == 1) {
            // Drawing through an effect costs a pixmap per frame; only while the card is scaled.
            if (m_effect) {
                setGraphicsEffect(nullptr);
                m_effect = nullptr;
            }
            return;
        }
        if (!m_effect) {
            m_effect = new PressScaleEffect(this);
            setGraphicsEffect(m_effect);
        }
        m_effect->setScale(scale);
    });
    connect(this, &QAbstractButton::pressed, this, &SelectableCard::refresh);
    connect(this, &QAbstractButton::released, this, &SelectableCard::refresh);
}

qreal SelectableCard::effectiveCornerRadius() const
{
    return std::min(m_cornerRadius, std::min(width(), height()) / 2.0);
}

QColor SelectableCard::tintColor() const
{
    QColor color = Theme::hoverFill(Theme::effectiveColorScheme());
    color.setAlphaF(float(color.alphaF() * m_hover->value()));
    return color;
}

qreal SelectableCard::pressScale() const
{
    return 1 - 0.02 * m_press->value();
}

void SelectableCard::refresh()
{
    m_hover->animateTo(m_hovering && isEnabled() ? 1 : 0, Motion::hover());
    m_press->animateTo(isDown() && isEnabled() ? 1 : 0, Motion::press());
}

void SelectableCard::paintEvent(QPaintEvent *)
{
    // The children draw the card; the style adds only the tint, the scale and the ring.
}

bool SelectableCard::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::ChildAdded:
    case QEvent::ChildPolished:
        // The tint stays above the children the caller adds.
        if (m_tint && static_cast<QChildEvent *>(event)->child() != m_tint)
            QTimer::singleShot(0, m_tint, &QWidget::raise);
        break;
    case QEvent::EnabledChange:
        refresh();
        break;
    default:
        break;
    }
    return QAbstractButton::event(event);
}

void SelectableCard::enterEvent(QEnterEvent *event)
{
    QAbstractButton::enterEvent(event);
    // Recorded whatever the enabled state; the tint itself checks it.
    m_hovering = true;
    refresh();
}

void SelectableCard::leaveEvent(QEvent *event)
{
    QAbstractButton::leaveEvent(event);
    m_hovering = false;
    refresh();
}

void SelectableCard::resizeEvent(QResizeEvent *event)
{
    QAbstractButton::resizeEvent(event);
    m_tint->setGeometry(rect());
    m_tint->raise();
}

} // namespace tessary
