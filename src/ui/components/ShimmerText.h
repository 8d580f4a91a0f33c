#pragma once

#include <QColor>
#include <QFont>
#include <QWidget>

#include <optional>

class QTimer;

namespace tessary {

// A text over which a soft band of a second colour sweeps from left to right without end. The band's
// place comes from the wall clock, so every shimmer of one duration moves in step. With reduce motion
// only the text at rest shows.
class ShimmerText : public QWidget
{
    Q_OBJECT

public:
    ShimmerText(const QString &text, const QFont &font, const QColor &baseColor, const QColor &shimmerColor,
        double duration, double shimmerWidth, QWidget *parent = nullptr);

    // The band's leading edge as a fraction of the text's width at a time (seconds since 2001-01-01):
    // from -1 (wholly before the text) to 1 + shimmerWidth (wholly past it).
    static double bandPosition(double seconds, double duration, double shimmerWidth);
    bool showsShimmer() const;
    // Draws the band where it is at this time (galleries and tests).
    void setClockOverride(std::optional<double> seconds);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    double now() const;

    QString m_text;
    QFont m_font;
    QColor m_base;
    QColor m_shimmer;
    double m_duration;
    double m_shimmerWidth;
    std::optional<double> m_clockOverride;
    QTimer *m_frame;
};

} // namespace tessary
