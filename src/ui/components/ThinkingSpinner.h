#pragma once

#include <QColor>
#include <QWidget>

class QVariantAnimation;

namespace tessary {

// The indeterminate spinner: an open ring (70 % of the circle) that fades in along its length and
// turns once every 0.8 seconds at constant speed, from the moment it is first shown.
class ThinkingSpinner : public QWidget
{
    Q_OBJECT

public:
    ThinkingSpinner(qreal size, qreal lineWidth, const QColor &color, QWidget *parent = nullptr);

    bool isAnimating() const { return m_isAnimating; }
    // The ring's turn in degrees, 0 to 360.
    qreal rotation() const { return m_rotation; }
    // Draws the ring at a given turn (galleries use it for stills).
    void setRotation(qreal degrees);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    qreal m_size;
    qreal m_lineWidth;
    QColor m_color;
    bool m_isAnimating = false;
    qreal m_rotation = 0;
    QVariantAnimation *m_turn;
};

} // namespace tessary
