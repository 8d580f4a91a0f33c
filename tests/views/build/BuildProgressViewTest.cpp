/*
 * Runs small builds made of shell steps and checks what the progress screen shows and does when
 * they fail, finish or are cancelled. The fixture's model runs the steps, the screen shows its
 * state, and the buttons act back on the model or save the project in the store and then call the
 * dismiss callback. The build tests set the steps, start the run and wait for it to end before
 * they create the screen. The last two tests need no process: one feeds step lists to the
 * checklist, the other sets the model's state directly.
 */
#include "BuildViewFixture.h"

#include "models/ModelContext.h"
#include "models/Project.h"
#include "services/toasts/ToastService.h"
#include "ui/components/TerminalOutputList.h"
#include "ui/components/TerminalOutputView.h"
#include "ui/styles/StyledButton.h"
#include "views/build/BuildProgressView.h"
#include "views/build/ProvisioningChecklist.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

using namespace tessary;
using namespace tessary::test;
using Case = BuildState::Case;
using Status = BuildStep::StepStatus::Case;
using RowState = ProvisioningRow::RowState;

namespace {

std::unique_ptr<ModelContext> openStore(const QString &folder)
{
    // A store that can't be opened is recorded as a failure and gives null; it doesn't end the
    // calling test by itself.
    auto opened = ModelContext::open(folder);
    EXPECT_TRUE(opened.has_value());
    return opened ? std::move(*opened) : nullptr;
}

QStringList projectNames(const QString &folder)
{
    QStringList names;
    // Opens the store a second time, so the names are what reached the disk, not what the caller's
    // context holds in memory.
    auto store = openStore(folder);
    if (!store)
        return names;
    const auto projects = store->fetch<Project>();
    EXPECT_TRUE(projects.has_value());
    if (projects) {
        for (const Project *project : *projects)
            names.append(project->name());
    }
    return names;
}

// Runs SQL on the store file through a connection of its own, as another program would.
void runSql(const QString &folder, const QString &sql)
{
    // The arguments go as a list, with no shell to quote for. The asserts end only this helper,
    // not the calling test, which goes on with a recorded failure.
    QProcess sqlite;
    sqlite.start(QStringLiteral("sqlite3"), { folder + QLatin1Char('/') + ModelContext::storeFileName(), sql });
    ASSERT_TRUE(sqlite.waitForFinished());
    ASSERT_EQ(sqlite.exitCode(), 0) << sqlite.readAllStandardError().toStdString();
}

QList<RowState> states(const ProvisioningChecklist &checklist)
{
    QList<RowState> result;
    for (const ProvisioningRow *row : checklist.rows())
        result.append(row->state());
    return result;
}

bool hasErrorToast(const QString &title)
{
    const auto &toasts = ToastService::shared().toasts();
    return std::any_of(toasts.begin(), toasts.end(),
        [&](const Toast &toast) { return toast.title == title && toast.style == ToastStyle::error(); });
}

} // namespace

