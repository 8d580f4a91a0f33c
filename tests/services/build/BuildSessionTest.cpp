/*
 * Drives build sessions against real shells: a test starts a session, hands it one step at a time
 * with runStep and awaits a result made of outcome, exit code and output. All steps of a session
 * go to the same shell, so many tests run a further step to show that the shell survived the one
 * before. The end of a step is read from a marker line that the shell prints with the exit status.
 * The tests therefore also cover what happens when that line is late, cut in pieces or never
 * comes. Interrupts and waits are timed by watching the output and the process list, not by fixed
 * sleeps.
 */
#include "services/build/BuildSession.h"

#include "core/ProcessTree.h"

#include "PinnedShell.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace tessary;
using namespace std::chrono_literals;
using tessary::test::await;
using tessary::test::waitUntil;
using Outcome = BuildSession::StepRunResult::Outcome;

namespace {

// A build folder, and the user's shell pinned to zsh with a plain prompt for the length of a test.
struct BuildSessionTest : testing::Test
{
    // A fatal failure in SetUp skips the test body, so no shell is started in a folder that could
    // not be made.
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }

    // Makes a session in the test's folder and starts it. The checks are EXPECT and not ASSERT
    // because ASSERT can only be used in a function that returns void. A failed start is thus
    // recorded, but the session is still returned and the test goes on with it.
    std::unique_ptr<BuildSession> started(
        const EnvironmentMap &extra = {}, const BuildSession::Limits &limits = BuildSession::Limits {})
    {
        auto session = std::make_unique<BuildSession>(folder.path(), extra, limits);
        const auto result = session->start();
        EXPECT_TRUE(result) << (result ? "" : qPrintable(result.error().message()));
        EXPECT_TRUE(session->isShellAlive());
        return session;
    }

    BuildStep step(const QString &command, const std::optional<QString> &workingDirectory = std::nullopt)
    {
        return BuildStep(QStringLiteral("Step"), QStringLiteral("terminal"), QString(), command, workingDirectory);
    }

    // Waits until the running step has printed `text` itself (not only the echo of its command).
    static bool stepPrinted(BuildSession &session, const QByteArray &text)
    {
        // The search itself can't tell output from echo: the caller has to pass text that the
        // echoed command does not contain. For `echo started; sleep 100` that is "started\r\n",
        // since the echo has a semicolon after the word.
        return waitUntil([&] { return session.stepOutputTail(1 << 20).contains(text); }, 20000);
    }

    // Waits until the shell runs a program of that name, so that a Ctrl-C meets it and not the shell
    // between two commands.
    static bool runsProgram(BuildSession &session, const QByteArray &program)
    {
        return waitUntil(
            [&] {
                // The list is taken anew on each poll. A process may end between being listed and
                // being looked at; its comm file then fails to open, which counts as no match.
                for (const pid_t pid : descendantProcessIds(session.terminal().processId())) {
                    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
                    // The comm file ends in a line feed, hence the trim. Linux cuts the name in it
                    // to 15 characters, so a longer program name would never match here.
                    if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == program)
                        return true;
                }
                return false;
            },
            20000);
    }

    // Sessions are locals of the test bodies, so they are gone before this member is destroyed and
    // the pinned shell settings with it.
    test::PinnedShell shell;
    QTemporaryDir folder;
};

} // namespace

TEST_F(BuildSessionTest, TwoStepsReportTheirExitCodesInOrder)
{
    auto session = started();
    // The apostrophe and the spaces force the session to quote the working directory. Pasted in
    // bare, the apostrophe would open a string in the shell that nothing closes.
    const QString quoted = folder.filePath("it's a folder");
    ASSERT_TRUE(QDir().mkpath(quoted));

    // The parentheses run `exit` in a subshell, so the step's status is 3 while the session's
    // shell lives on for the second step. A bare `exit 3` would end the shell itself.
    const auto first = await(session->runStep(step("echo first-step-output; (exit 3)")));
    EXPECT_EQ(first.outcome, Outcome::finished);
    EXPECT_EQ(first.exitCode, 3);
    EXPECT_TRUE(first.output.contains("first-step-output")) << qPrintable(first.output);
    EXPECT_FALSE(first.output.contains("___TSYbuild_")) << "the marker lines are not part of the output";
    // A terminal sends carriage returns and escape sequences; a result's output comes without
    // them, which is why the tests compare it with plain "\n" but the raw buffer with "\r\n".
    EXPECT_FALSE(first.output.contains('\r'));
    EXPECT_FALSE(first.output.contains("\x1b"));

    const auto second = await(session->runStep(step("pwd", quoted)));
    EXPECT_EQ(second.outcome, Outcome::finished);
    EXPECT_EQ(second.exitCode, 0);
    EXPECT_TRUE(second.output.contains(quoted + "\n")) << qPrintable(second.output);
    EXPECT_FALSE(second.output.contains("first-step-output")) << "each step's output is its own";
    EXPECT_TRUE(session->isShellAlive());
    EXPECT_FALSE(session->hasActiveStep());
}

