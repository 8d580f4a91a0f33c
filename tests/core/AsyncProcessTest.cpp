/*
 * Runs real shell commands through AsyncProcess::execute and compares the ProcessResult that comes
 * back: exit code, trimmed output and trimmed error text. Shell scripts mostly go through
 * runShell, which waits for the task in test::await, while the race test starts its tasks together
 * and counts their results. Start failures and time-outs also arrive as results, with exit code -1
 * and a message in standardError. The tests near the end call the text, pipe and BoundedOutput
 * helpers directly, without a child. Process checks read /proc, so they need Linux.
 */
#include "core/AsyncProcess.h"
#include "core/BoundedOutput.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

using namespace tessary;

namespace {

const QString kShell = QStringLiteral("/bin/sh");

ProcessResult runShell(const QString &script, double timeout = 30.0, const QString &folder = {})
{
    const QStringList arguments { QStringLiteral("-c"), script };
    return test::await(AsyncProcess::execute(kShell, arguments, folder, timeout));
}

bool processAlive(pid_t pid)
{
    // A zombie counts as gone: it no longer runs.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray fields = stat.readAll();
    // The program name stands in parentheses and may itself hold blanks or ")", so the last ")" is
    // the safe anchor. The state letter is two places on: in "12 (sh) Z 1" the ")" is at 6 and the
    // "Z" at 8. An empty read gives -1 and counts as gone.
    const qsizetype close = fields.lastIndexOf(')');
    return close > 0 && fields.size() > close + 2 && fields.at(close + 2) != 'Z';
}

} // namespace

TEST(AsyncProcess, CollectsExitCodeAndTrimmedOutput)
{
    // Only the ends are trimmed: the blank line between "first" and "last" has to survive.
    const ProcessResult result
        = runShell(QStringLiteral("printf '\\n  first\\n\\nlast  \\n\\n'; printf ' oops\\n' >&2; exit 3"));
    EXPECT_EQ(result.exitCode, 3);
    EXPECT_EQ(result.standardOutput, QStringLiteral("first\n\nlast"));
    EXPECT_EQ(result.standardError, QStringLiteral("oops"));

    const ProcessResult quiet = runShell(QStringLiteral("true"));
    EXPECT_EQ(quiet, (ProcessResult { 0, {}, {} }));

    // Standard input is the null device: a reader ends at once.
    EXPECT_EQ(runShell(QStringLiteral("cat; echo read-done")).standardOutput, QStringLiteral("read-done"));
}

TEST(AsyncProcess, ArgumentsReachTheProgramUnchangedAndTheFolderIsUsed)
{
    QTemporaryDir folder;
    // With "sh -c script", the next argument becomes $0, so "$@" begins at "two words". printf
    // repeats its format for each argument, and the "|" marks show where each one ended. "$(id)"
    // must come back as text, since no second shell may expand it.
    const QStringList arguments { QStringLiteral("-c"), QStringLiteral("printf '%s|' \"$@\"; pwd"),
        QStringLiteral("sh"), QStringLiteral("two words"), QStringLiteral("$(id)"), QStringLiteral("é") };
    const ProcessResult result = test::await(AsyncProcess::execute(kShell, arguments, folder.path(), 10));
    // The temporary folder may be reached through a symbolic link, so the expected path is
    // resolved before it is compared with what pwd prints.
    EXPECT_EQ(result.standardOutput, QStringLiteral("two words|$(id)|é|") + QDir(folder.path()).canonicalPath());
}

TEST(AsyncProcess, EnvironmentVariantGivesTheChildExactlyThatEnvironment)
{
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("MYSQL_PWD"), QStringLiteral("from-env"));
    // ${HOME:-none} gives "none" when HOME is unset, which shows that nothing of the test's own
    // environment was added to the one passed in.
    const QStringList arguments { QStringLiteral("-c"), QStringLiteral("echo \"$MYSQL_PWD:${HOME:-none}\"") };
    const ProcessResult result = test::await(AsyncProcess::execute(kShell, arguments, {}, 10, environment));
    EXPECT_EQ(result.standardOutput, QStringLiteral("from-env:none"));
}

