#pragma once

#include <QCoreApplication>
#include <QList>
#include <QWidget>

namespace tessary {

class WizardStepRow;

// The four numbered steps of the wizard beside its content: done steps checked, the current one
// ringed in the accent colour.
class WizardRail : public QWidget
{
    // No signals of its own: plain widgets without meta-object code, translated under their own name.
    Q_DECLARE_TR_FUNCTIONS(WizardRail)

public:
    static constexpr int width = 205;

    WizardRail(int currentStep, const QString &stepTwoLabel, QWidget *parent = nullptr);

    const QList<WizardStepRow *> &rows() const { return m_rows; }

private:
    QList<WizardStepRow *> m_rows;
};

} // namespace tessary
