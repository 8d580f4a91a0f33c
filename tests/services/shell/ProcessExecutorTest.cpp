/*
 * Runs real shell commands through the process executor and checks what its output stream
 * delivers: text pieces, then the exit code, then an optional error. Most tests start a command,
 * let a small coroutine drain the stream, and compare the collected result with the activity log.
 * Others look at the process table to see that a cancel or the idle limit ends everything a
 * command started. The last ones test the pipe reader and the stream's memory bound without a
 * child process where timing would blur the result. Settings and log are shared by the process, so
 * the fixture resets them.
 */
#include "services/shell/ProcessExecutor.h"
#include "core/PipePump.h"
#include "core/ProcessTree.h"
#include "platform/UserDefaults.h"
#include "services/activity/ActivityService.h"

#include "ProcessProbes.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace tessary;
using namespace std::chrono_literals;

namespace {

// What one run delivered, added up. The exit codes are kept in a list so that a code sent twice or
// not at all would show, and the event count separates a run with empty output from one that
// delivered nothing.
struct Collected
{
    QString standardOutput;
    QString standardError;
    QList<qint32> exitCodes;
    int events = 0;
    std::optional<ProcessExecutorError> error;
};

QCoro::Task<Collected> collect(ProcessOutputStream stream)
{
    Collected collected;
    // The loop ends when the stream gives nullopt, which happens on success and on failure alike.
    // Only the stream's error, read after the loop, tells the two apart.
    while (const std::optional<ProcessOutput> event = co_await stream.next()) {
        ++collected.events;
        switch (event->kind) {
        case ProcessOutput::Kind::standardOutput:
            collected.standardOutput += event->text;
            break;
        case ProcessOutput::Kind::standardError:
            collected.standardError += event->text;
            break;
        case ProcessOutput::Kind::exitCode:
            collected.exitCodes.append(event->code);
            break;
        }
    }
    collected.error = stream.error();
    co_return collected;
}

Collected run(ProcessExecutor &executor, const QString &command, const std::optional<QString> &folder = std::nullopt,
    const std::optional<EnvironmentMap> &environment = std::nullopt)
{
    return test::await(collect(executor.execute(command, folder, environment)));
}

// The executor's own log lines, oldest first.
QList<ActivityEntry> creationLog()
{
    // Log entries are added from the event loop, so it needs a turn before the log is read;
    // otherwise the last lines could be missing.
    test::processEvents(20);
    QList<ActivityEntry> lines;
    for (const ActivityEntry &entry : ActivityService::shared().entries()) {
        // The log lists the newest entry first, so prepending turns the order round. Entries from
        // other parts of the program are skipped.
        if (entry.thread == QStringLiteral("Project Creation"))
            lines.prepend(entry);
    }
    return lines;
}

QStringList messages(const QList<ActivityEntry> &entries)
{
    QStringList result;
    for (const ActivityEntry &entry : entries)
        result.append(entry.status);
    return result;
}

class ProcessExecutorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A permission switch left off by an earlier test would make every run here be refused,
        // and old log lines would upset the line counts.
        UserDefaults::standard().clear();
        ActivityService::shared().clearEntries();
    }
    void TearDown() override { UserDefaults::standard().clear(); }
};

} // namespace

TEST_F(ProcessExecutorTest, StreamsOutputThenTheExitCode)
{
    ProcessExecutor executor;
    const Collected ok = run(executor, QStringLiteral("printf '\\e[32mready\\e[0m\\n'"));
    // Escape sequences reach the consumer unchanged.
    EXPECT_EQ(ok.standardOutput, QStringLiteral("\x1b[32mready\x1b[0m\n"));
    EXPECT_EQ(ok.exitCodes, QList<qint32> { 0 });
    EXPECT_EQ(ok.error, std::nullopt);

    const Collected failed = run(executor, QStringLiteral("echo broken >&2; exit 3"));
    // The standard output must stay empty: the text was sent to the error channel, and the two
    // must not be mixed.
    EXPECT_EQ(failed.standardOutput, QString());
    EXPECT_EQ(failed.standardError, QStringLiteral("broken\n"));
    EXPECT_EQ(failed.exitCodes, QList<qint32> { 3 });
    // A nonzero exit code is a normal end for the stream. The error is kept for runs that were
    // refused, could not start or were cancelled.
    EXPECT_EQ(failed.error, std::nullopt);

    const QList<ActivityEntry> log = creationLog();
    // Two lines for each of the two runs, so indexes 0 and 1 belong to the first and 2 and 3 to
    // the second.
    ASSERT_EQ(log.size(), 4);
    EXPECT_EQ(log[0].status, QStringLiteral("Executing: printf '\\e[32mready\\e[0m\\n'"));
    EXPECT_EQ(log[0].type, ActivityType::info);
    EXPECT_EQ(log[1].status, QStringLiteral("Process completed with exit code: 0"));
    EXPECT_EQ(log[1].type, ActivityType::success);
    EXPECT_EQ(log[3].status, QStringLiteral("Process completed with exit code: 3"));
    EXPECT_EQ(log[3].type, ActivityType::error);
}

