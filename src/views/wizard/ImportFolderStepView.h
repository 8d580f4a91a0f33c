#pragma once

#include <QCoreApplication>
#include <QWidget>

class QHBoxLayout;

namespace tessary {

class BrowseInput;
class ProjectCreationViewModel;

// The second step of an import: the folder on disk, the kind of project found in it and its branch.
class ImportFolderStepView : public QWidget
{
    // No signals of its own: plain widgets without meta-object code, translated under their own name.
    Q_DECLARE_TR_FUNCTIONS(ImportFolderStepView)

public:
    explicit ImportFolderStepView(ProjectCreationViewModel &viewModel, QWidget *parent = nullptr);

    BrowseInput *folderInput() const { return m_folder; }
    // The badge row below the folder (the spinner while git is read); hidden before a folder is chosen.
    QWidget *detectionRow() const { return m_detection; }
    void chooseFolder();

private:
    void refresh();

    ProjectCreationViewModel &m_viewModel;
    BrowseInput *m_folder;
    QWidget *m_detection;
    QHBoxLayout *m_detectionLayout;
};

} // namespace tessary
