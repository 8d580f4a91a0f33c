/*
 * Drives the project wizard as a user would, with clicks, typed text and keys, and checks the
 * model and the widgets after each move. The main path runs from source to stack, configure and
 * review, and the other tests leave it to try the name rule, the overwrite question, closing and
 * drafts. File panels are answered through panelAnswer, which is set before the click that opens
 * one, and closing is seen through the dismissals counter. Step views are fetched again after a
 * move, since each build state has its own view.
 */
#include "WizardTest.h"

#include "models/Project.h"
#include "services/lifecycle/RunningOperations.h"
#include "services/toasts/ToastService.h"
#include "ui/components/BrowseInput.h"
#include "ui/styles/StyledButton.h"
#include "views/wizard/ConfigureStepView.h"
#include "views/wizard/ReviewBuildView.h"
#include "views/wizard/SourceStepView.h"
#include "views/wizard/StackStepView.h"
#include "views/wizard/WizardHeader.h"
#include "views/wizard/WizardRadioRow.h"
#include "views/wizard/WizardRail.h"
#include "views/wizard/WizardStepRow.h"

#include <QDir>
#include <QLabel>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

using namespace tessary;
using namespace tessary::test;
using Case = BuildState::Case;

namespace {

// The unnamed namespace keeps this constant private to the file, so other test files can use the
// same name for theirs.
const bool environment = registerUiEnvironment();

class ProjectCreationViewTest : public WizardTest
{
protected:
    // From the source step to the configure step of a blank static site.
    void reachConfigure()
    {
        openWizard();
        click(primary());
        // A failed ASSERT returns from this helper only, not from the test that called it, and it
        // requires the helper to return void.
        ASSERT_EQ(model().buildState().which(), Case::choosingStack);
        auto *stacks = dynamic_cast<StackStepView *>(sheet().currentStepView());
        ASSERT_NE(stacks, nullptr);
        click(stacks->blankRow());
        click(primary());
        ASSERT_EQ(model().buildState().which(), Case::configuring);
    }

    // Looks the view up on each call instead of keeping a pointer, so it also works after the
    // wizard was reopened. It is null while another step is shown.
    ConfigureStepView *configure() { return dynamic_cast<ConfigureStepView *>(sheet().currentStepView()); }

