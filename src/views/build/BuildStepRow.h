#pragma once

#include "models/BuildStep.h"

#include <QWidget>

#include <optional>

class QGraphicsOpacityEffect;
class QLabel;

namespace tessary {

class ShimmerText;

// One build step in the compact form every build screen lists: a status badge with the step's number,
// a check or a cross, the name (shimmering while it runs), one detail line and, once completed, how
// long it took. Pending and skipped steps are dimmed.
class BuildStepRow : public QWidget
{
    Q_OBJECT

public:
    static constexpr int badgeSize = 18;

    BuildStepRow(const BuildStep &step, int stepNumber, bool isCurrentStep, QWidget *parent = nullptr);

    void setStep(const BuildStep &step, int stepNumber, bool isCurrentStep);
    const BuildStep &step() const { return m_step; }
    bool isCurrentStep() const { return m_isCurrentStep; }

    // The second line by status: the description while running, the result (or description) once
    // completed, the failure's message; none for pending and skipped steps.
    static std::optional<QString> compactDetail(const BuildStep &step);
    // "12.3s"; none unless the step completed with a duration.
    static std::optional<QString> durationText(const BuildStep &step);

    QString detailText() const;
    QString durationLabelText() const;
    qreal rowOpacity() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void refresh();

    BuildStep m_step;
    int m_stepNumber = 1;
    bool m_isCurrentStep = false;
    QLabel *m_title;
    ShimmerText *m_shimmer = nullptr;
    QLabel *m_detail;
    QLabel *m_failure;
    QLabel *m_duration;
    QGraphicsOpacityEffect *m_opacity;
};

} // namespace tessary
