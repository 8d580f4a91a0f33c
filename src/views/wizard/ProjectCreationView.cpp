/*
 * Runs the new-project sheet as a state machine whose state lives in the view model. Button
 * handlers change the model's build state; its change signal comes back through the connection
 * made in adopt(), and rebuild() replaces the whole content when the state's case differs from the
 * one shown. Steps 1 to 4 share a header, rail, scrolling page and footer, while step 5 gives the
 * sheet to the build view. Work that would tear down the widget being clicked is mostly postponed
 * to the event loop. The first show decides whether to restore a background build, load a draft or
 * start from a stack.
 */
#include "views/wizard/ProjectCreationView.h"

#include "core/SharedInstance.h"
#include "services/lifecycle/RunningOperations.h"

#include "core/FireAndForget.h"
#include "models/ModelContext.h"
#include "models/Project.h"
#include "models/Stack.h"
#include "services/build/ProjectCreationSession.h"
#include "services/creation/ProjectCreationViewModel.h"
#include "services/toasts/Toast.h"
#include "services/toasts/ToastService.h"
#include "ui/components/ComponentStyle.h"
#include "ui/components/Divider.h"
#include "ui/components/ScrollViewWithThinIndicator.h"
#include "ui/overlays/AppSheetPresenter.h"
#include "ui/styles/StyledButton.h"
#include "ui/tokens/Theme.h"
#include "views/wizard/CloneRepoStepView.h"
#include "views/wizard/ConfigureStepView.h"
#include "views/wizard/ImportFolderStepView.h"
#include "views/wizard/RemoteServerStepView.h"
#include "views/wizard/ReviewBuildView.h"
#include "views/wizard/SourceStepView.h"
#include "views/wizard/StackStepView.h"
#include "views/wizard/WizardFooter.h"
#include "views/wizard/WizardHeader.h"
#include "views/wizard/WizardRail.h"
#include "views/wizard/WizardStepRow.h"
#include "views/wizard/WizardStyle.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QUuid>
#include <QVBoxLayout>

