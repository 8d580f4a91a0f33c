#pragma once

#include <QColor>
#include <QGradientStops>
#include <QWidget>

namespace tessary {

// One slider row of the colour picker: a letter, a gradient track with a round thumb, and the value
// as text. A press on the track already sets the value; dragging past either end gives exactly 0 or
// 1. Each change made by the pointer is reported by changed(); setValue from the owner is not.
class HslSliderRow : public QWidget
{
    Q_OBJECT

public:
    static constexpr int letterWidth = 16;
    static constexpr int valueWidth = 32;
    static constexpr int spacing = 8;
    static constexpr int trackHeight = 14;
    static constexpr int thumbSide = 14;

    double value() const { return m_value; }
    void setValue(double value);
    virtual QString valueText() const = 0;
    QString letter() const { return m_letter; }
    // The track's rectangle in the row.
    QRect trackRect() const;
    // The thumb's left edge in the track.
    qreal thumbOffset() const;

    QSize sizeHint() const override;

Q_SIGNALS:
    void changed();

protected:
    HslSliderRow(const QString &letter, double value, QWidget *parent);

    virtual QGradientStops barStops() const = 0;
    virtual QColor thumbFill() const = 0;
    virtual QColor thumbRing() const { return Qt::white; }

    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

    static QString percentText(double value);

private:
    void drag(qreal x);

    QString m_letter;
    double m_value;
    bool m_dragging = false;
};

} // namespace tessary