// A failing step ends on the failed screen with the error, the steps up to it and the output open;
// "Retry from Failed Step" runs it again and the build completes.
TEST_F(BuildViewTest, AFailedBuildShowsWhyAndRetryFinishesIt)
{
    // The second step looks for key one level above the project folder. The file is missing at
    // first, so the step prints its error and exits with 1, and the third step isn't reached.
    model->setSteps({ createStep(),
        step(QStringLiteral("Needs the key"),
            QStringLiteral("test -f ../key || { echo 'error: key missing'; exit 1; }")),
        step(QStringLiteral("Finish"), QStringLiteral("touch finished")) });
    startRun();
    ASSERT_TRUE(reaches(Case::failed)) << qPrintable(model->terminalOutput());
    // Reaching the state and the end of the run are waited for separately, so the screen is built
    // on a model that has settled.
    ASSERT_TRUE(waitUntil([&] { return runEnded(); }, 20000));

    int dismissed = 0;
    // The dismiss callback only counts, so the screen stays alive and the test can go on to retry
    // in it.
    BuildProgressView screen(
        *model, nullptr, [&] { ++dismissed; }, [] {});
    screen.resize(720, 640);
    screen.show();
    EXPECT_EQ(screen.shownState(), BuildProgressView::DisplayState::failed);
    EXPECT_EQ(screen.titleText(), QStringLiteral("Build failed"));
    EXPECT_EQ(screen.lineText(), QStringLiteral("error: key missing"));
    EXPECT_EQ(states(*screen.checklist()), (QList<RowState> { RowState::done, RowState::failed }));
    EXPECT_EQ(screen.checklist()->notRunLineText(), QStringLiteral("1 more step didn't run"));
    ASSERT_TRUE(screen.isOutputExpanded());
    ASSERT_NE(screen.outputView(), nullptr);
    EXPECT_GT(screen.outputView()->list()->lineCount(), 0);
    // Keyboard shortcuts in Qt work only in an active window, so the key is held back until then.
    screen.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&screen));
    QTest::keyClick(&screen, Qt::Key_Escape);
    EXPECT_EQ(dismissed, 1) << "Escape closes the failed screen";
    for (const QString &title : { QStringLiteral("Close"), QStringLiteral("Start Over"),
             QStringLiteral("Open in Terminal"), QStringLiteral("Retry from Failed Step") })
        EXPECT_NE(screen.button(title), nullptr) << qPrintable(title);

    // This is the folder above the project, where ../key points; with the file there the same step
    // now passes.
    test::writeFile(target() + QStringLiteral("/key"), "k\n");
    screen.button(QStringLiteral("Retry from Failed Step"))->click();
    ASSERT_TRUE(reaches(Case::completed)) << qPrintable(model->terminalOutput());
    ASSERT_TRUE(waitUntil([&] { return runEnded(); }, 20000));
    EXPECT_TRUE(QFileInfo::exists(folder() + QStringLiteral("/finished")));
    EXPECT_EQ(screen.titleText(), QStringLiteral("Ready"));
    EXPECT_FALSE(screen.isOutputExpanded()) << "a ready build keeps its output folded";
    EXPECT_EQ(dismissed, 1);
}

// "Add to Projects" stores the project in a real store file before the sheet is told to close.
TEST_F(BuildViewTest, AddToProjectsStoresTheProjectAndThenCloses)
{
    // Declared before the store so that it is removed after the store has closed its file.
    QTemporaryDir storeFolder;
    auto store = openStore(storeFolder.path());
    ASSERT_TRUE(store);
    model->setSteps({ createStep(), writeStep() });
    startRun();
    ASSERT_TRUE(reaches(Case::completed));
    ASSERT_TRUE(waitUntil([&] { return runEnded(); }, 20000));

    QStringList storedWhenClosed;
    int dismissed = 0;
    BuildProgressView screen(
        *model, store.get(),
        [&] {
            ++dismissed;
            // Reads the disk at the moment of closing. A save that came later would leave this
            // list empty, even if the project were stored by the end of the test.
            storedWhenClosed = projectNames(storeFolder.path());
        },
        [] {});
    screen.show();
    EXPECT_EQ(screen.titleText(), QStringLiteral("Ready"));
    EXPECT_EQ(screen.lineText(), QStringLiteral("site.test"));
    EXPECT_EQ(screen.cardTitles(),
        (QStringList { QStringLiteral("Open in File Manager"), QStringLiteral("Open in VS Code") }))
        << "no browser card for a site that is not linked";
    EXPECT_EQ(states(*screen.checklist()), (QList<RowState> { RowState::done, RowState::done }));
    EXPECT_TRUE(screen.showsOutputToggle());
    EXPECT_EQ(screen.outputView(), nullptr);
    ASSERT_NE(screen.button(QStringLiteral("Add to Projects")), nullptr);

    screen.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&screen));
    QTest::keyClick(&screen, Qt::Key_Return);
    EXPECT_EQ(dismissed, 1) << "Return presses the main button";
    EXPECT_EQ(storedWhenClosed, QStringList { QStringLiteral("site") }) << "stored before the sheet closed";
}

