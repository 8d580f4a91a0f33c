#pragma once

#include "models/ProjectSource.h"

#include <QList>
#include <QWidget>

namespace tessary {

class ProjectCreationViewModel;
class WizardRadioRow;

// The first step: one radio row per project source. A choice only records the source; the sheet's
// Continue moves on.
class SourceStepView : public QWidget
{
    Q_OBJECT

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
