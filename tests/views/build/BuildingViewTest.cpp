/*
 * Checks the build views in two ways: over real runs of small shell steps, and over states set on
 * the model by hand. The run tests connect to the model's changed signal before startRun and
 * record what the view shows along the way, because the end state alone would not prove the order.
 * Buttons are found by their titles, and a null result means that the footer does not offer the
 * action. The follower, row and progress header tests need no model and feed values straight in.
 * The last test uses a live terminal session to follow one terminal widget between two hosts.
 */
#include "BuildViewFixture.h"

#include "services/build/BuildSession.h"
#include "services/build/PinnedShell.h"
#include "ui/components/TerminalOutputList.h"
#include "ui/styles/StyledButton.h"
#include "ui/terminal/TerminalView.h"
#include "views/build/BuildFooter.h"
#include "views/build/BuildOutputFollower.h"
#include "views/build/BuildProgressHeader.h"
#include "views/build/BuildProjectHeader.h"
#include "views/build/BuildRunnerView.h"
#include "views/build/BuildStepList.h"
#include "views/build/BuildStepRow.h"
#include "views/build/BuildTerminalPane.h"
#include "views/build/BuildTerminalView.h"
#include "views/build/BuildingView.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QSet>

using namespace tessary;
using namespace tessary::test;
using Case = BuildState::Case;
using Status = BuildStep::StepStatus::Case;
using Type = TerminalOutputLine::OutputType;

namespace {

// Initialising this constant performs the registration while the program's globals are set up,
// ahead of the first test.
const bool environment = registerUiEnvironment();

QStringList texts(const QList<TerminalOutputLine> &lines)
{
    QStringList result;
    for (const TerminalOutputLine &line : lines)
        result.append(line.text);
    return result;
}

QMessageBox *confirmation(const BuildFooter &footer)
{
    QMessageBox *box = nullptr;
    // The box is assigned inside the polled condition, which holds once the box exists and is
    // visible. If the footer never has one, null comes back after the wait, so callers assert on
    // the result before they press a button.
    waitUntil([&] { return (box = footer.cancelConfirmation()) != nullptr && box->isVisible(); });
    return box;
}

void press(QMessageBox *box, const QString &title)
{
    for (QAbstractButton *button : box->buttons()) {
        if (button->text() == title) {
            button->click();
            // Leaves at once, so that neither the box nor its button list is touched after a click
            // that may have closed it. A title that is not found fails the test without stopping
            // it.
            return;
        }
    }
    ADD_FAILURE() << "no button " << title.toStdString();
}

} // namespace

