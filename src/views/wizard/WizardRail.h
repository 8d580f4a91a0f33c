#pragma once

#include <QList>
#include <QWidget>

namespace tessary {

class WizardStepRow;

// The four numbered steps of the wizard beside its content: done steps checked, the current one
// ringed in the accent colour.
class WizardRail : public QWidget
{
    Q_OBJECT

public:
    static constexpr int width = 205;

    WizardRail(int currentStep, const QString &stepTwoLabel, QWidget *parent = nullptr);

    const QList<WizardStepRow *> &rows() const { return m_rows; }

private:
    QList<WizardStepRow *> m_rows;
};

} // namespace tessary