TEST_F(ProcessExecutorTest, TheExecutingLineIsMaskedLikeEveryOtherLine)
{
    ProcessExecutor executor;
    run(executor, QStringLiteral("true --password hunter2"));
    const QStringList lines = messages(creationLog());
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(lines.first().startsWith(QStringLiteral("Executing: ")));
    // The log can be seen by others than the one who typed the command, so the password must not
    // appear in it.
    EXPECT_FALSE(lines.first().contains(QStringLiteral("hunter2")));
}

TEST_F(ProcessExecutorTest, ChildGetsTheChildEnvironmentFolderAndCallerVariables)
{
    QTemporaryDir folder;
    ProcessExecutor executor;
    // CI is set to "0" on purpose: the expected line shows that the caller's value wins, while
    // variables the caller does not mention keep the values given by the executor.
    const EnvironmentMap extra { { QStringLiteral("TESSARY_STEP"), QStringLiteral("one") },
        { QStringLiteral("CI"), QStringLiteral("0") } };
    // The cat has no file to read, so it returns only if the child's input is at its end; with an
    // open input the command would hang there. The last expression cuts PATH at its first colon
    // and leaves the first folder.
    const Collected result = run(executor,
        QStringLiteral(
            "pwd -P; print -r -- \"$CI|$WP_CLI_PHP_ARGS|$DEBIAN_FRONTEND|$COMPOSER_NO_INTERACTION|$TESSARY_STEP\"; "
            "cat; print -r -- \"${PATH%%:*}\""),
        folder.path(), extra);
    const QStringList lines = result.standardOutput.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Three lines: the folder, the variables and the first search path. The cat adds none.
    ASSERT_EQ(lines.size(), 3) << result.standardOutput.toStdString();
    // The -P option prints the folder with symbolic links resolved, so the expected path has to be
    // resolved too.
    EXPECT_EQ(lines[0], QDir(folder.path()).canonicalPath());
    EXPECT_EQ(lines[1], QStringLiteral("0|-d memory_limit=512M|noninteractive|1|one"));
    EXPECT_EQ(lines[2], ShellService::searchPaths(QDir::homePath(), std::nullopt).first());
}

TEST_F(ProcessExecutorTest, RefusesWhileShellExecutionIsOff)
{
    UserDefaults::standard().setBool(QStringLiteral("permissionShellExecution"), false);
    QTemporaryDir folder;
    ProcessExecutor executor;
    // The command would leave a file behind, so the missing file below proves that it did not run,
    // beyond the stream merely reporting a refusal.
    const Collected result = run(executor, QStringLiteral("touch ran"), folder.path());
    EXPECT_EQ(result.events, 0);
    ASSERT_TRUE(result.error.has_value());
    EXPECT_EQ(result.error->kind(), ProcessExecutorError::Case::executionFailed);
    EXPECT_EQ(result.error->message(),
        QStringLiteral("Execution failed: Shell Command Execution is turned off in Settings → Permissions."));
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("ran"))));
    // The refusal comes before the "Executing" line is logged, so the log does not claim a run
    // that never began.
    EXPECT_TRUE(creationLog().isEmpty());
}