// A small stack built in the full-window view: the output pane waits with its message, the rows go
// from pending through running to completed with durations, and the output shows line by line with
// the build's own lines marked as system lines.
TEST_F(BuildViewTest, BuildsASmallStackWithTheStepsTickingAndTheOutputShown)
{
    model->setSteps({ createStep(), writeStep() });
    BuildingView view(*model);
    view.resize(900, 560);
    view.show();
    EXPECT_TRUE(view.outputPane()->showsEmptyMessage());
    EXPECT_EQ(view.outputPane()->emptyMessage(), QStringLiteral("Starting build..."));
    EXPECT_EQ(view.projectHeader()->nameText(), QStringLiteral("site"));
    EXPECT_EQ(view.projectHeader()->domainText(), QString()) << "the site is not linked";

    // Every status each row showed, in order.
    QList<QList<Status>> seen(2);
    // The changed signal can come many times within one status, for instance as output arrives, so
    // a status is added only when it differs from the last one. A row that fell back or skipped a
    // status would still show up in the list.
    QObject::connect(model.get(), &ProjectCreationViewModel::changed, &view, [&] {
        const auto &rows = view.stepList()->rows();
        for (qsizetype i = 0; i < rows.size() && i < 2; ++i) {
            const Status status = rows.at(i)->step().status.which();
            if (seen[i].isEmpty() || seen[i].last() != status)
                seen[i].append(status);
        }
    });
    // The first row as it was first shown: followed incrementally, it stays the same row.
    std::optional<TerminalOutputLine> firstRow;
    // Keeps a copy of the first row from the moment there is one. Comparing it with the final
    // first row later shows whether that row survived the rest of the output.
    QObject::connect(model.get(), &ProjectCreationViewModel::changed, &view, [&] {
        if (!firstRow && view.outputPane()->lineCount() > 0)
            firstRow = view.outputPane()->list()->lines().first();
    });
    QSet<QString> counters;
    // The counter is empty again once the build is over, so its texts have to be collected during
    // the run. A set is enough, as their order is not checked.
    QObject::connect(model.get(), &ProjectCreationViewModel::changed, &view,
        [&] { counters.insert(view.footer()->stepCounterText()); });

    startRun();
    ASSERT_TRUE(reaches(Case::completed)) << qPrintable(model->terminalOutput());
    // The completed state and the end of the running operation are separate events, so the test
    // waits for both before it reads the final transcript.
    ASSERT_TRUE(waitUntil([&] { return runEnded(); }, 20000));

    for (int i = 0; i < 2; ++i) {
        // Pending is in the list only if a change is signalled before the step starts. The second
        // step has this while the first one runs.
        EXPECT_EQ(seen[i], (QList<Status> { Status::pending, Status::running, Status::completed })) << i;
        const BuildStepRow *row = view.stepList()->rows().at(i);
        // The time a real step takes varies, so just the unit is checked here; the exact format is
        // tested with a fixed duration in BuildStepRowTest.
        EXPECT_TRUE(row->durationLabelText().endsWith(u's')) << qPrintable(row->durationLabelText());
        EXPECT_EQ(row->rowOpacity(), 1.0);
    }
    EXPECT_TRUE(counters.contains(QStringLiteral("Step 1 of 2")));
    EXPECT_TRUE(counters.contains(QStringLiteral("Step 2 of 2")));
    EXPECT_EQ(view.footer()->stepCounterText(), QString()) << "no counter once the build is over";
    EXPECT_EQ(view.progressHeader()->percentLabelText(), QStringLiteral("100%"));
    EXPECT_TRUE(view.progressHeader()->showsDone());

    EXPECT_FALSE(view.outputPane()->showsEmptyMessage());
    const QList<TerminalOutputLine> shown = view.outputPane()->list()->lines();
    // Both sides go through the same splitting, one in pieces and one in a single pass. A
    // difference therefore points to how the pieces were joined.
    EXPECT_EQ(texts(shown), texts(BuildOutputFollower::lines(model->terminalOutput())))
        << "the rows followed piece by piece are the rows of the whole transcript";
    EXPECT_TRUE(texts(shown).contains(QStringLiteral("wrote notes")));
    ASSERT_TRUE(firstRow.has_value());
    EXPECT_EQ(shown.first(), *firstRow) << "rows already shown are kept, not made again from the whole text";
    EXPECT_EQ(view.outputPane()->countText(), QString::number(shown.size()));
    const auto header = std::find_if(shown.begin(), shown.end(),
        [](const TerminalOutputLine &line) { return line.text.startsWith(QStringLiteral("▶ Step 2/2")); });
    ASSERT_NE(header, shown.end());
    EXPECT_EQ(header->type, Type::system);
    // The two lines of writeStep, each three letters and a newline, make 2 × 4 = 8 bytes. This
    // shows that the command really ran in the project folder.
    EXPECT_EQ(QFileInfo(folder() + QStringLiteral("/notes.txt")).size(), 8);
}

// Cancel asks first: "Continue Build" leaves the build running; "Clean Up & Cancel" stops it and
// removes what it made.
TEST_F(BuildViewTest, CancelAsksAndStopsTheBuild)
{
    // The file `waiting` tells the test that the second step has begun. The sleep of 30 s is
    // longer than the 20 s the test waits for a state, so the build cannot pass by finishing that
    // step on its own.
    model->setSteps({ createStep(), step(QStringLiteral("Wait"), QStringLiteral("touch waiting; sleep 30")),
        step(QStringLiteral("Never"), QStringLiteral("touch never")) });
    // The callback does nothing, but its presence is what makes the footer offer "Run in
    // Background"; the test below passes an empty one and expects no such button.
    BuildingView view(*model, [] {});
    view.resize(900, 560);
    view.show();
    EXPECT_NE(view.footer()->button(QStringLiteral("Run in Background")), nullptr);
    startRun();
    ASSERT_TRUE(waitUntil([&] { return QFileInfo::exists(folder() + QStringLiteral("/waiting")); }, 20000));

    view.footer()->button(QStringLiteral("Cancel Build"))->click();
    QMessageBox *box = confirmation(*view.footer());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), QStringLiteral("Cancel Build?"));
    press(box, QStringLiteral("Continue Build"));
    // Lets events that the click has queued be handled first, so that a cancel wrongly set off by
    // "Continue Build" has a chance to show in the state.
    QApplication::processEvents();
    EXPECT_EQ(model->buildState().which(), Case::building);

    view.footer()->button(QStringLiteral("Cancel Build"))->click();
    // The box is fetched anew, as the pointer from the first question need not be valid after it
    // was answered.
    box = confirmation(*view.footer());
    ASSERT_NE(box, nullptr);
    press(box, QStringLiteral("Clean Up & Cancel"));
    ASSERT_TRUE(reaches(Case::cancelled));
    ASSERT_TRUE(waitUntil([&] { return runEnded(); }, 20000));
    EXPECT_EQ(model->buildState().reason(), QStringLiteral("User cancelled with cleanup"));
    // The folder is polled for rather than checked once, so its removal may finish after the state
    // has changed to cancelled.
    ASSERT_TRUE(waitUntil([&] { return !QFileInfo::exists(folder()); }));
    EXPECT_FALSE(QFileInfo::exists(folder() + QStringLiteral("/never")));
}