TEST(AsyncProcess, InvalidUtf8EmptiesOnlyThatStream)
{
    // Octal 377 is the byte 0xFF, which never occurs in UTF-8. The valid "ok " before it is
    // dropped too, as the stream is decoded as a whole.
    const ProcessResult result = runShell(QStringLiteral("printf 'ok \\377 bad'; printf 'still fine' >&2"));
    EXPECT_EQ(result.standardOutput, QString());
    EXPECT_EQ(result.standardError, QStringLiteral("still fine"));
}

TEST(AsyncProcess, ProgressRedrawnWithCarriageReturnsKeepsItsLastState)
{
    const ProcessResult result = runShell(
        QStringLiteral("printf 'Receiving 10%%\\rReceiving 50%%\\rReceiving 100%%, done.\\nResolving\\r' >&2"));
    EXPECT_EQ(result.standardError, QStringLiteral("Receiving 100%, done.\nResolving"));
}

TEST(AsyncProcess, LargeOutputIsCollectedWhole)
{
    // This is far more than a pipe holds, so the child would block for good if its output were
    // read only after it exits. The newline from echo is trimmed away, which leaves exactly
    // 3000000 characters.
    const ProcessResult result = runShell(QStringLiteral("head -c 3000000 /dev/zero | tr '\\0' x; echo; echo end >&2"));
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.standardOutput.size(), 3000000);
    EXPECT_EQ(result.standardError, QStringLiteral("end"));
}

TEST(AsyncProcess, ChildEndedBySignalGivesTheSignalNumber)
{
    // The expected value is the bare signal number, 9, not the 128 + 9 = 137 that a shell would
    // report.
    EXPECT_EQ(runShell(QStringLiteral("echo partial; kill -KILL $$")).exitCode, SIGKILL);
    EXPECT_EQ(runShell(QStringLiteral("echo partial; kill -KILL $$")).standardOutput, QStringLiteral("partial"));
}

TEST(AsyncProcess, LaunchFailuresAreResultsNotErrors)
{
    QTemporaryDir folder;
    const QString plainFile = test::writeFile(folder.path() + QStringLiteral("/not-a-program"), "echo hi\n");

    const QStringList none;
    const ProcessResult missing = test::await(AsyncProcess::execute(QStringLiteral("/no/such/tool"), none));
    EXPECT_EQ(
        missing, (ProcessResult { -1, {}, QStringLiteral("Failed to start process: No such file or directory") }));

    const ProcessResult notExecutable = test::await(AsyncProcess::execute(plainFile, none));
    EXPECT_EQ(notExecutable.exitCode, -1);
    EXPECT_EQ(notExecutable.standardError, QStringLiteral("Failed to start process: Permission denied"));

    // The program exists here but its working folder does not; the message is the same as for a
    // missing program.
    const ProcessResult noFolder = test::await(
        AsyncProcess::execute(QStringLiteral("/bin/true"), none, folder.path() + QStringLiteral("/missing-folder")));
    EXPECT_EQ(
        noFolder, (ProcessResult { -1, {}, QStringLiteral("Failed to start process: No such file or directory") }));
}

