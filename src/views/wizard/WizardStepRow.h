#pragma once

#include <QCoreApplication>
#include <QWidget>

class QLabel;

namespace tessary {

// One step of the wizard's rail: a numbered marker (a check once done) and the step's label.
class WizardStepRow : public QWidget
{
    // No signals of its own: plain widgets without meta-object code, translated under their own name.
    Q_DECLARE_TR_FUNCTIONS(WizardStepRow)

public:
    enum class StepState { complete, active, upcoming };

    WizardStepRow(int number, const QString &label, StepState state, QWidget *parent = nullptr);

    StepState state() const { return m_state; }
    QString label() const;
    void setLabel(const QString &label);

private:
    class Marker;

    StepState m_state;
    QLabel *m_label;
};

} // namespace tessary