// Without "Run in Background" the footer has the counter and "Cancel Build" only; an interrupted build
// whose shell is gone offers "Close" and "Start Over", and Close ends the session and closes.
TEST_F(BuildViewTest, AnInterruptedBuildWithoutItsShellOffersCloseAndStartOver)
{
    model->setSteps({ createStep(), writeStep() });
    int closed = 0;
    BuildingView view(*model, {}, [&] { ++closed; });
    view.show();
    // No run is started here: the state alone drives the footer. Index 0 of 2 is shown as "Step 1
    // of 2", and the elapsed text is empty because the timer was not started.
    model->setBuildState(BuildState::building(0, 2));
    EXPECT_EQ(view.footer()->button(QStringLiteral("Run in Background")), nullptr);
    EXPECT_NE(view.footer()->button(QStringLiteral("Cancel Build")), nullptr);
    EXPECT_EQ(view.footer()->stepCounterText(), QStringLiteral("Step 1 of 2"));
    EXPECT_EQ(view.footer()->elapsedText(), QString()) << "no time while none has passed";

    model->setBuildState(BuildState::interrupted(1, QStringLiteral("error: key missing")));
    EXPECT_EQ(view.footer()->stepCounterText(), QString());
    EXPECT_EQ(view.footer()->button(QStringLiteral("Cancel Build")), nullptr);
    // Taking over needs a live session, and this test gives the model none. The runner pane test
    // sets one and does find the button.
    EXPECT_EQ(view.footer()->button(QStringLiteral("Take Over Terminal")), nullptr);
    ASSERT_NE(view.footer()->button(QStringLiteral("Start Over")), nullptr);
    view.footer()->button(QStringLiteral("Close"))->click();
    EXPECT_EQ(closed, 1);

    // The interrupted state is set again so that "Start Over" is tried from the same point,
    // whatever "Close" left behind.
    model->setBuildState(BuildState::interrupted(1, QStringLiteral("error: key missing")));
    view.footer()->button(QStringLiteral("Start Over"))->click();
    EXPECT_EQ(model->buildState().which(), Case::source);
}

// Output followed piece by piece gives the rows the whole text gives, also across a cut of the
// transcript and a fresh start; a line cut between pieces waits for its end.
TEST(BuildOutputFollowerTest, FollowsTheTranscriptAcrossPiecesCutsAndRestarts)
{
    BuildOutputFollower follower;
    QStringList shown;
    const auto follow = [&](const QString &text) {
        const auto update = follower.follow(text);
        // The rows must be cleared before the new ones are appended: after a reset, the update
        // holds the rows from the beginning of the new text, and keeping the old ones would show
        // them twice.
        if (update.reset)
            shown.clear();
        shown.append(texts(update.lines));
    };
    // The last piece "hal" has no newline yet, so it gives no row. The next piece completes it to
    // "half a line", and the empty lines after it give no rows either.
    QString transcript = QStringLiteral("▶ Step 1/2\nhal");
    follow(transcript);
    EXPECT_EQ(shown, QStringList { QStringLiteral("▶ Step 1/2") });
    transcript += QStringLiteral("f a line\n\n\nnext\n");
    follow(transcript);
    EXPECT_EQ(
        shown, (QStringList { QStringLiteral("▶ Step 1/2"), QStringLiteral("half a line"), QStringLiteral("next") }));

    // A cut keeps the newest part behind a marker line: the rows start again from it.
    transcript = QStringLiteral("... (output truncated) ...\nnext\nmore\n");
    // The text grows here from 30 to 37 characters, so its length alone would make it look like a
    // continuation. The follower has to notice that the beginning is no longer the same.
    follow(transcript);
    EXPECT_EQ(shown,
        (QStringList { QStringLiteral("... (output truncated) ..."), QStringLiteral("next"), QStringLiteral("more") }));
    // A longer text that does not continue the one seen (the same length, other content) restarts too.
    transcript = QStringLiteral("other beginning of a new build\nx\n");
    follow(transcript);
    EXPECT_EQ(shown, (QStringList { QStringLiteral("other beginning of a new build"), QStringLiteral("x") }));
    // An empty transcript counts as a restart too and removes the rows shown.
    follow(QString());
    EXPECT_TRUE(shown.isEmpty());
    follow(QStringLiteral("tail without end"));
    EXPECT_TRUE(shown.isEmpty());
    // A last line without a newline is held back by follow, so whoever reads the output to its end
    // has to call flush to get it.
    EXPECT_EQ(texts(follower.flush()), QStringList { QStringLiteral("tail without end") });
}

