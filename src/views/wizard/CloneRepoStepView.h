#pragma once

#include <QCoreApplication>
#include <QWidget>

class QLineEdit;

namespace tessary {

class ProjectCreationViewModel;

// The second step of a clone: the repository's address and an optional branch, stored as typed.
class CloneRepoStepView : public QWidget
{
    // No signals of its own: plain widgets without meta-object code, translated under their own name.
    Q_DECLARE_TR_FUNCTIONS(CloneRepoStepView)

public:
    explicit CloneRepoStepView(ProjectCreationViewModel &viewModel, QWidget *parent = nullptr);

    QLineEdit *urlField() const { return m_url; }
    QLineEdit *branchField() const { return m_branch; }

private:
    ProjectCreationViewModel &m_viewModel;
    QLineEdit *m_url;
    QLineEdit *m_branch;
};

} // namespace tessary