    // Gathers the states in rail order so that a test can compare the whole rail at once.
    QList<WizardStepRow::StepState> railStates()
    {
        QList<WizardStepRow::StepState> states;
        for (const WizardStepRow *row : sheet().rail()->rows())
            states.append(row->state());
        return states;
    }
};

TEST_F(ProjectCreationViewTest, aBlankProjectGoesFromSourceToReviewWithItsStepsListed)
{
    openWizard();
    EXPECT_EQ(sheet().footer()->stepLabel()->text(), QStringLiteral("Step 1 of 4"));
    EXPECT_EQ(back()->text(), QStringLiteral("Cancel"));
    // A source is already chosen when the wizard opens, so Continue works without a click on any
    // row.
    EXPECT_TRUE(primary()->isEnabled());
    using S = WizardStepRow::StepState;
    EXPECT_EQ(railStates(), (QList<S> { S::active, S::upcoming, S::upcoming, S::upcoming }));

    // The rail names the second step after the source chosen.
    auto *sources = dynamic_cast<SourceStepView *>(sheet().currentStepView());
    ASSERT_NE(sources, nullptr);
    // Choosing a row only relabels the rail and does not move on. The same view stays in place, so
    // its pointer can be used again for the next click.
    click(sources->rows()[3]);
    EXPECT_EQ(sheet().rail()->rows()[1]->label(), QStringLiteral("Folder"));
    EXPECT_EQ(sheet().currentStepView(), sources);
    // Back to the first source, so that Continue leads to the stack step and not to the folder
    // step.
    click(sources->rows()[0]);
    click(primary());
    EXPECT_EQ(sheet().footer()->stepLabel()->text(), QStringLiteral("Step 2 of 4"));
    EXPECT_EQ(sheet().rail()->rows()[1]->label(), QStringLiteral("Stack"));
    EXPECT_EQ(railStates(), (QList<S> { S::complete, S::active, S::upcoming, S::upcoming }));
    // No stacks in the store: nothing is chosen until the blank project is.
    EXPECT_FALSE(primary()->isEnabled());
    auto *stacks = dynamic_cast<StackStepView *>(sheet().currentStepView());
    ASSERT_NE(stacks, nullptr);
    // The project type matters only for a blank project, so its row stays hidden until that is
    // chosen.
    EXPECT_FALSE(stacks->projectTypeRow()->isVisible());
    click(stacks->blankRow());
    EXPECT_TRUE(stacks->projectTypeRow()->isVisible());
    EXPECT_TRUE(primary()->isEnabled());

    click(primary());
    ASSERT_EQ(model().buildState().which(), Case::configuring);
    ConfigureStepView *step = configure();
    ASSERT_NE(step, nullptr);
    // Without a name the address shows a placeholder, and Continue stays off until there is
    // something to build.
    EXPECT_EQ(step->servedAtLabel()->text(), QStringLiteral("your-name.test"));
    EXPECT_FALSE(primary()->isEnabled());
    type(step->nameField(), QStringLiteral("Storefront"));
    EXPECT_EQ(model().configuration().projectName, QStringLiteral("Storefront"));
    EXPECT_EQ(step->servedAtLabel()->text(), QStringLiteral("storefront.test"));

    panelAnswer = { folderPath() };
    click(step->locationInput()->browseButton());
    EXPECT_TRUE(lastPanel.chooseFolders);
    // Compares directories and not strings, so a different spelling of the same path, such as a
    // trailing slash, does not fail the test.
    EXPECT_EQ(QDir(model().configuration().targetDirectory.toLocalFile()), QDir(folderPath()));
    // The message exists only when there is something to say about the location, so null means
    // that it was accepted.
    EXPECT_EQ(step->locationMessage(), nullptr);
    ASSERT_TRUE(primary()->isEnabled());

    click(primary());
    ASSERT_EQ(model().buildState().which(), Case::reviewingSpecifications);
    EXPECT_EQ(sheet().footer()->stepLabel()->text(), QStringLiteral("Step 4 of 4"));
    EXPECT_EQ(primary()->text(), QStringLiteral("Create project"));
    auto *review = dynamic_cast<ReviewBuildView *>(sheet().currentStepView());
    ASSERT_NE(review, nullptr);
    EXPECT_EQ(review->rowText(QStringLiteral("Name")), QStringLiteral("Storefront"));
    EXPECT_EQ(review->rowText(QStringLiteral("Domain")), QStringLiteral("storefront.test"));
    EXPECT_EQ(review->rowText(QStringLiteral("Source")), QStringLiteral("Static Site"));
    // The chosen location is the parent folder; the project goes into a subfolder named after it,
    // with the name's capitals kept. Only the domain is lowercased.
    EXPECT_EQ(review->rowText(QStringLiteral("Folder")), QDir(folderPath()).filePath(QStringLiteral("Storefront")));
    // The steps have been generated by the time review is shown. The list must match them in
    // number, and each name is shown with its position counted from 1.
    ASSERT_FALSE(model().steps().isEmpty());
    const QStringList listed = review->stepNames();
    ASSERT_EQ(listed.size(), model().steps().size());
    EXPECT_EQ(listed.first(), QStringLiteral("1. ") + model().steps().first().name);
    EXPECT_TRUE(primary()->isEnabled());

    // Back from review returns to configure and forgets the generated steps.
    click(back());
    EXPECT_EQ(model().buildState().which(), Case::configuring);
    EXPECT_TRUE(model().steps().isEmpty());
    // Back from configure returns to the source's second step, not to the first.
    click(back());
    EXPECT_EQ(model().buildState().which(), Case::choosingStack);
}

TEST_F(ProjectCreationViewTest, returnContinuesAndEscapeAsksAboutTheDraft)
{
    openWizard();
    sheet().activateWindow();
    // Key presses may not reach the sheet's shortcuts until its window is active, so wait for that
    // before sending any.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&sheet()));
    // The key goes to the sheet itself and not to the button, which shows that Return works
    // without the button having focus.
    QTest::keyClick(&sheet(), Qt::Key_Return);
    settle();
    EXPECT_EQ(model().buildState().which(), Case::choosingStack);
    // Continue is disabled here (nothing chosen), so Return does nothing.
    QTest::keyClick(&sheet(), Qt::Key_Return);
    settle();
    EXPECT_EQ(model().buildState().which(), Case::choosingStack);
    QTest::keyClick(&sheet(), Qt::Key_Escape);
    settle();
    // Reaching the second step is enough to count as a draft worth keeping, even though nothing
    // was chosen or typed there.
    ASSERT_NE(sheet().openDialog(), nullptr);
    EXPECT_EQ(sheet().openDialog()->text(), QStringLiteral("Save this project as a draft?"));
}

TEST_F(ProjectCreationViewTest, theNameRuleWarnsAndHoldsContinueBack)
{
    reachConfigure();
    // The location is settled first, so that the name is the only thing left that can hold
    // Continue back.
    panelAnswer = { folderPath() };
    click(configure()->locationInput()->browseButton());
    struct Row
    {
        QString name;
        bool warns;
        QString domain;
    };
    const QList<Row> rows {
        { QStringLiteral("shop-front_2"), false, QStringLiteral("shop-front-2.test") },
        { QStringLiteral("two words"), true, QStringLiteral("two-words.test") },
        { QStringLiteral("..."), true, QStringLiteral("project.test") },
        { QStringLiteral("café"), false, QStringLiteral("caf.test") },
    };
    for (const Row &row : rows) {
        // Adds the name being tried to any failure message from this pass of the loop.
        SCOPED_TRACE(row.name.toStdString());
        type(configure()->nameField(), row.name);
        // Fetched again for each name, because the label is there only while the rule is broken
        // and is null otherwise.
        QLabel *message = configure()->nameMessage();
        EXPECT_EQ(message != nullptr, row.warns);
        if (message) {
            EXPECT_EQ(message->text(), QStringLiteral("Use only letters, numbers, dashes, and underscores"));
        }
        EXPECT_EQ(primary()->isEnabled(), !row.warns);
    }
    // One dot is enough to break the rule, while letters outside ASCII, such as Ü or é, count as
    // letters and pass.
    EXPECT_TRUE(ConfigureStepView::breaksNameRule(QStringLiteral("a.b")));
    EXPECT_FALSE(ConfigureStepView::breaksNameRule(QStringLiteral("Überseeshop")));
}

TEST_F(ProjectCreationViewTest, anExistingFolderAsksBeforeOverwritingAndOnlyOnce)
{
    reachConfigure();
    // The clash is with location plus name, so the folder is created inside the chosen location
    // under the name typed below.
    ASSERT_TRUE(QDir(folderPath()).mkdir(QStringLiteral("shop")));
    panelAnswer = { folderPath() };
    click(configure()->locationInput()->browseButton());
    type(configure()->nameField(), QStringLiteral("shop"));
    // The existing folder does not disable Continue; it asks instead.
    ASSERT_TRUE(primary()->isEnabled());
    click(primary());
    ASSERT_NE(sheet().openDialog(), nullptr);
    EXPECT_EQ(sheet().openDialog()->text(), QStringLiteral("Folder Already Exists"));
    // Overwrite both answers the question and carries on to review, with no second click on
    // Continue.
    click(dialogButton(QStringLiteral("Overwrite")));
    EXPECT_EQ(model().buildState().which(), Case::reviewingSpecifications);
    click(back());
    settle();
    click(primary());
    // The answer is remembered after going back. If the question came up again, the wizard would
    // still be on the configure step here.
    EXPECT_EQ(model().buildState().which(), Case::reviewingSpecifications);
}

TEST_F(ProjectCreationViewTest, closingWithUnsavedInputOffersADraftAndDiscardCloses)
{
    openWizard();
    // On the source step of a new wizard there is nothing to keep.
    click(back());
    // The fixture counts the dismissal while the sheet stays usable, so the test can go on with
    // the same wizard.
    EXPECT_EQ(dismissals, 1);
    click(primary());
    // The wizard has moved past the source step, so closing it now has to ask first.
    click(WizardStyle::descendants<WizardHeader>(&sheet()).first()->closeButton());
    ASSERT_NE(sheet().openDialog(), nullptr);
    EXPECT_EQ(sheet().openDialog()->text(), QStringLiteral("Save this project as a draft?"));
    EXPECT_EQ(
        sheet().openDialog()->informativeText(), QStringLiteral("Pick up where you left off from Drafts in Projects."));
    click(dialogButton(QStringLiteral("Keep Editing")));
    // Still 1: Keep Editing closes the dialog but not the wizard.
    EXPECT_EQ(dismissals, 1);
    click(WizardStyle::descendants<WizardHeader>(&sheet()).first()->closeButton());
    click(dialogButton(QStringLiteral("Discard")));
    EXPECT_EQ(dismissals, 2);
    // Discard must leave nothing behind, so the store is read to make sure that no draft was
    // written on the way out.
    auto projects = context().fetch<Project>();
    ASSERT_TRUE(projects.has_value());
    EXPECT_TRUE(projects->isEmpty());
}

TEST_F(ProjectCreationViewTest, aDraftIsSavedAndClosesOnlyAfterTheStoreTookIt)
{
    reachConfigure();
    type(configure()->nameField(), QStringLiteral("drafty"));

    // A trigger on the projects table makes the store refuse the write.
    {
        // A second connection to the same store file, under its own name so that it does not
        // replace another one. The braces matter: the database and query objects must be gone
        // before removeDatabase(), or Qt warns that the connection is still in use.
        QSqlDatabase lock = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("refusing"));
        lock.setDatabaseName(QDir(folderPath(QStringLiteral("store"))).filePath(ModelContext::storeFileName()));
        ASSERT_TRUE(lock.open());
        QSqlQuery query(lock);
        // RAISE(ABORT) makes an insert into this table fail with an error, while reading it still
        // works. The table name comes from the entity, so the trigger follows the model.
        ASSERT_TRUE(query.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON \"%1\" BEGIN SELECT RAISE(ABORT, "
                                              "'refused'); END")
                                   .arg(Project::entity().table())))
            << query.lastError().text().toStdString();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("refusing"));

    click(WizardStyle::descendants<WizardHeader>(&sheet()).first()->closeButton());
    click(dialogButton(QStringLiteral("Save Draft")));
    settle();
    // After a refused write the wizard stays open on the same step with the name still in the
    // model, so the user loses nothing and can try again.
    EXPECT_EQ(dismissals, 0);
    const QList<Toast> &shown = ToastService::shared().toasts();
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.first().title, QStringLiteral("Couldn't save the draft"));
    EXPECT_EQ(model().configuration().projectName, QStringLiteral("drafty"));
    EXPECT_EQ(model().buildState().which(), Case::configuring);

    // Once the store takes it, the draft is saved, announced and the sheet closes.
    {
        // The trigger is part of the store file and outlives the connection that made it, so it
        // has to be dropped explicitly before the retry.
        QSqlDatabase unlock = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("allowing"));
        unlock.setDatabaseName(QDir(folderPath(QStringLiteral("store"))).filePath(ModelContext::storeFileName()));
        ASSERT_TRUE(unlock.open());
        QSqlQuery query(unlock);
        ASSERT_TRUE(query.exec(QStringLiteral("DROP TRIGGER refuse")));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("allowing"));
    click(WizardStyle::descendants<WizardHeader>(&sheet()).first()->closeButton());
    // The refused write left the draft pending, so the prompt now speaks of changes to it.
    EXPECT_EQ(sheet().openDialog()->text(), QStringLiteral("Save changes to this draft?"));
    click(dialogButton(QStringLiteral("Save Changes")));
    settle();
    EXPECT_EQ(dismissals, 1);
    EXPECT_EQ(ToastService::shared().toasts().first().title, QStringLiteral("Draft saved"));
    // The message names the draft, so the user can tell which project was saved.
    EXPECT_EQ(ToastService::shared().toasts().first().message, QStringLiteral("drafty"));
    auto drafts = context().fetch<Project>();
    ASSERT_TRUE(drafts.has_value());
    // Exactly one project: the failed attempt followed by the retry must not leave two.
    ASSERT_EQ(drafts->size(), 1);
    EXPECT_TRUE(drafts->first()->isDraft());
}