TEST_F(BuildSessionTest, FailuresKeyboardInputAndTheEnvironment)
{
    auto session = started({ { "TESSARY_WP_TITLE", "My 'quoted' Site" }, { "LANG", "C.UTF-8" } });

    // The cases run in turn through one shell, so each also shows that the one before left it
    // usable. The 124 case is there because a stalled step reports 124 too: only the outcome,
    // finished or stalled, tells the two apart.
    const struct
    {
        const char *label;
        QString command;
        std::optional<QString> folder;
        qint32 exitCode;
        QString expected;
    } cases[] = {
        { "a missing command", "no-such-command-here", std::nullopt, 127, "command not found" },
        { "a folder that is not there", "echo never", folder.filePath("missing"), 1, "no such file or directory" },
        { "keyboard input reads end of file", "read answer; echo \"answer=[$answer]\"", std::nullopt, 0, "answer=[]" },
        { "the extra environment", "echo \"title=$TESSARY_WP_TITLE lang=$LANG\"", std::nullopt, 0,
            "title=My 'quoted' Site lang=C.UTF-8" },
        { "a command over several lines", "for i in 1 2; do\n  echo line-$i\ndone", std::nullopt, 0, "line-1\nline-2" },
        { "a command's own 124", "(exit 124)", std::nullopt, 124, "" },
        { "a login shell", "[[ -o login ]] && echo is-login", std::nullopt, 0, "is-login" },
    };
    for (const auto &c : cases) {
        const auto result = await(session->runStep(step(c.command, c.folder)));
        EXPECT_EQ(result.outcome, Outcome::finished) << c.label;
        EXPECT_EQ(result.exitCode, c.exitCode) << c.label << ": " << qPrintable(result.output);
        EXPECT_TRUE(result.output.contains(c.expected)) << c.label << ": " << qPrintable(result.output);
    }
    // The failed `read` above waited for nothing: its status is that of reading end of file.
    const auto read = await(session->runStep(step("read answer")));
    // In the table the `echo` after `read` set the status to 0. Here `read` is the last command,
    // so its own 1 comes through.
    EXPECT_EQ(read.exitCode, 1);
}

TEST_F(BuildSessionTest, CtrlCReachesTheForegroundJobAndEndsTheStep)
{
    auto session = started();
    auto step100 = session->runStep(step("echo started; sleep 100; echo not-reached"));
    ASSERT_TRUE(runsProgram(*session, "sleep"));
    session->terminal().screen().keyboardCharacter(U'c', TerminalScreen::control);
    const auto result = await(std::move(step100));
    EXPECT_EQ(result.outcome, Outcome::finished) << "the step ends at once, not at the watchdog";
    // 130 is 128 plus 2, the number of SIGINT, which is how a shell reports a command ended by
    // Ctrl-C.
    EXPECT_EQ(result.exitCode, 130);
    // Whole lines are compared because the echo of the typed command contains "not-reached" as
    // well. Only a line holding nothing else would mean that the second `echo` ran.
    EXPECT_FALSE(result.output.split('\n').contains("not-reached")) << qPrintable(result.output);
    EXPECT_TRUE(session->isShellAlive());

    const auto next = await(session->runStep(step("echo still-here")));
    EXPECT_EQ(next.exitCode, 0);
    EXPECT_TRUE(next.output.contains("still-here"));
}