namespace tessary {

namespace {

using Case = BuildState::Case;

// One factory is shared by all sheets. Being a function-local static, it is constructed on first
// use, so installing a factory doesn't depend on the initialization order of other globals.
ProjectCreationView::BuildViewFactory &buildViewFactory()
{
    static ProjectCreationView::BuildViewFactory factory;
    return factory;
}

// Maps a source to the state of its own second step. The import case leaves the switch and uses
// the final return, which also gives the function a result on every path.
BuildState secondStep(ProjectSource source)
{
    switch (source) {
    case ProjectSource::stack:
        return BuildState(Case::choosingStack);
    case ProjectSource::clone:
        return BuildState(Case::cloningRepository);
    case ProjectSource::copyFromServer:
        return BuildState(Case::copyingFromServer);
    case ProjectSource::importFolder:
        break;
    }
    return BuildState(Case::importingFolder);
}

// Until the build screens install theirs: the step names and the state, so a running build is
// never an empty sheet.
QWidget *plainBuildView(ProjectCreationViewModel &viewModel)
{
    auto *view = new QWidget;
    view->setObjectName(QStringLiteral("buildPlaceholder"));
    auto *layout = WizardStyle::column(view, 8);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->addWidget(WizardStyle::label(QObject::tr("Building %1").arg(viewModel.configuration().projectName), 17,
        ComponentStyle::primary(), true, view));
    for (const QString &name : viewModel.stepNames())
        layout->addWidget(WizardStyle::label(name, 13, ComponentStyle::secondary(), true, view));
    return view;
}

// The coroutines here take a QPointer by value, so their frame holds its own guarded pointer
// instead of a reference to the sheet, which may close while they are suspended.
QCoro::Task<void> detectTools(QPointer<ProjectCreationViewModel> target)
{
    if (target)
        co_await target->detectTools();
}

// A restored draft that stood on the review step moves there once the tools are known.
QCoro::Task<void> detectToolsThenResume(QPointer<ProjectCreationViewModel> target)
{
    if (!target)
        co_return;
    co_await target->detectTools();
    // The model can be destroyed during the await, so the pointer is tested again before it is
    // used.
    if (target)
        target->resumeAfterDetection();
}

QCoro::Task<void> startBuild(QPointer<ProjectCreationViewModel> target)
{
    if (target)
        co_await target->startBuild();
}

} // namespace

// A new factory takes effect the next time a sheet rebuilds into step 5; a build view already on
// screen stays.
void ProjectCreationView::setBuildViewFactory(BuildViewFactory factory)
{
    buildViewFactory() = std::move(factory);
}

// Starts with a fresh view model, so viewModel() and sizeHint() have one to work with before the
// sheet is shown. The draft and the initial stack are only remembered here; showEvent() applies
// them.
ProjectCreationView::ProjectCreationView(
    ModelContext &context, Project *draftProject, Stack *initialStack, std::function<void()> dismiss, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_draftProject(draftProject)
    , m_initialStack(initialStack)
    , m_dismiss(std::move(dismiss))
{
    setObjectName(QStringLiteral("projectCreationView"));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Theme::windowBackground());
    setPalette(palette);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    adopt(ProjectCreationViewModel::create());
}

ProjectCreationView::~ProjectCreationView()
{
    // Without this the running-operations entry would outlive the sheet that began it.
    if (m_unsavedInputOperation && SharedInstance<RunningOperations>::isInstalled())
        RunningOperations::shared().end(*m_unsavedInputOperation);
    if (!m_viewModel)
        return;
    // Disconnecting first keeps a change made by stopOnDismiss() from calling rebuild() on a sheet
    // that is being destroyed.
    QObject::disconnect(m_modelConnection);
    // A build sent to the background keeps running; any other way of leaving stops it.
    const auto &minimized = ProjectCreationSession::shared().minimizedViewModel();
    // The session holds its build as a BackgroundBuild, so the cast brings both pointers to the
    // same base type before comparing them. With nothing minimized the session's pointer is null,
    // the two differ, and the model is stopped.
    if (minimized.get() != static_cast<BackgroundBuild *>(m_viewModel.get()))
        m_viewModel->stopOnDismiss();
}

void ProjectCreationView::present(ModelContext &context, Project *draftProject, Stack *initialStack)
{
    const QUuid id = QUuid::createUuid();
    QPointer<ModelContext> store(&context);
    QPointer<Project> draft(draftProject);
    QPointer<Stack> stack(initialStack);
    // The dismiss handler has to exist before the sheet does, so both lambdas share this holder
    // and the content factory fills it in later. The inner QPointer turns null when the sheet is
    // destroyed, and the handler then goes straight to the dismissal.
    auto shown = std::make_shared<QPointer<ProjectCreationView>>();
    // A click on the backdrop or Escape outside the sheet never ends a running build; the sheet's own
    // buttons decide then.
    const auto onDismiss = [id, shown] {
        if (*shown && (*shown)->viewModel().buildState().which() == Case::building)
            return;
        AppSheetPresenter::shared().dismiss(id);
    };
    AppSheetPresenter::shared().present(id, onDismiss, true, true, [store, draft, stack, id, shown]() -> QWidget * {
        auto *view = new ProjectCreationView(*store, draft, stack, [id] { AppSheetPresenter::shared().dismiss(id); });
        *shown = view;
        return view;
    });
}

// Maps a state to its step number: 1 is the source, 2 any of the four source-specific steps, 3
// configure and 4 review. All remaining cases, running or ended, give 5, the value on which
// rebuild() switches to the build view. The footer counts to 4 because step 5 has no footer.
int ProjectCreationView::currentStep(const BuildState &state)
{
    switch (state.which()) {
    case Case::source:
        return 1;
    case Case::choosingStack:
    case Case::cloningRepository:
    case Case::importingFolder:
    case Case::copyingFromServer:
        return 2;
    case Case::configuring:
        return 3;
    case Case::reviewingSpecifications:
        return 4;
    default:
        break;
    }
    return 5;
}

// The final size serves the source, clone and import steps, which have no case of their own.
QSize ProjectCreationView::sheetSize(const BuildState &state)
{
    switch (state.which()) {
    case Case::choosingStack:
        return { 820, 660 };
    case Case::copyingFromServer:
        return { 780, 720 };
    case Case::configuring:
        return { 780, 640 };
    case Case::reviewingSpecifications:
        return { 780, 620 };
    case Case::building:
    case Case::interrupted:
        return { 900, 780 };
    case Case::completed:
    case Case::cancelled:
    case Case::failed:
        return { 780, 640 };
    default:
        break;
    }
    return { 780, 560 };
}

QString ProjectCreationView::stepTwoLabel() const
{
    return shortLabel(m_viewModel->source());
}

// The height is capped by what the presenter allows. For example, the stack step wants 820 by 660;
// with a maximum height of 600 the hint becomes 820 by 600, and the step scrolls.
QSize ProjectCreationView::sizeHint() const
{
    const QSize wanted = sheetSize(m_viewModel->buildState());
    return { std::max(520, wanted.width()), std::min(AppSheetPresenter::maxHeight(this), wanted.height()) };
}

void ProjectCreationView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A widget can be shown more than once. The flag keeps a later show from loading the draft
    // again over the user's edits or starting another tool detection.
    if (m_appeared)
        return;
    m_appeared = true;
    // A build in the background comes back into the sheet, whatever the sheet was opened for.
    if (auto restored
        = std::dynamic_pointer_cast<ProjectCreationViewModel>(ProjectCreationSession::shared().restore())) {
        adopt(std::move(restored));
    } else if (m_draftProject) {
        QList<Stack *> stacks;
        FetchDescriptor descriptor;
        descriptor.predicate = Predicate::equal(QStringLiteral("isDraft"), false);
        descriptor.sortBy = { SortDescriptor { QStringLiteral("name"), true } };
        // If the fetch fails, the draft is still loaded, with an empty list of stacks.
        if (auto fetched = m_context.fetch<Stack>(descriptor))
            stacks = *fetched;
        m_viewModel->loadDraft(*m_draftProject, stacks);
    } else if (m_initialStack) {
        m_viewModel->startWithStack(m_initialStack);
    }
    // This comes after the branches because a restored build replaces m_viewModel, and detection
    // must run on the model the sheet ends up with.
    fireAndForget(detectToolsThenResume(QPointer<ProjectCreationViewModel>(m_viewModel.get())));
}

