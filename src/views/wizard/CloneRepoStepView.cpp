/*
 * Builds the address and branch fields, fills them from the view model and writes each edit back
 * to it. After construction the flow is one way: nothing here listens for changes made elsewhere.
 * The view model is held by reference and must outlive the widget.
 */
#include "views/wizard/CloneRepoStepView.h"

#include "services/creation/ProjectCreationViewModel.h"
#include "views/wizard/WizardStepHeading.h"
#include "views/wizard/WizardStyle.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace tessary {

CloneRepoStepView::CloneRepoStepView(ProjectCreationViewModel &viewModel, QWidget *parent)
    : QWidget(parent)
    , m_viewModel(viewModel)
{
    setAccessibleName(tr("Clone a repository"));
    auto *layout = WizardStyle::column(this, 16);
    layout->addWidget(new WizardStepHeading(tr("Clone a repository"),
        tr("Paste an HTTPS or SSH URL. We'll detect the framework after the first fetch."), this));

    auto *urlBlock = WizardStyle::column(6);
    urlBlock->addWidget(WizardStyle::sectionLabel(tr("Repository URL"), this));
    m_url = WizardStyle::textField(QStringLiteral("https://github.com/acme/storefront.git"), this);
    m_url->setObjectName(QStringLiteral("repositoryUrl"));
    // Only a hint to the input method; the address is stored without a check here.
    m_url->setInputMethodHints(Qt::ImhUrlCharactersOnly);
    m_url->setText(m_viewModel.configuration().gitSettings.remoteUrl);
    urlBlock->addWidget(m_url);
    layout->addLayout(urlBlock);

    auto *branchBlock = WizardStyle::column(6);
    branchBlock->addWidget(WizardStyle::labelWithNote(tr("Branch"), tr("optional"), this));
    m_branch = WizardStyle::textField(QStringLiteral("main"), this);
    m_branch->setObjectName(QStringLiteral("branch"));
    m_branch->setText(m_viewModel.cloneBranch());
    branchBlock->addWidget(m_branch);
    layout->addLayout(branchBlock);

    // textEdited fires for user edits, not for setText(). The configuration is copied afresh on
    // each edit and changed in one field, so settings made elsewhere in the meantime are kept.
    connect(m_url, &QLineEdit::textEdited, this, [this](const QString &text) {
        BuildConfiguration configuration = m_viewModel.configuration();
        configuration.gitSettings.remoteUrl = text;
        m_viewModel.setConfiguration(configuration);
    });
    connect(m_branch, &QLineEdit::textEdited, this, [this](const QString &text) { m_viewModel.setCloneBranch(text); });
}

} // namespace tessary