TEST_F(BuildSessionTest, AShellThatDiesIsToldApartFromACancel)
{
    {
        auto session = started();
        // `$$` is the session's shell, so the step kills the very process that would have printed
        // its marker. The result has to come from the shell's end instead, with 137, which is 128
        // plus 9 for SIGKILL.
        const auto died = await(session->runStep(step("echo going; kill -9 $$")));
        EXPECT_EQ(died.outcome, Outcome::shellEnded);
        EXPECT_EQ(died.exitCode, 137);
        EXPECT_TRUE(died.output.endsWith("\n❌ The build shell exited unexpectedly.\n")) << qPrintable(died.output);
        EXPECT_TRUE(died.output.contains("going"));
        EXPECT_FALSE(session->isShellAlive());
        const auto after = await(session->runStep(step("echo never")));
        // With its shell gone, the session answers at once that the step was not run; -1 stands
        // for "no exit status".
        EXPECT_EQ(after.outcome, Outcome::notRun);
        EXPECT_EQ(after.exitCode, -1);
    }
    {
        auto session = started();
        const auto exited = await(session->runStep(step("exit 3")));
        EXPECT_EQ(exited.outcome, Outcome::shellEnded) << "a step that exits the shell ends it";
        // The 3 is not passed on: the step gets the same 137 as one whose shell was killed.
        EXPECT_EQ(exited.exitCode, 137);
    }
    {
        auto session = started();
        auto running = session->runStep(step("echo started; sleep 100"));
        ASSERT_TRUE(stepPrinted(*session, "started\r\n"));
        // Noted while the shell is known to run, because the last check of this block needs the id
        // after the session has ended.
        const pid_t shell = session->terminal().processId();
        session->end();
        const auto cancelled = await(std::move(running));
        EXPECT_EQ(cancelled.outcome, Outcome::sessionEnded);
        EXPECT_EQ(cancelled.exitCode, -1);
        EXPECT_TRUE(cancelled.output.endsWith("\nBuild session ended.\n"));
        EXPECT_FALSE(session->isShellAlive());
        // Ending a session a second time is allowed and must leave it as it was.
        session->end();
        EXPECT_FALSE(session->isShellAlive());
        // Signal 0 delivers nothing and only asks whether the process exists. A process that has
        // ended but was not yet reaped still counts as existing, so this waits for the reaping
        // too.
        EXPECT_TRUE(waitUntil([shell] { return ::kill(shell, 0) != 0; }, 10000)) << "the shell was hung up on";
    }
}

TEST_F(BuildSessionTest, ATakenOverShellRunsNothing)
{
    auto session = started();
    QList<bool> seen;
    QObject::connect(session.get(), &BuildSession::userControlledChanged, [&](bool value) { seen.append(value); });
    session->setUserControlled(true);
    // The repeated call must not emit the signal; if it did, `seen` would hold true, true, false.
    session->setUserControlled(true);
    const auto result = await(session->runStep(step("echo never")));
    EXPECT_EQ(result.outcome, Outcome::notRun);
    EXPECT_EQ(result.exitCode, -1);
    EXPECT_TRUE(result.output.isEmpty());
    session->setUserControlled(false);
    EXPECT_EQ(seen, (QList<bool> { true, false })) << "observers hear of changes only";
    // Handing control back is enough for the same shell to take steps again, with no new start.
    EXPECT_EQ(await(session->runStep(step("true"))).exitCode, 0);
}

TEST_F(BuildSessionTest, TheShellSeesTheTerminalsSize)
{
    auto session = started();
    // The size changes after the shell has started, so it has to reach a terminal already in use.
    // `stty size` prints rows before columns, hence "31 101".
    session->terminal().resize(31, 101);
    // A step's standard input is the null device; the terminal is still its controlling terminal.
    const auto result = await(session->runStep(step("stty size </dev/tty")));
    EXPECT_TRUE(result.output.contains("31 101")) << qPrintable(result.output);
}

TEST_F(BuildSessionTest, ASilentStepStallsWhileItsCommandGoesOn)
{
    // The watchdog looks every 50 ms and gives up after 1000 ms without output. The command sleeps
    // for 2 seconds, so the stall is reported well before "woke-up" is printed.
    BuildSession::Limits limits;
    limits.watchdogInterval = 50ms;
    limits.stallLimit = 1000ms;
    auto session = started({}, limits);
    const auto stalled = await(session->runStep(step("sleep 2; echo woke-up")));
    EXPECT_EQ(stalled.outcome, Outcome::stalled) << qPrintable(stalled.output);
    EXPECT_EQ(stalled.exitCode, 124);
    EXPECT_TRUE(
        stalled.output.endsWith("\n⏱ Step stalled — no output for 10 minutes. Take over the terminal to continue.\n"));
    EXPECT_TRUE(session->isShellAlive());

    // The stalled command finishes in the same shell; the next step runs after it.
    ASSERT_TRUE(waitUntil([&] { return session->rawBuffer().contains("woke-up\r\n"); }, 20000));
    const auto next = await(session->runStep(step("echo after-the-stall")));
    EXPECT_EQ(next.outcome, Outcome::finished);
    EXPECT_EQ(next.exitCode, 0);
    EXPECT_TRUE(next.output.contains("after-the-stall"));

    // Output keeps a step going however long it runs.
    const auto talkative = await(session->runStep(step("for i in 1 2 3 4 5 6 7 8; do echo tick; sleep 0.3; done")));
    // Eight ticks with 0.3 s after each take about 2.4 s, more than twice the stall limit, but no
    // single silence comes near it. The step finishes only because output restarts the count.
    EXPECT_EQ(talkative.outcome, Outcome::finished);
}