// Makes a view model the sheet's current one and draws it. The old connection goes first, since a
// model that something else still holds could otherwise keep rebuilding this sheet. Clearing
// m_shownCase makes the new model count as not yet shown, even if its state matches the old one.
void ProjectCreationView::adopt(std::shared_ptr<ProjectCreationViewModel> viewModel)
{
    QObject::disconnect(m_modelConnection);
    m_viewModel = std::move(viewModel);
    m_viewModel->setModelContext(&m_context);
    m_shownCase.reset();
    m_modelConnection = connect(
        m_viewModel.get(), &ProjectCreationViewModel::changed, this, [this](ProjectCreationViewModel::Field field) {
            // Only a change of case rebuilds. If the build state is set again with the same case,
            // the current widgets stay and just the footer is refreshed, so typed text, focus and
            // scroll position aren't lost.
            if (field == ProjectCreationViewModel::Field::buildState
                && m_viewModel->buildState().which() != m_shownCase)
                rebuild();
            else if (field == ProjectCreationViewModel::Field::source && m_rail)
                m_rail->rows()[1]->setLabel(stepTwoLabel());
            else
                refreshFooter();
            syncUnsavedInputOperation();
        });
    rebuild();
    syncUnsavedInputOperation();
}

// Keeps at most one running-operations entry, in line with the model's unsaved input.
// m_hadUnsavedInput starts empty, which equals neither true nor false, so the first call always
// goes through. For example, a first false is stored without beginning anything, a following true
// begins an entry under a new id, a second true returns early, and the next false ends the entry.
void ProjectCreationView::syncUnsavedInputOperation()
{
    // Returning before m_hadUnsavedInput is updated means a later call, once the service is
    // installed, still sees the difference and catches up.
    if (!m_viewModel || !SharedInstance<RunningOperations>::isInstalled())
        return;
    const bool unsaved = m_viewModel->hasUnsavedInput();
    if (m_hadUnsavedInput == unsaved)
        return;
    m_hadUnsavedInput = unsaved;
    RunningOperations &operations = RunningOperations::shared();
    if (m_unsavedInputOperation)
        operations.end(*m_unsavedInputOperation);
    m_unsavedInputOperation.reset();
    if (unsaved) {
        m_unsavedInputOperation = QUuid::createUuid();
        operations.begin(*m_unsavedInputOperation, tr("A new project in the wizard that isn't saved"));
    }
}

