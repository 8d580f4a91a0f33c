#pragma once

#include <QWidget>

class QLabel;

namespace tessary {

// One step of the wizard's rail: a numbered marker (a check once done) and the step's label.
class WizardStepRow : public QWidget
{
    Q_OBJECT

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