TEST_F(BuildSessionTest, AStepsKeptOutputIsBoundedAndKeepsItsNewestPart)
{
    BuildSession::Limits limits;
    limits.maxRawBuffer = 100000;
    auto session = started({}, limits);
    QList<qint64> counts;
    QObject::connect(session.get(), &BuildSession::stepNewlineCountChanged, [&](qint64 n) { counts.append(n); });

    const auto result = await(session->runStep(step("seq 1 300000")));
    EXPECT_EQ(result.outcome, Outcome::finished);
    EXPECT_EQ(result.exitCode, 0);
    // The numbers 1 to 300000 have 1,688,895 digits, and their line ends add 600,000 bytes on the
    // terminal, so about 2.29 million bytes arrive. With some 100,000 kept, the dropped part is
    // well over 1.5 million.
    EXPECT_GT(result.droppedBytes, 1500000);
    EXPECT_TRUE(result.output.startsWith("[")) << "the output says that its beginning was let go";
    EXPECT_TRUE(result.output.endsWith("\n299999\n300000\n")) << qPrintable(result.output.right(40));
    // The two bounds differ: the step's output has to stay near the limit, while the session's raw
    // buffer may run up to 1 MiB past it.
    EXPECT_LT(result.output.size(), 110000);
    EXPECT_LE(session->rawBuffer().size(), limits.maxRawBuffer + (1 << 20));
    ASSERT_FALSE(counts.isEmpty());
    // "At least", because the echo of the typed command and the marker line can bring line feeds
    // of their own.
    EXPECT_GE(counts.last(), 300000) << "every line feed of the step is counted";

    const auto next = await(session->runStep(step("echo small")));
    // Dropped bytes are counted for each step apart, so a small step after a large one starts from
    // zero and carries no notice.
    EXPECT_EQ(next.droppedBytes, 0);
    EXPECT_FALSE(next.output.startsWith("["));
}

TEST_F(BuildSessionTest, DroppingTheSessionHandsTheWaitingCallerItsResult)
{
    auto session = started();
    auto running = session->runStep(step("echo started; sleep 100"));
    ASSERT_TRUE(stepPrinted(*session, "started\r\n"));
    // Destroys the session while its step is still pending. The waiting side outlives it, so the
    // session has to settle the result on its way out, or the await below would never get one.
    session.reset();
    const auto result = await(std::move(running));
    EXPECT_EQ(result.outcome, Outcome::sessionEnded);
}

TEST_F(BuildSessionTest, AnotherShellStartsAsALoginShellToo)
{
    // Must come before started(), because the session takes its shell from this variable.
    qputenv("SHELL", "/bin/bash");
    auto session = started();
    EXPECT_EQ(session->shellExecutable(), "/bin/bash");
    // By Unix convention a login shell's own name starts with a dash, so `$0` reads "-bash", and
    // `shopt` asks bash for its own view. The subshell at the end shows that exit codes are read
    // from bash as they are from zsh.
    const auto result = await(session->runStep(step("echo \"zero=$0\"; shopt -q login_shell && echo login; (exit 5)")));
    EXPECT_EQ(result.exitCode, 5);
    EXPECT_TRUE(result.output.contains("zero=-bash")) << qPrintable(result.output);
    EXPECT_TRUE(result.output.contains("login"));
}

TEST_F(BuildSessionTest, AUserWithoutAZshConfigurationGetsAPlainShell)
{
    // With no startup file to be found, zsh would open its new-user dialogue and wait for a key,
    // and no step could run. The session avoids this by pointing ZDOTDIR at a folder of its own,
    // which the echo reveals.
    QFile::remove(test::PinnedShell::zshrcPath());
    auto session = started();
    const auto result = await(session->runStep(step("echo \"dot=$ZDOTDIR\"")));
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_TRUE(result.output.contains("/Tessary/BuildShell\n")) << qPrintable(result.output);
    EXPECT_FALSE(result.output.contains("zsh-newuser-install"));

    test::writeFile(test::PinnedShell::zshrcPath(), "PROMPT='mine%# '\n");
    // A second session is needed because the environment is settled when a shell starts; the first
    // one keeps its ZDOTDIR.
    auto own = started();
    // The brackets make an empty value visible as "[]". The echoed command has "[$ZDOTDIR]" and so
    // can't match by accident.
    const auto withOwn = await(own->runStep(step("echo \"dot=[$ZDOTDIR]\"")));
    EXPECT_TRUE(withOwn.output.contains("dot=[]")) << "a user's own configuration is left in charge";
}