// A creation that completes a saved draft finishes with "Done", which turns the draft into the project.
TEST_F(BuildViewTest, DoneCompletesTheDraft)
{
    QTemporaryDir storeFolder;
    auto store = openStore(storeFolder.path());
    ASSERT_TRUE(store);
    Project *draft = model->saveDraft(*store, nullptr);
    ASSERT_TRUE(draft);
    // Ties the run to the saved draft, which is why the screen offers Done in place of Add to
    // Projects.
    model->setDraftProject(draft);
    model->setSteps({ createStep() });
    startRun();
    ASSERT_TRUE(reaches(Case::completed));
    ASSERT_TRUE(waitUntil([&] { return runEnded(); }, 20000));
    int dismissed = 0;
    BuildProgressView screen(
        *model, store.get(), [&] { ++dismissed; }, [] {});
    screen.show();
    ASSERT_NE(screen.button(QStringLiteral("Done")), nullptr);
    EXPECT_EQ(screen.button(QStringLiteral("Add to Projects")), nullptr);
    screen.button(QStringLiteral("Done"))->click();
    EXPECT_EQ(dismissed, 1);
    // Closed and opened again so that the checks read from disk.
    store.reset();
    auto reopened = openStore(storeFolder.path());
    const auto projects = reopened->fetch<Project>();
    ASSERT_TRUE(projects.has_value());
    // One project means the draft itself was turned into the project, with no second one added
    // beside it.
    ASSERT_EQ(projects->size(), 1);
    EXPECT_FALSE(projects->first()->isDraft());
}

