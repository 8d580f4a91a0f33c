#pragma once

#include <QAbstractButton>

namespace tessary {

class FocusRing;
class MotionDriver;
class PressScaleEffect;

// SelectableCardButtonStyle: a button whose label is the whole control, made of the child widgets
// the caller lays out in it. Under the pointer a faint tint lies over the card (it takes no clicks),
// pressing shrinks the card slightly, and the focus ring follows the card's full outline. An infinite
// corner radius makes a capsule.
class SelectableCard : public QAbstractButton
{
    Q_OBJECT

public:
    explicit SelectableCard(qreal cornerRadius, QWidget *parent = nullptr);

    qreal cornerRadius() const { return m_cornerRadius; }
    // The radius actually drawn: no more than half the shorter side.
    qreal effectiveCornerRadius() const;
    bool isHovering() const { return m_hovering; }
    // The tint's colour now (clear unless hovered and enabled), part way while it fades.
    QColor tintColor() const;
    qreal pressScale() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    class Tint;
    void refresh();

    qreal m_cornerRadius;
    bool m_hovering = false;
    Tint *m_tint = nullptr;
    MotionDriver *m_hover = nullptr;
    MotionDriver *m_press = nullptr;
    FocusRing *m_ring = nullptr;
    PressScaleEffect *m_effect = nullptr;
};

} // namespace tessary
