#pragma once

#include <QWidget>

class QLineEdit;

namespace tessary {

class ProjectCreationViewModel;

// The second step of a clone: the repository's address and an optional branch, stored as typed.
class CloneRepoStepView : public QWidget
{
    Q_OBJECT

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