TEST_F(ProcessExecutorTest, AChildThatCannotStartEndsTheStreamWithoutEvents)
{
    ProcessExecutor executor;
    // The command itself is fine; the missing working folder makes the start fail, and the
    // system's own text for that error ends up in the message.
    const Collected result = run(executor, QStringLiteral("true"), QStringLiteral("/no/such/folder"));
    EXPECT_EQ(result.events, 0);
    ASSERT_TRUE(result.error.has_value());
    EXPECT_EQ(result.error->kind(), ProcessExecutorError::Case::executionFailed);
    EXPECT_EQ(result.error->message(), QStringLiteral("Execution failed: No such file or directory"));
    EXPECT_FALSE(executor.isRunning());
    // Nothing ran, so no end line follows the "Executing" line.
    EXPECT_EQ(messages(creationLog()), QStringList { QStringLiteral("Executing: true") });
}

TEST_F(ProcessExecutorTest, OneRunAtATime)
{
    ProcessExecutor executor;
    // The half second keeps this run going while the second is tried. The refusal must come
    // through the second stream and leave the first one untouched.
    ProcessOutputStream first = executor.execute(QStringLiteral("sleep 0.5; echo first"));
    const Collected second = run(executor, QStringLiteral("echo second"));
    EXPECT_EQ(second.events, 0);
    ASSERT_TRUE(second.error.has_value());
    EXPECT_EQ(second.error->message(), QStringLiteral("A process is already running"));

    const Collected firstResult = test::await(collect(first));
    EXPECT_EQ(firstResult.standardOutput, QStringLiteral("first\n"));
    EXPECT_EQ(firstResult.exitCodes, QList<qint32> { 0 });
    // Once it has ended the next run starts.
    EXPECT_EQ(run(executor, QStringLiteral("echo third")).standardOutput, QStringLiteral("third\n"));
}

TEST_F(ProcessExecutorTest, CharactersSplitAcrossReadsArriveWholeAndNothingIsDropped)
{
    ProcessExecutor executor;
    // The euro sign is the three bytes e2 82 ac. The pause makes the first two arrive in one read
    // and the last in another, so the decoder has to hold the incomplete part instead of replacing
    // it.
    const Collected split = run(executor, QStringLiteral("printf '\\xe2\\x82'; sleep 0.3; printf '\\xac ok\\n'"));
    EXPECT_EQ(split.standardOutput, QStringLiteral("€ ok\n"));
    // Invalid bytes are replaced, never dropped, both while running and in the final drain.
    const Collected invalid = run(executor, QStringLiteral("printf 'a\\xffb\\n'; sleep 0.2; printf 'tail\\xe2\\x82'"));
    // The byte 0xff is never valid in UTF-8 and becomes U+FFFD at once, while the cut-off sequence
    // at the end can be judged only when no more bytes can come. Comparing the beginning leaves
    // open whether those two bytes give one replacement character or two.
    EXPECT_TRUE(invalid.standardOutput.startsWith(QStringLiteral("a\uFFFDb\ntail\uFFFD")))
        << invalid.standardOutput.toStdString();
}

TEST_F(ProcessExecutorTest, CancelStopsTheWholeTreeEvenWhenItIgnoresSignals)
{
    QTemporaryDir folder;
    ProcessExecutor executor;
    // Grandchildren that ignore SIGINT and SIGTERM: only the final SIGKILL ends them.
    const QString script = QStringLiteral("for i in 1 2 3; do sh -c 'trap \"\" INT TERM; sleep 300' & done; "
                                          "sh -c 'trap \"\" INT TERM; sleep 300 & wait' & "
                                          "echo started; wait");
    ProcessOutputStream stream = executor.execute(script, folder.path());
    // Three background shells with a sleep each make 6 processes, and the fourth shell with its
    // own sleep makes 8. Ignored signals stay ignored across exec, so the sleeps withstand SIGINT
    // and SIGTERM as well.
    ASSERT_TRUE(test::waitUntil([&] { return descendantProcessIds(executor.currentProcessId()).size() >= 8; }))
        << descendantProcessIds(executor.currentProcessId()).size();
    const pid_t shellPid = executor.currentProcessId();
    // The tree is recorded before the cancel, because afterwards the links between parents and
    // children are gone and the processes could no longer be found from the shell.
    QList<ProcessRecord> tree;
    for (const pid_t pid : descendantProcessIds(shellPid))
        tree.append(*readProcessRecord(pid));
    tree.append(*readProcessRecord(shellPid));

    test::await(executor.cancel());
    // Output printed before the cancel is still delivered, and the stream carries one exit code as
    // well as the cancelled error.
    const Collected result = test::await(collect(stream));
    EXPECT_EQ(result.standardOutput, QStringLiteral("started\n"));
    ASSERT_EQ(result.exitCodes.size(), 1);
    ASSERT_TRUE(result.error.has_value());
    EXPECT_EQ(result.error->kind(), ProcessExecutorError::Case::cancelled);
    EXPECT_EQ(result.error->message(), QStringLiteral("Process was cancelled"));
    // Polls, since a killed process can take a moment to leave the process table.
    EXPECT_TRUE(test::waitUntil([&] { return std::none_of(tree.begin(), tree.end(), isStillRunning); }));

    const QStringList lines = messages(creationLog());
    const qsizetype cancelling = lines.indexOf(QStringLiteral("Cancelling process tree (SIGINT)..."));
    ASSERT_GE(cancelling, 0);
    // The message list has one text for each log entry in the same order, so an index found in one
    // is valid in the other.
    EXPECT_EQ(creationLog()[cancelling].type, ActivityType::info);
    EXPECT_EQ(lines.last(), QStringLiteral("Process cancelled"));
    EXPECT_EQ(creationLog().last().type, ActivityType::warning);
    EXPECT_FALSE(executor.isRunning());
}