TEST(BuildSessionEntriesTest, EntriesAreNameEqualsValueInOrder)
{
    EXPECT_TRUE(BuildSession::environmentEntries({}).isEmpty());
    // B is given first, yet the entries come out sorted by name. The value "2=two" keeps its
    // equals sign, so the name ends at the first one, and an empty value still gives an entry.
    EXPECT_EQ(BuildSession::environmentEntries({ { "B", "2=two" }, { "A", "" } }), (QStringList { "A=", "B=2=two" }));
}

TEST(BuildSessionStartTest, AShellThatCannotStartIsReported)
{
    // SHELL belongs to the whole process and this test has no fixture. It is put back right after
    // start(), ahead of the ASSERT that could leave the test early.
    const QByteArray previous = qgetenv("SHELL");
    qputenv("SHELL", "/nonexistent/zsh");
    BuildSession session(QDir::tempPath(), {});
    const auto result = session.start();
    qputenv("SHELL", previous);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().which(), BuildSessionError::Case::spawnFailed);
    EXPECT_FALSE(session.isShellAlive());
    EXPECT_EQ(await(session.runStep(BuildStep("s", "i", "d", "true"))).outcome, Outcome::notRun);
}

TEST_F(BuildSessionTest, MarkersCutByChunkBoundariesAreFound)
{
    auto session = started();
    // While the real shell sleeps, the test itself emits the terminal's bytes and so decides where
    // they are cut. The first round's 42 is read as it stands; the second round's 99999999999 is
    // above 2147483647, the largest 32-bit value, and becomes -1.
    for (const auto &[digits, expected] : { std::pair { QByteArray("42"), 42 }, { QByteArray("99999999999"), -1 } }) {
        auto running = session->runStep(step("echo waiting; sleep 30"));
        // The echo of the typed text tells the step's marker: it stands before "%d___".
        QByteArray marker;
        ASSERT_TRUE(waitUntil(
            [&] {
                const QByteArray &buffer = session->rawBuffer();
                // The search starts at this step's offset because the raw buffer still holds the
                // previous round's marker. The 47 bytes include the 12 searched for; the size
                // check waits for the rest if the echo has arrived only in part.
                const qsizetype at = buffer.indexOf("___TSYbuild_", session->stepStartOffset());
                if (at < 0 || buffer.size() < at + 47)
                    return false;
                marker = buffer.mid(at, 47);
                return true;
            },
            20000));
        // The shell runs sleep, and everything it printed before (the echo, "waiting") has arrived.
        ASSERT_TRUE(runsProgram(*session, "sleep"));
        ASSERT_TRUE(stepPrinted(*session, "waiting\r\n"));
        // What the shell would print, in pieces: the marker cut in two, the digits cut from their
        // underscores.
        Terminal &terminal = session->terminal();
        Q_EMIT terminal.bytesReceived("output before\r\n\r\n" + marker.left(20));
        // With 42, this piece ends in "4" and the next is "2__". Reading the status too early
        // would give 4, so the step has to stay active until the third underscore closes the
        // number.
        Q_EMIT terminal.bytesReceived(marker.mid(20) + digits.left(1));
        EXPECT_TRUE(session->hasActiveStep()) << "not resolved before the underscores";
        Q_EMIT terminal.bytesReceived(digits.mid(1) + "__");
        EXPECT_TRUE(session->hasActiveStep());
        Q_EMIT terminal.bytesReceived("_\r\n");
        const auto result = await(std::move(running));
        EXPECT_EQ(result.outcome, Outcome::finished);
        EXPECT_EQ(result.exitCode, expected) << "a status that does not fit 32 bits reads as -1";
        EXPECT_TRUE(result.output.contains("output before")) << qPrintable(result.output);
        EXPECT_FALSE(result.output.contains("___TSYbuild_")) << qPrintable(result.output);
        // The sleep still runs; a Ctrl-C frees the shell for the next round, which waits for the shell's
        // own report of the interrupted command (text typed meanwhile would be dropped with the interrupt).
        session->terminal().screen().keyboardCharacter(U'c', TerminalScreen::control);
        // The shell's own marker comes with 130 although the emitted one has already settled the
        // step, so it is looked for in the raw buffer and not in a result.
        ASSERT_TRUE(waitUntil([&] { return session->rawBuffer().contains(QByteArray(marker + "130___")); }, 20000));
    }
}
