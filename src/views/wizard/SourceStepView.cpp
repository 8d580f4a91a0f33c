/*
 * Shows the project sources as radio rows and keeps their selection in step with the model. A
 * click goes through selectSource() to the model, and the rows change only when the model reports
 * a new source and refresh() runs, so a change made elsewhere shows up the same way.
 */
#include "views/wizard/SourceStepView.h"

#include "services/creation/ProjectCreationViewModel.h"
#include "views/wizard/WizardRadioRow.h"
#include "views/wizard/WizardStepHeading.h"
#include "views/wizard/WizardStyle.h"

#include <QVBoxLayout>

namespace tessary {

namespace {

// Sets the display order and also ties rows to sources: refresh() matches this array with m_rows
// by index.
constexpr std::array<ProjectSource, 4> sourcesInOrder { ProjectSource::stack, ProjectSource::clone,
    ProjectSource::copyFromServer, ProjectSource::importFolder };

QString iconOf(ProjectSource source)
{
    switch (source) {
    case ProjectSource::stack:
        return QStringLiteral("square.stack.3d.up");
    case ProjectSource::clone:
        return QStringLiteral("arrow.triangle.branch");
    case ProjectSource::copyFromServer:
        return QStringLiteral("server.rack");
    case ProjectSource::importFolder:
        break;
    }
    return QStringLiteral("folder");
}

} // namespace

SourceStepView::SourceStepView(ProjectCreationViewModel &viewModel, QWidget *parent)
    : QWidget(parent)
    , m_viewModel(viewModel)
{
    setAccessibleName(tr("Choose a source"));
    auto *layout = WizardStyle::column(this, 16);
    layout->addWidget(new WizardStepHeading(tr("How should this project start?"),
        tr("Pick a source. You can fine-tune everything in the next steps."), this));
    auto *rows = WizardStyle::column(6);
    for (const ProjectSource source : sourcesInOrder) {
        auto *row = new WizardRadioRow(iconOf(source), title(source), summary(source), false, this);
        // The source is captured by value because the loop variable is gone by the time of a
        // click.
        connect(row, &QAbstractButton::clicked, this, [this, source] { selectSource(source); });
        m_rows.append(row);
        rows->addWidget(row);
    }
    layout->addLayout(rows);
    connect(&m_viewModel, &ProjectCreationViewModel::changed, this, [this](ProjectCreationViewModel::Field field) {
        if (field == ProjectCreationViewModel::Field::source)
            refresh();
    });
    refresh();
}

// Choosing the current source again does not reach the model's setter.
void SourceStepView::selectSource(ProjectSource source)
{
    if (m_viewModel.source() != source)
        m_viewModel.setSource(source);
}

// Sets each row, so the earlier choice is cleared in the same pass.
void SourceStepView::refresh()
{
    for (size_t index = 0; index < sourcesInOrder.size(); ++index)
        m_rows[qsizetype(index)]->setSelected(sourcesInOrder[index] == m_viewModel.source());
}

} // namespace tessary