// What a step starts may leave its tree before the cancel: a background job whose subshell ended, a
// daemon that forked twice and left its session, a loop forking faster than a tree can be listed.
// The cancel still reaches all of it, and nothing stays a zombie.
TEST_F(ProcessExecutorTest, CancelReachesWhatLeftTheTreeToo)
{
    const struct
    {
        const char *name;
        // The %1 is replaced by a name unique to the shape, which the started process carries as
        // its own. That name finds it even after it has lost its parent or changed session, when a
        // walk down the tree would miss it.
        QString script;
        // The number of such processes that must be alive before the cancel. The loop needs 20, so
        // that it is cancelled in full swing and not before its forks have begun to pile up.
        int probesBeforeCancel;
    } shapes[] = {
        { "plain-child", QStringLiteral("(exec -a %1 sleep 300); true"), 1 },
        { "background-subshell", QStringLiteral("(exec -a %1 sleep 300 &); sleep 300"), 1 },
        { "double-forking-daemon",
            QStringLiteral("perl -MPOSIX -e 'fork and exit; setsid; fork and exit; $0 = q(%1); sleep 300'; sleep 300"),
            1 },
        { "fast-fork-loop", QStringLiteral("while :; do (exec -a %1 sleep 300 &); done"), 20 },
    };
    for (const auto &shape : shapes) {
        SCOPED_TRACE(shape.name);
        const QString probe = test::probeName(shape.name);
        ProcessExecutor executor;
        ProcessOutputStream stream = executor.execute(shape.script.arg(probe));
        ASSERT_TRUE(
            test::waitUntil([&] { return test::liveProcessesNamed(probe).size() >= shape.probesBeforeCancel; }, 10000));
        test::await(executor.cancel());
        const Collected result = test::await(collect(stream));
        ASSERT_TRUE(result.error.has_value());
        EXPECT_EQ(result.error->kind(), ProcessExecutorError::Case::cancelled);
        // The outcome is taken before the clean-up below, which would otherwise hide a process the
        // cancel had missed.
        const bool gone = test::waitUntil([&] { return test::liveProcessesNamed(probe).isEmpty(); }, 10000);
        EXPECT_TRUE(gone) << test::liveProcessesNamed(probe).size() << " processes left running";
        // Ends anything still alive if the check failed, so one failing shape neither disturbs the
        // next nor leaves sleeps running for minutes.
        test::killProcessesNamed(probe);
        // A killed process stays as a zombie until its parent collects it, so being gone from the
        // live list is not enough.
        EXPECT_TRUE(test::waitUntil([] { return test::zombieChildren() == 0; }, 10000)) << test::zombieChildren();
    }
}

TEST_F(ProcessExecutorTest, CancelWithNothingRunningDoesNothing)
{
    ProcessExecutor executor;
    test::await(executor.cancel());
    EXPECT_TRUE(creationLog().isEmpty());
    run(executor, QStringLiteral("true"));
    // Clears the finished run's own lines, so that anything found afterwards was logged by the
    // second cancel, which again has nothing to stop.
    ActivityService::shared().clearEntries();
    test::await(executor.cancel());
    EXPECT_FALSE(messages(creationLog()).contains(QStringLiteral("Cancelling process tree (SIGINT)...")));
}