TEST(BuildOutputFollowerTest, TypesLinesByHowTheyBegin)
{
    // The type depends on the exact beginning. The warning sign counts as an error line only
    // together with its variation selector U+FE0F; the bare U+26A0 stays ordinary output. Emoji
    // above U+FFFF are built with fromUcs4, as they take two UTF-16 units in a QString.
    const struct
    {
        QString line;
        Type type;
    } cases[] = {
        { QStringLiteral("▶ Step 1/3: Create"), Type::system },
        { QString::fromUcs4(U"\U0001F389 Build completed successfully!"), Type::system },
        { QString::fromUcs4(U"\U0001F4E6 Installing"), Type::system },
        { QStringLiteral("\u26A0\uFE0F Could not remove"), Type::stderr },
        { QStringLiteral("\u26A0 without its selector"), Type::stdout },
        { QStringLiteral("❌ Step failed: nope"), Type::stderr },
        { QStringLiteral("✓ Completed in 0.1s"), Type::system },
        { QString::fromUcs4(U"\U0001F5D1\uFE0F Removed: src"), Type::system },
        { QStringLiteral("⏭ Skipped"), Type::system },
        { QStringLiteral("plain words"), Type::stdout },
    };
    for (const auto &c : cases)
        EXPECT_EQ(BuildOutputFollower::typeOf(c.line), c.type) << qPrintable(c.line);
    EXPECT_TRUE(BuildOutputFollower::lines(QStringLiteral("\n\n\n")).isEmpty());
}

