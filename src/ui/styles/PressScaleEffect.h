#pragma once

#include <QGraphicsEffect>

namespace tessary {

// Draws a widget, children and all, scaled about its centre: the press feedback of controls whose
// label is made of child widgets.
class PressScaleEffect : public QGraphicsEffect
{
    Q_OBJECT

public:
    explicit PressScaleEffect(QObject *parent = nullptr);

    qreal scale() const { return m_scale; }
    void setScale(qreal scale);

protected:
    void draw(QPainter *painter) override;

private:
    qreal m_scale = 1;
};

} // namespace tessary