TEST_F(ProcessExecutorTest, DescendantsAreListedLeavesFirst)
{
    ProcessExecutor executor;
    // Each shell starts the next in the background and waits for it, which gives a chain several
    // levels deep. A flat list of children would say little about the order.
    ProcessOutputStream stream = executor.execute(QStringLiteral("sh -c 'sh -c \"sleep 30\" & wait' & wait"));
    ASSERT_TRUE(test::waitUntil([&] { return descendantProcessIds(executor.currentProcessId()).size() >= 3; }));
    const pid_t root = executor.currentProcessId();
    const QList<pid_t> ids = descendantProcessIds(root);
    // Every process appears after all of its own descendants.
    for (int i = 0; i < ids.size(); ++i) {
        const std::optional<ProcessRecord> record = readProcessRecord(ids[i]);
        ASSERT_TRUE(record.has_value());
        // A parent that is not in the list gives -1, which is never greater than i. Only direct
        // children of the root may have such a parent, since the root itself is not listed.
        const qsizetype parentAt = ids.indexOf(record->parent);
        EXPECT_TRUE(record->parent == root || parentAt > i);
    }
    EXPECT_TRUE(descendantProcessIds(ids.first()).isEmpty());
    // Ends the sleeping chain now instead of waiting out its 30 seconds; draining the stream then
    // lets the run finish before the executor is destroyed.
    test::await(executor.cancel());
    test::await(collect(stream));
}

TEST_F(ProcessExecutorTest, ASilentStepIsStoppedWithExitCode124)
{
    // Limits are generous against a loaded machine: a login shell may take a while to print its first line.
    ProcessExecutor executor(ProcessExecutor::IdleTiming { 1500ms, 100ms });
    // The command would need 30 seconds; with a limit of 1.5 seconds it is stopped soon after its
    // only line, which must still be delivered.
    const Collected silent = run(executor, QStringLiteral("echo begin; sleep 30"));
    EXPECT_EQ(silent.standardOutput, QStringLiteral("begin\n"));
    EXPECT_EQ(silent.exitCodes, QList<qint32> { 124 });
    // Being stopped for silence is not a cancel: the stream ends without an error, and the code
    // 124 is what tells the consumer. The log marks it as an error because the code is not zero.
    EXPECT_EQ(silent.error, std::nullopt);
    const QList<ActivityEntry> log = creationLog();
    const QStringList lines = messages(log);
    const qsizetype stopping
        = lines.indexOf(QStringLiteral("Step printed nothing for the idle limit; stopping its process tree"));
    ASSERT_GE(stopping, 0);
    EXPECT_EQ(log[stopping].type, ActivityType::warning);
    EXPECT_EQ(lines.last(), QStringLiteral("Process completed with exit code: 124"));
    EXPECT_EQ(log.last().type, ActivityType::error);

    // A step that keeps printing is never stopped, however long it runs in all.
    ProcessExecutor patient(ProcessExecutor::IdleTiming { 2000ms, 100ms });
    // Thirty pauses of 0.1 seconds make about 3 seconds in all, more than the 2-second limit,
    // while each gap stays far below it. The step survives only if every piece of output starts
    // the limit afresh.
    const Collected chatty = run(patient, QStringLiteral("repeat 30 { echo tick; sleep 0.1 }; exit 5"));
    EXPECT_EQ(chatty.standardOutput.count(QStringLiteral("tick")), 30);
    EXPECT_EQ(chatty.exitCodes, QList<qint32> { 5 });
}

TEST_F(ProcessExecutorTest, ACancelledRunStaysCancelledWhenTheNextStartsWhileItHandsOverItsLastOutput)
{
    ProcessExecutor executor;
    ProcessOutputStream first = executor.execute(QStringLiteral("sleep 30"));
    ASSERT_TRUE(executor.isRunning());
    // The task is kept and not awaited at once, so that the test can act in the middle of the
    // cancel. A QCoro task starts running when it is called, so the cancel is already under way.
    QCoro::Task<void> cancelling = executor.cancel();
    // The child has ended; its run still drains the pipes, and a new run may already start.
    ASSERT_TRUE(test::waitUntil([&] { return !executor.isRunning(); }));
    // Starts while the first run is still handing over its output. The cancelled mark has to
    // belong to the run and not to the executor, or this start would clear it for the first or
    // pass it on to the second.
    ProcessOutputStream second = executor.execute(QStringLiteral("echo second"));

    const Collected firstResult = test::await(collect(first));
    ASSERT_TRUE(firstResult.error.has_value());
    EXPECT_EQ(firstResult.error->kind(), ProcessExecutorError::Case::cancelled);
    const Collected secondResult = test::await(collect(second));
    EXPECT_EQ(secondResult.standardOutput, QStringLiteral("second\n"));
    EXPECT_EQ(secondResult.exitCodes, QList<qint32> { 0 });
    EXPECT_EQ(secondResult.error, std::nullopt);
    // Waits for the cancel to complete, as it must not outlive the executor it works on.
    test::await(std::move(cancelling));
}

