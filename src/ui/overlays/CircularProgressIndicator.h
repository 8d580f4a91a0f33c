#pragma once

#include <QColor>
#include <QWidget>

namespace tessary {

class MotionDriver;

// The progress ring of a running toast: a track circle and an arc from the top, clockwise, that
// follows the fraction done with a spring.
class CircularProgressIndicator : public QWidget
{
    Q_OBJECT

public:
    CircularProgressIndicator(double progress, const QColor &color, qreal size, qreal lineWidth,
        bool showsValue = false, QWidget *parent = nullptr);

    void setProgress(double progress);
    double progress() const { return m_progress; }
    // The fraction the arc shows now, part way to `progress` while it moves.
    double displayedProgress() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_progress;
    QColor m_color;
    qreal m_size;
    qreal m_lineWidth;
    bool m_showsValue;
    MotionDriver *m_arc;
};

} // namespace tessary
