#pragma once

#include "models/BuildState.h"
#include <QCoreApplication>

#include <QMessageBox>
#include <QPointer>
#include <QSize>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QVBoxLayout;

namespace tessary {

class ModelContext;
class Project;
class ProjectCreationViewModel;
class Stack;
class WizardFooter;
class WizardRail;

// The new-project sheet: the source step, the source's own second step, configure and review, with
// the rail and the footer's Back and Continue; then the build and its result. It owns one view
// model for its whole life, asks before closing over unsaved input and before overwriting a folder.
class ProjectCreationView : public QWidget
{
    // No signals of its own: plain widgets without meta-object code, translated under their own name.
    Q_DECLARE_TR_FUNCTIONS(ProjectCreationView)

public:
    // What the sheet shows while a build runs or after it ended; the build screens install theirs.
    struct BuildViewCallbacks
    {
        std::function<void()> onMinimize;
        std::function<void()> onClose;
        std::function<void()> onCreateAnother;
    };
    using BuildViewFactory = std::function<QWidget *(ProjectCreationViewModel &, const BuildViewCallbacks &)>;
    static void setBuildViewFactory(BuildViewFactory factory);

    // `dismiss` ends the presentation; without one the sheet asks the card it is in.
    ProjectCreationView(ModelContext &context, Project *draftProject = nullptr, Stack *initialStack = nullptr,
        std::function<void()> dismiss = {}, QWidget *parent = nullptr);
    ~ProjectCreationView() override;

    // Presents a new sheet through the application's sheet stack.
    static void present(ModelContext &context, Project *draftProject = nullptr, Stack *initialStack = nullptr);

    ProjectCreationViewModel &viewModel() const { return *m_viewModel; }
    const std::shared_ptr<ProjectCreationViewModel> &sharedViewModel() const { return m_viewModel; }
    static int currentStep(const BuildState &state);
    // Width and height the sheet asks for in a state (before the available height limits it).
    static QSize sheetSize(const BuildState &state);
    QString stepTwoLabel() const;
    QWidget *currentStepView() const { return m_stepView; }
    WizardFooter *footer() const { return m_footer; }
    WizardRail *rail() const { return m_rail; }
    // The confirmation shown now (draft prompt or folder exists), or null.
    QMessageBox *openDialog() const { return m_dialog; }

    void handleBack();
    void handlePrimary();
    void requestClose();

    QSize sizeHint() const override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void rebuild();
    void refreshFooter();
    void stepBack(std::function<void()> change);
    void enterSecondStep();
    void goToReview();
    void showDraftPrompt();
    void showOverwriteConfirmation();
    void saveDraftAndClose();
    void approveOverwrite();
    void runInBackground();
    void startAnotherProject();
    void dismiss();
    void adopt(std::shared_ptr<ProjectCreationViewModel> viewModel);

    ModelContext &m_context;
    QPointer<Project> m_draftProject;
    QPointer<Stack> m_initialStack;
    std::function<void()> m_dismiss;
    std::shared_ptr<ProjectCreationViewModel> m_viewModel;
    QMetaObject::Connection m_modelConnection;
    // The running-operations entry held while the wizard has unsaved input, so quitting asks first.
    void syncUnsavedInputOperation();
    std::optional<QUuid> m_unsavedInputOperation;
    std::optional<bool> m_hadUnsavedInput;
    bool m_appeared = false;
    bool m_isSteppingBack = false;
    std::optional<BuildState::Case> m_shownCase;
    QVBoxLayout *m_layout;
    QWidget *m_content = nullptr;
    QWidget *m_stepView = nullptr;
    WizardFooter *m_footer = nullptr;
    WizardRail *m_rail = nullptr;
    QPointer<QMessageBox> m_dialog;
};

} // namespace tessary