TEST(PipeBacklog, TheLastReadEndsWhileSomethingKeepsWriting)
{
    // Processes the step left behind may keep writing into the pipe after the step has ended; the last
    // read takes what the pipe holds and returns.
    int fds[2];
    // With O_NONBLOCK a write into a full pipe returns at once instead of blocking, so the writers
    // keep seeing the stop flag and can be joined.
    ASSERT_EQ(::pipe2(fds, O_NONBLOCK | O_CLOEXEC), 0);
    const int capacity = ::fcntl(fds[0], F_GETPIPE_SZ);
    std::atomic<bool> stop = false;
    std::atomic<qint64> written = 0;
    std::vector<std::thread> writers;
    for (int i = 0; i < 3; ++i) {
        writers.emplace_back([&] {
            const QByteArray block(4096, 'x');
            // The 64 MiB ceiling ends the writers even if the read follows them. Such a read would
            // then return far more than the pipe can hold and fail the size check, instead of
            // hanging the test.
            while (!stop && written < qint64(64) * 1024 * 1024) {
                const ssize_t n = ::write(fds[1], block.constData(), size_t(block.size()));
                if (n > 0)
                    written += n;
            }
        });
    }
    // Waits until the pipe is full, so the read starts with the largest backlog possible and with
    // three writers ready to refill every gap.
    ASSERT_TRUE(test::waitUntil([&] {
        int available = 0;
        return ::ioctl(fds[0], FIONREAD, &available) == 0 && available >= capacity;
    }));
    const QByteArray backlog = readPipeBacklog(fds[0]);
    // Set before joining, since the writers leave their loop only on this flag or at the ceiling.
    stop = true;
    for (std::thread &writer : writers)
        writer.join();
    EXPECT_GT(backlog.size(), 0);
    // The pipe's capacity is the upper limit for what was waiting when the read began; more would
    // mean that it had kept up with the writers.
    EXPECT_LE(backlog.size(), capacity);
    ::close(fds[0]);
    ::close(fds[1]);
}

namespace {

// A consumer slower than the child: it notes how many pieces it had taken when the event loop next ran.
QCoro::Task<void> consumeSlowly(ProcessOutputStream stream, const bool *loopRan, int *taken, int *takenWhenLoopRan)
{
    while (const std::optional<ProcessOutput> event = co_await stream.next()) {
        // Notes the count only the first time, while the value is still negative. The current
        // piece is not included yet, as it is counted further down.
        if (*loopRan && *takenWhenLoopRan < 0)
            *takenWhenLoopRan = *taken;
        if (event->kind == ProcessOutput::Kind::exitCode)
            continue;
        ++*taken;
        // Blocks the thread on purpose. The event loop gets no turn from this sleep, so it can run
        // only when waiting for the next piece gives control back.
        QThread::msleep(1);
    }
}

} // namespace

TEST_F(ProcessExecutorTest, AConsumerThatFallsBehindStillLetsTheEventLoopRun)
{
    ProcessExecutor executor;
    // Four MiB of zero bytes are turned into the letter x, which makes plain text in far more than
    // one piece.
    ProcessOutputStream stream = executor.execute(QStringLiteral("head -c 4M /dev/zero | tr '\\0' x"));
    // The whole output waits in the stream before the consumer starts.
    QThread::msleep(500);
    bool loopRan = false;
    // A timer of 0 milliseconds fires as soon as the event loop runs again, which makes it a
    // marker for that moment.
    QTimer::singleShot(0, [&] { loopRan = true; });
    int taken = 0;
    int takenWhenLoopRan = -1;
    test::await(consumeSlowly(stream, &loopRan, &taken, &takenWhenLoopRan));
    // With only a few pieces there would be no backlog, and the comparison below would say
    // nothing.
    ASSERT_GT(taken, 8);
    // The GUI thread's other work (a click on Cancel, a redraw) ran while pieces were still waiting.
    EXPECT_LT(takenWhenLoopRan, taken);
}

