#pragma once

#include "views/projects/cells/RowCellTypes.h"

#include <QDate>
#include <QWidget>

#include <array>
#include <optional>

namespace tessary {

class MotionDriver;

// Twenty days of health scores, oldest first, as thin capsules: a day without a score is faint, a day
// with one takes the score's colour. New samples, or the end of a refresh, hide every tick at once and
// bring them back from left to right.
class HealthTickStrip : public QWidget
{
    Q_OBJECT

public:
    static constexpr int tickCount = 20;
    using Ticks = std::array<std::optional<double>, tickCount>;

    explicit HealthTickStrip(QWidget *parent = nullptr);

    // Index 0 is 19 days before `today`, index 19 is `today`; a later sample of a day wins.
    static Ticks ticks(const QList<HealthSample> &samples, const QDate &today);

    void setSamples(const QList<HealthSample> &samples);
    void setRefreshing(bool refreshing);
    bool isRevealed() const { return m_revealed; }
    QSize sizeHint() const override { return { 78, 12 }; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void replayReveal();

    QList<HealthSample> m_samples;
    bool m_refreshing = false;
    bool m_revealed = true;
    std::array<MotionDriver *, tickCount> m_opacity {};
    MotionDriver *m_grey = nullptr;
};

} // namespace tessary
