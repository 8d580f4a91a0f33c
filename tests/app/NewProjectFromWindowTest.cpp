// A project made from the window: New Project opens the wizard, a blank static site is configured and
// reviewed, it builds in the building view with its steps running locally, and the result screen adds
// it to the store, after which the projects list shows it.
#include "AppFixture.h"
#include "TestSupport.h"

#include "app/window/ContentView.h"
#include "models/ModelContext.h"
#include "models/Project.h"
#include "services/creation/ProjectCreationViewModel.h"
#include "ui/components/BrowseInput.h"
#include "ui/styles/StyledButton.h"
#include "views/build/BuildProgressView.h"
#include "views/build/BuildingView.h"
#include "views/projects/WorkspaceProjectRowView.h"
#include "views/projects/WorkspaceProjectsView.h"
#include "views/wizard/ConfigureStepView.h"
#include "views/wizard/ProjectCreationView.h"
#include "views/wizard/SourceStepView.h"
#include "views/wizard/StackStepView.h"
#include "views/wizard/WizardFilePanels.h"
#include "views/wizard/WizardFooter.h"
#include "views/wizard/WizardRadioRow.h"

#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

namespace tessary {
namespace {

using NewProjectFromWindowTest = test::AppFixture;

// Handling one event can post another, for instance when a click swaps the step and the new step
// then lays itself out. Several turns let such short chains finish; work that takes real time is
// waited for with qWaitFor instead.
void settle()
{
    for (int turn = 0; turn < 5; ++turn)
        QApplication::processEvents();
}

// A failed assertion in here returns from this helper only, and the calling case goes on. Callers
// check beforehand the pointers they need themselves.
void click(QAbstractButton *button)
{
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    settle();
}

TEST_F(NewProjectFromWindowTest, ABlankSiteIsBuiltAndShowsInTheProjectsList)
{
    QTemporaryDir sites;
    // Answers the folder panel with the temporary folder, so no dialog opens. The function holds
    // sites by reference and must not be called once that is gone.
    WizardFilePanels::setChooser([&](const WizardFilePanels::Request &) { return QStringList { sites.path() }; });
    launch();
    content().openNewProjectSheet();
    settle();
    // The wizard's widgets carry no meta-object: it is found by the name the window gives its sheet.
    const auto findWizard = [&] {
        // The cast is unchecked, so it is right only as long as this object name belongs to the
        // wizard and nothing else. A missing sheet gives null.
        return static_cast<ProjectCreationView *>(window().findChild<QWidget *>(QStringLiteral("sheet-New Project")));
    };
    ProjectCreationView *wizard = findWizard();
    ASSERT_NE(wizard, nullptr);
    // Looked up anew for each click, because the same footer button carries the wizard from step
    // to step.
    const auto primary = [&] { return wizard->footer()->primaryButton(); };

    // Each step has its own view class, so a null cast here means that the wizard is on another
    // step than expected.
    auto *sources = dynamic_cast<SourceStepView *>(wizard->currentStepView());
    ASSERT_NE(sources, nullptr);
    click(sources->rows()[0]);
    click(primary());
    auto *stacks = dynamic_cast<StackStepView *>(wizard->currentStepView());
    ASSERT_NE(stacks, nullptr);
    click(stacks->blankRow());
    click(primary());
    auto *configure = dynamic_cast<ConfigureStepView *>(wizard->currentStepView());
    ASSERT_NE(configure, nullptr);
    configure->nameField()->setFocus();
    // With everything selected, insert replaces any name already in the field instead of adding to
    // it.
    configure->nameField()->selectAll();
    configure->nameField()->insert(QStringLiteral("Landing"));
    settle();
    // The chooser set above answers this click, which gives the wizard its location; with the name
    // filled in too, the primary button must be enabled.
    click(configure->locationInput()->browseButton());
    ASSERT_TRUE(primary()->isEnabled());
    click(primary());
    ASSERT_EQ(wizard->viewModel().buildState().which(), BuildState::Case::reviewingSpecifications);

    click(primary()); // Create project
    ASSERT_TRUE(QTest::qWaitFor([&] { return window().findChild<BuildingView *>() != nullptr; }, 10000));
    // Waits for any of the three endings, not just success: a failed build then stops the wait at
    // once and the next assertion prints its output, instead of using up the 120 seconds.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const BuildState::Case state = wizard->viewModel().buildState().which();
            return state == BuildState::Case::completed || state == BuildState::Case::failed
                || state == BuildState::Case::interrupted;
        },
        120000));
    ASSERT_EQ(wizard->viewModel().buildState().which(), BuildState::Case::completed)
        << wizard->viewModel().terminalOutput().toStdString();
    // The project's folder is the chosen location with the typed name added.
    EXPECT_TRUE(QDir(sites.filePath(QStringLiteral("Landing"))).exists());

    // The result screen settles (its rows come in one after another) before its button takes a click.
    const auto addButton = [&]() -> QAbstractButton * {
        BuildProgressView *result = window().findChild<BuildProgressView *>();
        StyledButton *button = result ? result->button(QStringLiteral("Add to Projects")) : nullptr;
        return button && button->isVisible() && button->isEnabled() ? button : nullptr;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return addButton() != nullptr; }, 30000));
    click(addButton());
    // A failed fetch counts as no projects, so the wait below simply tries again.
    const auto storedProjects = [&] {
        auto stored = root->store().fetch<Project>({ Project::nonDraftPredicate(), {}, std::nullopt });
        return stored ? *stored : QList<Project *>();
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return storedProjects().size() == 1; }, 30000));
    EXPECT_EQ(storedProjects().first()->name(), QStringLiteral("Landing"));
    // From here on the wizard pointer must not be used, as the sheet it pointed to is gone.
    ASSERT_TRUE(QTest::qWaitFor([&] { return findWizard() == nullptr; }, 30000));

    // The page and its rows are read again on every try, since the list may catch up with the
    // store a little later.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            auto *list = qobject_cast<WorkspaceProjectsView *>(content().currentPage());
            return list && list->rowViews().size() == 1
                && list->rowViews().first()->inputs().project->name() == QLatin1String("Landing");
        },
        10000));
    // Taken out before sites is destroyed, since the function refers to it.
    WizardFilePanels::setChooser({});
}

} // namespace
} // namespace tessary
