#pragma once

#include "ui/styles/ControlSize.h"

#include <QAbstractButton>

namespace tessary {

class FocusRing;
class MotionDriver;

// The on/off switch: a flat rounded track with a white knob that slides from the leading end (off)
// to the trailing end (on), in the accent colour when on. Its label, when shown, stands before the
// switch; only the switch takes clicks. Space (and Return, through the focus ring) flips it.
class FlatSwitchToggle : public QAbstractButton
{
    Q_OBJECT

public:
    struct Metrics
    {
        qreal trackWidth;
        qreal trackHeight;
        qreal knobDiameter;
    };
    static Metrics metricsFor(ControlSize size);

    explicit FlatSwitchToggle(const QString &label = QString(), QWidget *parent = nullptr);

    // FlatSwitchToggleStyle's one setting: whether the label is drawn (it always names the switch
    // for accessibility).
    void setShowsLabel(bool shows);
    bool showsLabel() const { return m_showsLabel; }
    void setControlSize(ControlSize size);
    ControlSize controlSize() const { return m_controlSize; }

    QRectF trackRect() const;
    // How far the knob has travelled, 0 (off) to 1 (on), part way while it slides.
    double knobPosition() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    bool hitButton(const QPoint &position) const override;
    void resizeEvent(QResizeEvent *event) override;

private:
    bool m_showsLabel = true;
    ControlSize m_controlSize = ControlSize::regular;
    MotionDriver *m_knob = nullptr;
    FocusRing *m_ring = nullptr;
};

} // namespace tessary