TEST_F(ProjectCreationViewTest, aStoredDraftReopensWhereItStoodAndAsksAboutItsChanges)
{
    reachConfigure();
    type(configure()->nameField(), QStringLiteral("resumed"));
    // Saves through the model without the dialog. The context having no pending changes afterwards
    // shows that the draft was written and is not just waiting in memory.
    Project *draft = model().saveDraft(context(), model().draftStack());
    ASSERT_FALSE(context().hasChanges());

    // The same draft is handed to a new wizard, so it has to outlive the one it was saved from.
    openWizard(draft);
    settle();
    // The draft opens on the step where it was saved, not on the source step.
    EXPECT_EQ(model().buildState().which(), Case::configuring);
    EXPECT_EQ(model().configuration().projectName, QStringLiteral("resumed"));
    ASSERT_NE(configure(), nullptr);
    EXPECT_EQ(configure()->nameField()->text(), QStringLiteral("resumed"));
    // Nothing was typed since reopening, yet closing still asks. The wording is now about changes
    // to a draft, since one is already stored.
    click(WizardStyle::descendants<WizardHeader>(&sheet()).first()->closeButton());
    ASSERT_NE(sheet().openDialog(), nullptr);
    EXPECT_EQ(sheet().openDialog()->text(), QStringLiteral("Save changes to this draft?"));
    EXPECT_NE(dialogButton(QStringLiteral("Discard Changes")), nullptr);
    click(dialogButton(QStringLiteral("Discard Changes")));
    EXPECT_EQ(dismissals, 1);
}

} // namespace