// A save the store refuses shows an error and keeps the screen; once the store takes it, the next
// press stores the project and closes.
TEST_F(BuildViewTest, AFailedSaveShowsAnErrorAndKeepsTheScreen)
{
    QTemporaryDir storeFolder;
    auto store = openStore(storeFolder.path());
    ASSERT_TRUE(store);
    model->setSteps({ createStep() });
    startRun();
    ASSERT_TRUE(reaches(Case::completed));
    ASSERT_TRUE(waitUntil([&] { return runEnded(); }, 20000));

    // The trigger makes SQLite abort each insert into projects, so the save fails inside the
    // database while the store itself stays open.
    runSql(storeFolder.path(),
        QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON projects BEGIN SELECT RAISE(ABORT, 'refused'); END;"));
    int dismissed = 0;
    BuildProgressView screen(
        *model, store.get(), [&] { ++dismissed; }, [] {});
    screen.show();
    screen.button(QStringLiteral("Add to Projects"))->click();
    EXPECT_EQ(dismissed, 0);
    EXPECT_TRUE(hasErrorToast(QStringLiteral("Couldn't add the project")));
    EXPECT_EQ(screen.shownState(), BuildProgressView::DisplayState::ready);
    EXPECT_TRUE(projectNames(storeFolder.path()).isEmpty());

    runSql(storeFolder.path(), QStringLiteral("DROP TRIGGER refuse;"));
    screen.button(QStringLiteral("Add to Projects"))->click();
    EXPECT_EQ(dismissed, 1);
    // Exactly one name: the refused attempt left nothing behind that the second press would store
    // twice.
    EXPECT_EQ(projectNames(storeFolder.path()), QStringList { QStringLiteral("site") });
}

// A cancelled build names its reason, notes the kept files and offers Start Over and Close.
TEST_F(BuildViewTest, ACancelledBuildNotesTheKeptFiles)
{
    // The step creates the file waiting before it sleeps, so the file shows that the step is
    // running and the cancel lands in the middle of it.
    model->setSteps({ createStep(), step(QStringLiteral("Wait"), QStringLiteral("touch waiting; sleep 30")) });
    startRun();
    ASSERT_TRUE(waitUntil([&] { return QFileInfo::exists(folder() + QStringLiteral("/waiting")); }, 20000));
    await(model->cancelBuild(false));
    ASSERT_TRUE(waitUntil([&] { return runEnded(); }, 20000));

    int dismissed = 0;
    BuildProgressView screen(
        *model, nullptr, [&] { ++dismissed; }, [] {});
    screen.show();
    EXPECT_EQ(screen.titleText(), QStringLiteral("Cancelled"));
    EXPECT_EQ(screen.lineText(), QStringLiteral("User cancelled"));
    EXPECT_EQ(screen.partialFilesNote(), QStringLiteral("Partial files kept at site"));
    EXPECT_TRUE(screen.isOutputExpanded());
    screen.button(QStringLiteral("Close"))->click();
    EXPECT_EQ(dismissed, 1);
    screen.button(QStringLiteral("Start Over"))->click();
    EXPECT_EQ(model->buildState().which(), Case::source);
    EXPECT_TRUE(QFileInfo::exists(folder())) << "starting over keeps what the build wrote";
}

TEST(ProvisioningChecklistTest, ListsTheStepsThatRanAndCountsTheRest)
{
    const auto make = [](Status status, bool enabled = true) {
        BuildStep step(QStringLiteral("s"), QString(), QString(), QStringLiteral("true"));
        step.status = status == Status::failed ? BuildStep::StepStatus::failed(QStringLiteral("x"))
                                               : BuildStep::StepStatus(status);
        step.isEnabled = enabled;
        return step;
    };
    // Rows reach as far as the last step that ran; what follows is only counted. With completed,
    // failed, pending, pending the second step is the last to have run, giving two rows and a
    // count of 2. A pending step before that point keeps its row, as in the last case. In an
    // unfinished build a step still marked running shows as failed, in a complete one as done, and
    // a complete build lists its pending steps too and counts none.
    const struct
    {
        const char *what;
        QList<Status> statuses;
        bool complete;
        QList<RowState> rows;
        QString notRun;
    } cases[] = {
        { "completed, failed, pending, pending",
            { Status::completed, Status::failed, Status::pending, Status::pending }, false,
            { RowState::done, RowState::failed }, QStringLiteral("2 more steps didn't run") },
        { "every step pending", { Status::pending, Status::pending }, false, {},
            QStringLiteral("2 more steps didn't run") },
        { "a running step of an unfinished build", { Status::completed, Status::running, Status::pending }, false,
            { RowState::done, RowState::failed }, QStringLiteral("1 more step didn't run") },
        { "complete", { Status::completed, Status::pending, Status::running }, true,
            { RowState::done, RowState::pending, RowState::done }, QString() },
        { "a pending step between two completed ones", { Status::completed, Status::pending, Status::completed }, false,
            { RowState::done, RowState::pending, RowState::done }, QString() },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QList<BuildStep> steps;
        for (const Status status : c.statuses)
            steps.append(make(status));
        // A disabled step must leave no trace. If this completed one counted as the last to run,
        // the first case would show five rows and no count.
        steps.append(make(Status::completed, false));
        ProvisioningChecklist checklist(steps, c.complete, false);
        EXPECT_EQ(states(checklist), c.rows);
        EXPECT_EQ(checklist.notRunLineText(), c.notRun);
    }

    BuildStep warned = make(Status::completed);
    warned.completionWarning = QStringLiteral("slow mirror");
    warned.resultDetail = QStringLiteral("ignored");
    // The warning takes precedence over the result detail and over the plain done state.
    EXPECT_EQ(ProvisioningChecklist::rowState(warned, false), RowState::warning);
    EXPECT_EQ(ProvisioningChecklist::rowDetail(warned), QStringLiteral("slow mirror"));
    BuildStep skipped = make(Status::skipped);
    EXPECT_EQ(ProvisioningChecklist::rowDetail(skipped), QStringLiteral("Skipped"));
    skipped.resultDetail = QStringLiteral("offline");
    EXPECT_EQ(ProvisioningChecklist::rowDetail(skipped), QStringLiteral("Skipped: offline"));
    // A failed row gives no detail, not even the message its status carries.
    EXPECT_EQ(ProvisioningChecklist::rowDetail(make(Status::failed)), std::nullopt);
}

TEST_F(BuildViewTest, TheDomainLineAndTheBrowserFollowTheHerdLink)
{
    BuildConfiguration configuration = model->configuration();
    // The name becomes my-shop-2, in lower case and with the space and the underscore turned into
    // hyphens, and the line adds .test. The browser address takes the custom domain instead.
    configuration.projectName = QStringLiteral("My Shop_2");
    BuildConfiguration::HerdSettings herd;
    herd.linkToHerd = true;
    herd.customDomain = QStringLiteral("shop.example.test");
    configuration.herdSettings = herd;
    model->setConfiguration(configuration);
    // Set directly, without a run, so there is no output to show.
    model->setBuildState(BuildState(Case::completed));
    BuildProgressView screen(
        *model, nullptr, [] {}, [] {});
    EXPECT_EQ(screen.lineText(), QStringLiteral("my-shop-2.test"));
    EXPECT_EQ(BuildProgressView::siteAddress(*model), QStringLiteral("http://shop.example.test"));
    // The two cards of an unlinked site plus one for the browser.
    EXPECT_EQ(screen.cardTitles().size(), 3);
    EXPECT_EQ(screen.showsOutputToggle(), false) << "no output, no section";
}