TEST(BuildStepRowTest, ShowsTheDetailAndDurationByStatus)
{
    BuildStep step(QStringLiteral("Install"), QStringLiteral("terminal"), QString(), QStringLiteral("true"));
    step.stepDescription = QStringLiteral("Installing packages");
    // The duration is set for each case, yet only the completed ones show it, with one decimal:
    // 2.04 becomes "2.0s".
    step.duration = 2.04;
    const struct
    {
        const char *what;
        BuildStep::StepStatus status;
        std::optional<QString> resultDetail;
        QString detail;
        QString duration;
        qreal opacity;
    } cases[] = {
        { "pending", BuildStep::StepStatus(), std::nullopt, QString(), QString(), 0.45 },
        { "running", BuildStep::StepStatus(BuildStep::StepStatus::Case::running), std::nullopt,
            QStringLiteral("Installing packages"), QString(), 1 },
        { "completed with a result", BuildStep::StepStatus(BuildStep::StepStatus::Case::completed),
            QStringLiteral("12 packages"), QStringLiteral("12 packages"), QStringLiteral("2.0s"), 1 },
        { "completed without one", BuildStep::StepStatus(BuildStep::StepStatus::Case::completed), std::nullopt,
            QStringLiteral("Installing packages"), QStringLiteral("2.0s"), 1 },
        { "skipped", BuildStep::StepStatus(BuildStep::StepStatus::Case::skipped), QStringLiteral("offline"), QString(),
            QString(), 0.45 },
        { "failed", BuildStep::StepStatus::failed(QStringLiteral("error: nope")), std::nullopt,
            QStringLiteral("error: nope"), QString(), 1 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // One step object serves all the cases, so status and result are both assigned each time;
        // a result left from the case before would change the detail.
        step.status = c.status;
        step.resultDetail = c.resultDetail;
        // The 3 is shown as it is, in "Step 3: Install", so the row expects a position that counts
        // from one.
        BuildStepRow row(step, 3, false);
        EXPECT_EQ(row.detailText(), c.detail);
        EXPECT_EQ(row.durationLabelText(), c.duration);
        EXPECT_EQ(row.rowOpacity(), c.opacity);
        EXPECT_EQ(row.accessibleName(), QStringLiteral("Step 3: Install"));
    }
}

TEST(BuildProgressHeaderTest, ShowsTheWholePercentageAndABarNeverUnderFourPoints)
{
    const struct
    {
        double progress;
        QString text;
        bool done;
        qreal fill;
    } cases[] = {
        { 0, QStringLiteral("0%"), false, 4 },
        { 0.5, QStringLiteral("50%"), false, 100 },
        { 1.0, QStringLiteral("100%"), true, 200 },
        { 1.2, QStringLiteral("120%"), true, 200 },
    };
    for (const auto &c : cases) {
        BuildProgressHeader header;
        header.setProgress(c.progress);
        EXPECT_EQ(header.percentLabelText(), c.text);
        EXPECT_EQ(header.showsDone(), c.done);
        EXPECT_EQ(BuildProgressHeader::fillWidth(200, c.progress), c.fill);
    }
}

// The runner pane over a real terminal session: interrupted, it names the failed step; taking over
// puts the control banner up and hides the button; the same terminal view moves to a newer host and
// an older host's end leaves it there.
TEST_F(BuildViewTest, TheRunnerPaneShowsTheInterruptedStateAndLendsTheTerminal)
{
    PinnedShell shell;
    auto session = std::make_shared<BuildSession>(target(), EnvironmentMap());
    ASSERT_TRUE(session->start().has_value());
    model->setSteps({ createStep(), writeStep() });
    // The session is on the model before the runner is built, so the pane has a terminal to show
    // from the start.
    model->setBuildSession(session);
    int closed = 0;
    auto runner = std::make_unique<BuildRunnerView>(
        *model, [] {}, [&] { ++closed; });
    runner->resize(900, 560);
    runner->show();
    TerminalView *terminal = runner->terminalHost()->terminalView();
    ASSERT_NE(terminal, nullptr);
    EXPECT_TRUE(runner->terminalHost()->holdsTerminal());
    EXPECT_FALSE(runner->showsInterruptedBanner());

    model->setBuildState(BuildState::interrupted(1, QStringLiteral("error: key missing")));
    EXPECT_TRUE(runner->showsInterruptedBanner());
    // The interrupted state carries an index from zero, so 1 means the second step, "Write notes".
    EXPECT_EQ(runner->interruptedDetailText(), QStringLiteral("Write notes failed"));
    EXPECT_EQ(runner->interruptedReasonText(), QStringLiteral("error: key missing"));
    ASSERT_NE(runner->footer()->button(QStringLiteral("Take Over Terminal")), nullptr);
    EXPECT_FALSE(runner->showsControlBanner());
    runner->footer()->button(QStringLiteral("Take Over Terminal"))->click();
    EXPECT_TRUE(session->isUserControlled());
    EXPECT_TRUE(runner->showsControlBanner());
    EXPECT_EQ(runner->footer()->button(QStringLiteral("Take Over Terminal")), nullptr);

    // Index 7 lies beyond the two steps, so there is no name to show and the title falls back to
    // the position, 7 + 1 = 8.
    model->setBuildState(BuildState::interrupted(7, QStringLiteral("gone")));
    EXPECT_EQ(BuildRunnerView::failedStepTitle(*model), QStringLiteral("Step 8"));

    runner->resize(1000, 640);
    // A resize can reach child widgets through posted layout events, so these are handled before
    // the geometries are compared.
    QApplication::processEvents();
    EXPECT_EQ(terminal->geometry(), runner->terminalHost()->rect()) << "the terminal fills its host";

    {
        // Building a second host for the same session moves the existing widget over. The pointer
        // taken from the first host stays valid, as the widget is handed on and not made again.
        BuildTerminalView newer(session);
        EXPECT_EQ(newer.terminalView(), terminal) << "one terminal view per session";
        EXPECT_TRUE(newer.holdsTerminal());
        EXPECT_FALSE(runner->terminalHost()->holdsTerminal());
        // Destroying a Qt widget also deletes its children, so the terminal survives this only
        // because it already belongs to the newer host.
        runner.reset();
        EXPECT_TRUE(newer.holdsTerminal()) << "the older host's end leaves the newer one its terminal";
        // Attaching again in the host that already has the terminal must leave it in place.
        newer.attach();
        EXPECT_EQ(terminal->parentWidget(), &newer);
    }
    // The newer host has gone with its scope by now, so the session outlives both views of its
    // terminal.
    session->end();
}
