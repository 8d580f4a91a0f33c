#pragma once

#include <QCoreApplication>
#include <QWidget>

class QLabel;

namespace tessary {

// The title and subtitle at the top of every wizard step.
class WizardStepHeading : public QWidget
{
    // No signals of its own: plain widgets without meta-object code, translated under their own name.
    Q_DECLARE_TR_FUNCTIONS(WizardStepHeading)

public:
    WizardStepHeading(const QString &title, const QString &subtitle, QWidget *parent = nullptr);

    QString title() const;

private:
    QLabel *m_title;
};

} // namespace tessary