// The producer is never held back, so a consumer that has read nothing while a child wrote without
// pause must not make the stream keep all of it: it keeps the oldest part and the newest, says how
// much it left out, and never drops the exit code.
TEST(ProcessOutputStreamBound, AConsumerFarBehindGetsTheHeadTheNewestOutputAndWhatWasLeftOut)
{
    // No child is needed: the test plays the producer itself through the continuation, and since
    // nothing reads until it has finished, the reader is as far behind as it can be.
    ProcessOutputStream stream(ProcessOutputStream::Bounds { 100000, 10000 });
    const ProcessOutputStream::Continuation producer = stream.continuation();
    constexpr int pieces = 1000;
    qint64 written = 0;
    for (int i = 0; i < pieces; ++i) {
        // Each piece is a five-digit number, a colon and 1000 letters, so 1006 characters. The
        // thousand pieces make 1,006,000, well beyond the bounds, and the numbers show later which
        // pieces were kept.
        const QString piece = QStringLiteral("%1:").arg(i, 5, 10, QLatin1Char('0')) + QString(1000, QLatin1Char('x'));
        written += piece.size();
        producer.yield(ProcessOutput::standardOutput(piece));
    }
    producer.yield(ProcessOutput::standardError(QStringLiteral("the end\n")));
    producer.yield(ProcessOutput::exitCode(7));
    producer.finish();

    // The coroutine reaches the stream through this closure, so the closure has a name and lives
    // until the await below is done.
    auto read = [&]() -> QCoro::Task<QList<ProcessOutput>> {
        QList<ProcessOutput> events;
        while (std::optional<ProcessOutput> event = co_await stream.next())
            events.append(std::move(*event));
        co_return events;
    };
    const QList<ProcessOutput> events = test::await(read());
    ASSERT_FALSE(events.isEmpty());
    // The exit code and the error text came last, so they belong to the newest output and must
    // survive the cut.
    EXPECT_EQ(events.last(), ProcessOutput::exitCode(7));
    EXPECT_EQ(events.at(events.size() - 2), ProcessOutput::standardError(QStringLiteral("the end\n")));

    const QRegularExpression mark(
        QStringLiteral("^\\n\\[… (\\d+) characters of output left out while the reader was behind …\\]\\n$"));
    qsizetype markAt = -1;
    qint64 kept = 0;
    for (qsizetype i = 0; i < events.size(); ++i) {
        if (const QRegularExpressionMatch match = mark.match(events[i].text); match.hasMatch()) {
            ASSERT_EQ(markAt, -1) << "a second mark";
            markAt = i;
            // The 8 is the length of "the end" with its newline, which was not added to the
            // written total. At this point the kept count covers only the events before the mark,
            // so the inner sum adds those after it; what remains of the 1,006,008 characters must
            // be the number in the mark.
            EXPECT_EQ(
                match.captured(1).toLongLong(), written + 8 - kept - [&] {
                    qint64 after = 0;
                    for (qsizetype j = i + 1; j < events.size(); ++j)
                        after += events[j].text.size();
                    return after;
                }());
        } else {
            kept += events[i].text.size();
        }
    }
    // Also rules out a mark at position 0, which would mean that the oldest output was lost.
    ASSERT_GT(markAt, 0) << "nothing was left out";
    // The head is whole and in order; the newest output ends with the last piece written.
    EXPECT_TRUE(events.first().text.startsWith(QStringLiteral("00000:")));
    // Each event before the mark is one whole piece, so positions and piece numbers agree: with
    // the mark at 90, event 89 would have to start with "00089:".
    EXPECT_TRUE(events.at(markAt - 1).text.startsWith(QStringLiteral("%1:").arg(markAt - 1, 5, 10, QLatin1Char('0'))));
    EXPECT_TRUE(
        events.at(events.size() - 3).text.startsWith(QStringLiteral("%1:").arg(pieces - 1, 5, 10, QLatin1Char('0'))));
    // The mark's own text is not counted in the kept total, which by now covers the head and the
    // newest output together.
    EXPECT_LT(kept, written / 2);
}