namespace tessary {
namespace {

using UnsavedInputTest = test::WizardTest;

// While the wizard holds unsaved input it keeps a running-operations entry, so quitting asks first.
TEST_F(UnsavedInputTest, UnsavedInputKeepsARunningOperationUntilTheSheetGoes)
{
    // Reads the shared list anew on each call, so the checks before and after a change do not
    // compare an old copy.
    const auto labels = [] { return RunningOperations::shared().operations().values(); };
    const QString label = QStringLiteral("A new project in the wizard that isn't saved");
    openWizard();
    // Opening the wizard alone registers nothing, as there is no input to lose yet.
    EXPECT_FALSE(labels().contains(label));
    auto *sources = dynamic_cast<SourceStepView *>(sheet().currentStepView());
    ASSERT_NE(sources, nullptr);
    click(sources->rows()[0]);
    click(primary());
    auto *stacks = dynamic_cast<StackStepView *>(sheet().currentStepView());
    ASSERT_NE(stacks, nullptr);
    click(stacks->blankRow());
    click(primary());
    auto *step = dynamic_cast<ConfigureStepView *>(sheet().currentStepView());
    ASSERT_NE(step, nullptr);
    type(step->nameField(), QStringLiteral("Storefront"));
    ASSERT_TRUE(sheet().viewModel().hasUnsavedInput());
    // Counts instead of only looking for the label, because several steps and a typed name must
    // share one entry and not add one each.
    EXPECT_EQ(labels().count(label), 1);
    openWizard(); // the sheet goes, and its entry with it
    EXPECT_FALSE(labels().contains(label));
}

} // namespace
} // namespace tessary