TEST(AsyncProcess, TimeOutAnswersAtOnceAndSignalsTheWholeGroup)
{
    QTemporaryDir folder;
    const QString pidFile = folder.path() + QStringLiteral("/pids");
    // The shell then ignores the request; the child it started before does not.
    const ProcessResult result = runShell(
        QStringLiteral("sleep 60 & echo $$ $! > '%1'; trap '' TERM; while :; do sleep 1; done").arg(pidFile), 1.5);
    // The limit of 1.5 seconds shows as 1, because the text drops the fraction.
    EXPECT_EQ(result, (ProcessResult { -1, {}, QStringLiteral("Process timed out after 1 seconds") }));

    QFile file(pidFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> pids = file.readAll().trimmed().split(' ');
    ASSERT_EQ(pids.size(), 2);
    const pid_t shell = pid_t(pids.at(0).toInt());
    const pid_t grandchild = pid_t(pids.at(1).toInt());
    ASSERT_GT(grandchild, 0);
    // The shell is the parent of the ended sleep and may not have collected it yet, so it can
    // linger as a zombie; processAlive counts that as gone.
    EXPECT_TRUE(test::waitUntil([&] { return !processAlive(grandchild); }, 5000));
    // The shell that ignores SIGTERM still runs; it leads its own group.
    EXPECT_TRUE(processAlive(shell));
    EXPECT_EQ(::getpgid(shell), shell);
    ::kill(-shell, SIGKILL);
}

TEST(AsyncProcess, TimeOutTextUsesWholeSeconds)
{
    EXPECT_EQ(AsyncProcess::timeoutMessage(30.9), QStringLiteral("Process timed out after 30 seconds"));
    EXPECT_EQ(AsyncProcess::timeoutMessage(1.0), QStringLiteral("Process timed out after 1 seconds"));
    EXPECT_EQ(AsyncProcess::timeoutMessage(600), QStringLiteral("Process timed out after 600 seconds"));
}

TEST(AsyncProcess, GrandchildHoldingAPipeDoesNotHoldTheCaller)
{
    // The background sleep inherits the output pipe, so end of file would not come for 30 seconds.
    // The result has to follow the exit of the shell instead.
    const ProcessResult result = runShell(QStringLiteral("sleep 30 & echo $!"), 120);
    EXPECT_EQ(result.exitCode, 0);
    const pid_t grandchild = pid_t(result.standardOutput.toInt());
    // toInt() gives 0 for text that is not a number, and kill(0, ...) would signal the test's own
    // process group.
    ASSERT_GT(grandchild, 0);
    // The result came while the grandchild still runs with the pipe open, long before any deadline.
    EXPECT_TRUE(processAlive(grandchild));
    ::kill(grandchild, SIGKILL);
}

TEST(AsyncProcess, ExitRacingTheTimeOutDeliversExactlyOnce)
{
    constexpr int runs = 24;
    int deliveries = 0;
    int exits = 0;
    int timeouts = 0;
    // The captures live in this lambda object and not in the coroutine frame, so it must outlive
    // every task it starts; the index is a parameter and is copied into each frame.
    auto one = [&](int index) -> QCoro::Task<void> {
        // Exit and time-out land within a few milliseconds of each other.
        const QStringList arguments { QStringLiteral("-c"),
            QStringLiteral("sleep 0.%1").arg(495 + index % 10, 3, 10, QLatin1Char('0')) };
        // The sleeps run from 0.495 (index 0) to 0.504 seconds (index 9), on both sides of the 0.5
        // second limit. Either outcome is accepted; the time-out text says 0 seconds because 0.5
        // is cut to a whole number.
        const ProcessResult result = co_await AsyncProcess::execute(kShell, arguments, {}, 0.5);
        ++deliveries;
        if (result.exitCode == 0)
            ++exits;
        else if (result.standardError == QStringLiteral("Process timed out after 0 seconds"))
            ++timeouts;
    };
    std::vector<QCoro::Task<void>> tasks;
    for (int i = 0; i < runs; ++i)
        tasks.push_back(one(i));
    ASSERT_TRUE(test::waitUntil([&] { return deliveries == runs; }, 10000));
    // All results are in by now. Handling events for a while longer gives a second delivery for
    // the same run the chance to show up in the count.
    test::processEvents(1500);
    EXPECT_EQ(deliveries, runs);
    // A smaller sum would mean that some run ended in a third way, such as a failed start.
    EXPECT_EQ(exits + timeouts, runs);
}

TEST(ProcessResult, CombinedOutput)
{
    EXPECT_EQ((ProcessResult { 0, QStringLiteral("out"), {} }).combinedOutput(), QStringLiteral("out"));
    EXPECT_EQ((ProcessResult { 0, {}, QStringLiteral("err") }).combinedOutput(), QStringLiteral("err"));
    EXPECT_EQ((ProcessResult { 0, QStringLiteral("out"), QStringLiteral("err") }).combinedOutput(),
        QStringLiteral("out\nerr"));
    EXPECT_EQ((ProcessResult {}).combinedOutput(), QString());
    EXPECT_EQ(ProcessResult::shellExecutionDisabled(),
        (ProcessResult { 1, QStringLiteral("Shell execution is disabled"), QStringLiteral("Permission denied") }));
}

TEST(AsyncProcess, CollapseCarriageReturns)
{
    // Within a line the last non-empty piece between carriage returns wins, so "A\rB\r" gives "B".
    // A "\r\n" pair is neither a redraw nor a line end here: "a\rb\r\nc\rd" splits at its lone
    // returns into "a", "b\r\nc" and "d", and "d" is kept.
    const struct
    {
        const char *input;
        const char *expected;
    } cases[] = {
        { "plain\ntext", "plain\ntext" },
        { "A\rB", "B" },
        { "A\rB\r", "B" },
        { "10%\r50%\r100%\nnext\n\nlast", "100%\nnext\n\nlast" },
        { "\r\r", "" },
        { "one\r\ntwo", "one\r\ntwo" },
        { "a\rb\r\nc\rd", "d" },
        { "", "" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(AsyncProcess::collapseCarriageReturns(QString::fromUtf8(c.input)), QString::fromUtf8(c.expected))
            << c.input;
}

TEST(AsyncProcess, ReadAvailableDataNeverBlocks)
{
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    // The write end is still open, so a plain blocking read on this empty pipe would wait for
    // ever.
    EXPECT_EQ(AsyncProcess::readAvailableData(fds[0]), QByteArray());
    ASSERT_EQ(::write(fds[1], "chunk", 5), 5);
    EXPECT_EQ(AsyncProcess::readAvailableData(fds[0]), QByteArray("chunk"));
    EXPECT_EQ(AsyncProcess::readAvailableData(fds[0]), QByteArray());
    ::close(fds[0]);
    ::close(fds[1]);
    EXPECT_EQ(AsyncProcess::readAvailableData(-1), QByteArray());
}

// What a run keeps of a stream, with small bounds: all of it while it fits, else the head and the
// tail around a line that says how much is missing, never cutting a character in two.
TEST(BoundedOutput, KeepsTheHeadAndTheTailAndMarksTheCut)
{
    // With bounds of 5 and 5, ten bytes still fit and the eleventh causes a cut. In the last case
    // the input is 14 bytes: the head gives up half an "é" and keeps 4, the tail drops a stray
    // second half and keeps 4, so 14 - 4 - 4 = 6 are reported missing.
    const struct
    {
        const char *name;
        QList<QByteArray> pieces;
        const char *expected;
    } cases[] = {
        { "fits", { "abc", "def" }, "abcdef" },
        { "fits exactly", { "0123", "45", "6789" }, "0123456789" },
        { "one byte over", { "0123456789", "X" }, "01234\n[… 1 bytes of output left out …]\n6789X" },
        { "many pieces over", { "0123", "4567", "89ab", "cdef", "ghij", "klmn" },
            "01234\n[… 14 bytes of output left out …]\njklmn" },
        // "é" is two bytes: the head would end inside one, the tail would begin inside another.
        { "characters kept whole", { "abcd\xc3\xa9", "\xc3\xa9\xc3\xa9\xc3\xa9zz" },
            "abcd\n[… 6 bytes of output left out …]\n\xc3\xa9zz" },
    };
    for (const auto &c : cases) {
        BoundedOutput output(5, 5);
        for (const QByteArray &piece : c.pieces)
            output.append(piece);
        EXPECT_EQ(output.text(), QByteArray(c.expected)) << c.name;
    }
}