// Replaces everything inside the sheet with widgets for the current state. It works on a copy of
// the state, and it records the case in m_shownCase before building, so a further change signal
// with the same case doesn't rebuild again.
void ProjectCreationView::rebuild()
{
    const BuildState state = m_viewModel->buildState();
    const int step = currentStep(state);
    if (m_shownCase && currentStep(BuildState(*m_shownCase)) != step)
        m_isSteppingBack = false;
    m_shownCase = state.which();
    if (m_content) {
        // The old content may contain the button whose click led here, so it is deleted later from
        // the event loop. Until then it must be hidden, or it would share the layout with the new
        // content.
        m_content->hide();
        m_content->deleteLater();
    }
    // These pointed into the old content. Null also has a meaning: in step 5 the rail and footer
    // stay null, and refreshFooter() and the change handler test for that.
    m_stepView = nullptr;
    m_footer = nullptr;
    m_rail = nullptr;
    m_content = new QWidget(this);
    m_layout->addWidget(m_content);
    auto *layout = WizardStyle::column(m_content, 0);
    ProjectCreationViewModel &model = *m_viewModel;

    if (step == 5) {
        BuildViewCallbacks callbacks;
        callbacks.onMinimize = [this] { runInBackground(); };
        callbacks.onClose = [this] { dismiss(); };
        callbacks.onCreateAnother = [this] { startAnotherProject(); };
        QWidget *view = buildViewFactory() ? buildViewFactory()(model, callbacks) : plainBuildView(model);
        // The factory gets no parent to use, so the view is attached here and is deleted together
        // with this content.
        view->setParent(m_content);
        layout->addWidget(view, 1);
        m_stepView = view;
    } else {
        layout->addWidget(new WizardHeader(
            tr("New project"), tr("Spin up a local dev environment — served at a .test domain."),
            [this] { requestClose(); }, m_content));
        layout->addWidget(new Divider(m_content));
        auto *middle = WizardStyle::row(0);
        m_rail = new WizardRail(step, stepTwoLabel(), m_content);
        middle->addWidget(m_rail);
        auto *divider = new Divider(m_content);
        divider->setFixedWidth(1);
        divider->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        middle->addWidget(divider);
        auto *scroll = new ScrollViewWithThinIndicator(Qt::Vertical, true, true, 10, 10, m_content);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        auto *page = new QWidget;
        auto *pageLayout = WizardStyle::column(page, 0);
        pageLayout->setContentsMargins(16, 16, 16, 16);
        // A step taller than the sheet scrolls instead of being squeezed.
        pageLayout->setSizeConstraint(QLayout::SetMinimumSize);
        switch (state.which()) {
        case Case::source:
            m_stepView = new SourceStepView(model, page);
            break;
        case Case::choosingStack:
            m_stepView = new StackStepView(model, &m_context, page);
            break;
        case Case::cloningRepository:
            m_stepView = new CloneRepoStepView(model, page);
            break;
        case Case::importingFolder:
            m_stepView = new ImportFolderStepView(model, page);
            break;
        case Case::copyingFromServer:
            m_stepView = new RemoteServerStepView(model, page);
            break;
        case Case::configuring:
            m_stepView = new ConfigureStepView(model, page);
            break;
        // With step 5 handled above, the review state is the one left for this branch.
        default:
            m_stepView = new ReviewBuildView(model, page);
            break;
        }
        pageLayout->addWidget(m_stepView);
        pageLayout->addStretch(1);
        scroll->setWidget(page);
        // QScrollArea::setWidget() turns on the page's background fill, so switching it off has to
        // come afterwards. With page and viewport both unfilled, the sheet's own background shows
        // through.
        page->setAutoFillBackground(false);
        scroll->viewport()->setAutoFillBackground(false);
        middle->addWidget(scroll, 1);
        layout->addLayout(middle, 1);
        layout->addWidget(new Divider(m_content));
        const bool onSource = state.which() == Case::source;
        const bool onReview = state.which() == Case::reviewingSpecifications;
        m_footer = new WizardFooter(
            tr("Step %1 of 4").arg(step), onSource ? tr("Cancel") : tr("Back"),
            onReview ? tr("Create project") : tr("Continue"),
            onReview ? QStringLiteral("bolt.fill") : QStringLiteral("chevron.right"), model.canAdvance(),
            [this] { handleBack(); }, [this] { handlePrimary(); }, m_content);
        layout->addWidget(m_footer);
    }
    // Inside a card this tells the parent layout that the size hint has changed. A sheet shown as
    // its own window has no such layout, so it resizes itself.
    updateGeometry();
    if (parentWidget() == nullptr && isVisible())
        resize(sizeHint());
}

void ProjectCreationView::refreshFooter()
{
    if (m_footer)
        m_footer->primaryButton()->setEnabled(m_viewModel->canAdvance());
}

