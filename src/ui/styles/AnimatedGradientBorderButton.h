#pragma once

#include "ui/styles/ButtonLabel.h"

#include <QPushButton>

class QTimer;

namespace tessary {

class FocusRing;
class MotionDriver;

// AnimatedGradientBorderButtonStyle: the button that hands a problem to the coding agent. A quiet
// fill and a thin border painted with a conic gradient from the accent through pink, purple and
// indigo; while the user is engaged with it (pointer over it, keyboard focus, or its floating menu
// open) the gradient turns round the border, one turn every 3 s after a 0.5 s wait. Reduce motion
// keeps it still. A turn that has begun always finishes, so the border rests where it started.
class AnimatedGradientBorderButton : public QPushButton
{
    Q_OBJECT

public:
    enum class Size { regular, compact, mini };

    AnimatedGradientBorderButton(const QString &text, Size size, QWidget *parent = nullptr);

    void setSymbol(const QString &symbol);

    Size size() const { return m_size; }
    bool isHovering() const { return m_hovering; }
    bool isEngaged() const;
    // Whether a turning task is waiting or turning (the current turn may still run after it ends).
    bool isTurning() const;
    // The gradient's start angle in degrees; it only grows, a full turn at a time.
    double rotation() const;
    double targetRotation() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    struct SizeRow
    {
        qreal fontPixelSize, horizontalPadding, verticalPadding, minimumHeight;
    };
    static SizeRow rowFor(Size size);

    ButtonLabel label() const;
    void engagementChanged();
    void startTurning();
    void stopTurning();
    void turnOnce();

    Size m_size;
    QString m_symbol;
    bool m_hovering = false;
    bool m_engaged = false;
    bool m_turning = false;
    QTimer *m_wait = nullptr;
    MotionDriver *m_rotation = nullptr;
    MotionDriver *m_press = nullptr;
    FocusRing *m_ring = nullptr;
};

} // namespace tessary
