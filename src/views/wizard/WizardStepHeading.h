#pragma once

#include <QWidget>

class QLabel;

namespace tessary {

// The title and subtitle at the top of every wizard step.
class WizardStepHeading : public QWidget
{
    Q_OBJECT

public:
    WizardStepHeading(const QString &title, const QString &subtitle, QWidget *parent = nullptr);

    QString title() const;

private:
    QLabel *m_title;
};

} // namespace tessary