// Runs a backward change from the event loop, because the change rebuilds the content that holds
// the Back button while that button's handler is still running. The change is dropped if the sheet
// is gone by then.
void ProjectCreationView::stepBack(std::function<void()> change)
{
    m_isSteppingBack = true;
    QPointer<ProjectCreationView> self(this);
    QTimer::singleShot(0, this, [self, change = std::move(change)] {
        if (self)
            change();
    });
}

// Used in both directions: forward from the source step and back from configure. The source alone
// decides which step that is.
void ProjectCreationView::enterSecondStep()
{
    m_viewModel->setBuildState(secondStep(m_viewModel->source()));
}

void ProjectCreationView::goToReview()
{
    // The PHP version and the steps are brought up to date before the state changes, because the
    // state change builds the review page from the model.
    m_viewModel->syncPHPVersion();
    m_viewModel->generateSteps();
    m_viewModel->setBuildState(BuildState(Case::reviewingSpecifications));
}

// On the source step the button reads Cancel and closes the sheet, asking first if there is
// unsaved input. On later steps it goes back one step; in build states it does nothing.
void ProjectCreationView::handleBack()
{
    switch (m_viewModel->buildState().which()) {
    case Case::source:
        if (m_viewModel->hasUnsavedInput())
            showDraftPrompt();
        else
            dismiss();
        return;
    case Case::choosingStack:
    case Case::cloningRepository:
    case Case::importingFolder:
    case Case::copyingFromServer:
        stepBack([this] { m_viewModel->resetToSource(); });
        return;
    case Case::configuring:
        stepBack([this] { enterSecondStep(); });
        return;
    case Case::reviewingSpecifications:
        stepBack([this] {
            // The state moves first, so the review page has been replaced by the time the steps
            // are emptied.
            m_viewModel->setBuildState(BuildState(Case::configuring));
            m_viewModel->setSteps({});
        });
        return;
    default:
        return;
    }
}

void ProjectCreationView::handlePrimary()
{
    // The footer disables its button in the same situation, but this method is public and can be
    // called without the button.
    if (!m_viewModel->canAdvance())
        return;
    switch (m_viewModel->buildState().which()) {
    case Case::source:
        enterSecondStep();
        return;
    case Case::choosingStack:
    case Case::cloningRepository:
    case Case::importingFolder:
    case Case::copyingFromServer:
        m_viewModel->advanceToConfigure();
        return;
    case Case::configuring:
        // The overwrite question comes before the validity test. If it is needed, nothing advances
        // here; approveOverwrite() continues to the review once the user agrees.
        if (m_viewModel->needsOverwriteApproval())
            showOverwriteConfirmation();
        else if (m_viewModel->isConfigurationValid())
            goToReview();
        return;
    case Case::reviewingSpecifications: {
        fireAndForget(startBuild(QPointer<ProjectCreationViewModel>(m_viewModel.get())));
        return;
    }
    default:
        return;
    }
}

void ProjectCreationView::requestClose()
{
    if (m_viewModel->hasUnsavedInput())
        showDraftPrompt();
    else
        dismiss();
}

// Asks what to do with unsaved input, with wording for a new draft or for changes to an existing
// one. The dialog doesn't block: open() returns at once and the answer arrives through
// buttonClicked. Keep Editing, which Escape also triggers, matches neither branch and just closes
// the dialog.
void ProjectCreationView::showDraftPrompt()
{
    const bool editing = m_viewModel->draftProject() && m_viewModel->draftProject()->isDraft();
    QString message = tr("Pick up where you left off from Drafts in Projects.");
    if (m_viewModel->source() == ProjectSource::copyFromServer && !m_viewModel->sshCopyPassword().isEmpty())
        message += tr(" The SSH password isn't saved, so you'll enter it again.");
    auto *dialog = new QMessageBox(QMessageBox::NoIcon,
        editing ? tr("Save changes to this draft?") : tr("Save this project as a draft?"), message,
        QMessageBox::NoButton, this);
    dialog->setObjectName(QStringLiteral("draftPrompt"));
    // The question was passed as the window title, which macOS doesn't show for message boxes. It
    // is therefore repeated as the main text, and the explanation moves to the informative text.
    dialog->setText(dialog->windowTitle());
    dialog->setInformativeText(message);
    QPushButton *save = dialog->addButton(editing ? tr("Save Changes") : tr("Save Draft"), QMessageBox::AcceptRole);
    QPushButton *discard
        = dialog->addButton(editing ? tr("Discard Changes") : tr("Discard"), QMessageBox::DestructiveRole);
    QPushButton *keep = dialog->addButton(tr("Keep Editing"), QMessageBox::RejectRole);
    dialog->setDefaultButton(save);
    dialog->setEscapeButton(keep);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QMessageBox::buttonClicked, this, [this, save, discard](QAbstractButton *button) {
        // Both answers can destroy this sheet, and the dialog is its child. The zero timer lets
        // the dialog finish handling the click first.
        if (button == save)
            QTimer::singleShot(0, this, [this] { saveDraftAndClose(); });
        else if (button == discard)
            QTimer::singleShot(0, this, [this] { dismiss(); });
    });
    // The dialog deletes itself on close, and the QPointer then reads null, so openDialog() needs
    // no reset.
    m_dialog = dialog;
    dialog->open();
}

