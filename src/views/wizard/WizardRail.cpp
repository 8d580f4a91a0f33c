/*
 * Builds a fixed-width column of four step rows, each given its state once from the current step
 * number.
 */
#include "views/wizard/WizardRail.h"

#include "views/wizard/WizardStepRow.h"

#include <QVBoxLayout>

namespace tessary {

WizardRail::WizardRail(int currentStep, const QString &stepTwoLabel, QWidget *parent)
    : QWidget(parent)
{
    setFixedWidth(width);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 24, 16, 24);
    layout->setSpacing(16);
    const QStringList labels { tr("Source"), stepTwoLabel, tr("Configure"), tr("Review") };
    for (int number = 1; number <= 4; ++number) {
        // Steps count from 1. With currentStep 3, steps 1 and 2 are complete, 3 is active and 4
        // upcoming; a value above 4 makes all four complete.
        const auto state = number < currentStep ? WizardStepRow::StepState::complete
            : number == currentStep             ? WizardStepRow::StepState::active
                                                : WizardStepRow::StepState::upcoming;
        auto *row = new WizardStepRow(number, labels[number - 1], state, this);
        m_rows.append(row);
        layout->addWidget(row);
    }
    // Takes the spare height so the rows stay together at the top.
    layout->addStretch(1);
}

} // namespace tessary
