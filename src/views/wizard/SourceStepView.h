#pragma once

#include "models/ProjectSource.h"
#include <QCoreApplication>

#include <QList>
#include <QWidget>

namespace tessary {

class ProjectCreationViewModel;
class WizardRadioRow;

// The first step: one radio row per project source. A choice only records the source; the sheet's
// Continue moves on.
class SourceStepView : public QWidget
{
    // No signals of its own: plain widgets without meta-object code, translated under their own name.
    Q_DECLARE_TR_FUNCTIONS(SourceStepView)

public:
    explicit SourceStepView(ProjectCreationViewModel &viewModel, QWidget *parent = nullptr);

    void selectSource(ProjectSource source);
    const QList<WizardRadioRow *> &rows() const { return m_rows; }

private:
    void refresh();

    ProjectCreationViewModel &m_viewModel;
    QList<WizardRadioRow *> m_rows;
};

} // namespace tessary