void ProjectCreationView::showOverwriteConfirmation()
{
    auto *dialog = new QMessageBox(QMessageBox::Warning, tr("Folder Already Exists"),
        tr("A folder named '%1' already exists at the selected location. Overwriting deletes all existing files in "
           "that "
           "folder.")
            .arg(m_viewModel->configuration().projectName),
        QMessageBox::NoButton, this);
    dialog->setObjectName(QStringLiteral("overwritePrompt"));
    dialog->setText(tr("Folder Already Exists"));
    dialog->setInformativeText(
        tr("A folder named '%1' already exists at the selected location. Overwriting deletes all "
           "existing files in that folder.")
            .arg(m_viewModel->configuration().projectName));
    QPushButton *overwrite = dialog->addButton(tr("Overwrite"), QMessageBox::DestructiveRole);
    QPushButton *cancel = dialog->addButton(tr("Cancel"), QMessageBox::RejectRole);
    // Cancel is both the default and the escape button, so neither Return nor Escape can approve
    // deleting files.
    dialog->setDefaultButton(cancel);
    dialog->setEscapeButton(cancel);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QMessageBox::buttonClicked, this, [this, overwrite](QAbstractButton *button) {
        if (button == overwrite)
            QTimer::singleShot(0, this, [this] { approveOverwrite(); });
    });
    m_dialog = dialog;
    dialog->open();
}

void ProjectCreationView::saveDraftAndClose()
{
    Project *draft = m_viewModel->saveDraft(m_context, m_viewModel->draftStack());
    // The view model logs a failed write and hands the draft back either way; pending changes left in
    // the store mean nothing was written, so the sheet stays open with the input intact.
    if (m_context.hasChanges()) {
        ToastService::shared().show(Toast(tr("Couldn't save the draft"),
            tr("The project store could not be written. Your input is still here; try again."), ToastStyle::error()));
        return;
    }
    ToastService::shared().show(
        Toast(tr("Draft saved"), draft ? draft->name() : QString(), ToastStyle::success()), std::nullopt, 3);
    dismiss();
}

// Records the approval as the folder's path, not as a plain yes, so it names the exact folder the
// user was asked about. The configuration is written back before validity is tested, since the
// test reads the model's copy. If it is still invalid, the sheet stays on configure.
void ProjectCreationView::approveOverwrite()
{
    BuildConfiguration configuration = m_viewModel->configuration();
    configuration.overwriteApprovedPath = configuration.projectFolderPath();
    m_viewModel->setConfiguration(configuration);
    if (m_viewModel->isConfigurationValid())
        goToReview();
}

// The order matters: the destructor stops any model the session doesn't hold as minimized, so the
// hand-over must come before the sheet is dismissed.
void ProjectCreationView::runInBackground()
{
    ProjectCreationSession::shared().minimize(m_viewModel, &m_context);
    dismiss();
}

// The finished project is finalized while the sheet still holds its model; adopt() then lets go of
// it. The new model has no draft to return to, so tool detection runs without the resume step.
void ProjectCreationView::startAnotherProject()
{
    m_viewModel->finalizeProject(m_context);
    adopt(ProjectCreationViewModel::create());
    fireAndForget(detectTools(QPointer<ProjectCreationViewModel>(m_viewModel.get())));
}

// The caller's callback takes precedence over the surrounding card's own action. Either may lead
// to this sheet's destruction, so no member is used after the call. With neither available,
// nothing happens.
void ProjectCreationView::dismiss()
{
    if (m_dismiss) {
        m_dismiss();
        return;
    }
    if (const auto action = AppSheetPresenter::dismissAction(this))
        action();
}

} // namespace tessary
