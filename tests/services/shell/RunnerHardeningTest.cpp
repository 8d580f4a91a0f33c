// What every way of running a program shares, tried on each of them: the output a run keeps is
// bounded, a time-out does not leave a stubborn child running, a shell that ended does not keep its
// caller waiting for what it left running, and what a run leaves behind stays this program's child
// and is collected when it ends.
#include "core/AsyncProcess.h"
#include "core/ProcessTree.h"
#include "core/ShellQuote.h"
#include "platform/UserDefaults.h"
#include "services/shell/CommandWrappers.h"
#include "services/shell/ShellService.h"

#include "ProcessProbes.h"
#include "TestSupport.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <unistd.h>

using namespace tessary;

namespace {

class RunnerHardeningTest : public ::testing::Test
{
protected:
    void SetUp() override { UserDefaults::standard().clear(); }
    void TearDown() override { UserDefaults::standard().clear(); }

    QTemporaryDir folder;
};

struct Runner
{
    const char *name;
    // Runs a shell command line and gives back the text the caller gets.
    std::function<QString(const QString &commandLine)> run;
};

// Every runner that gathers output, each running a shell command line its own way.
QList<Runner> gatheringRunners(const QString &folder)
{
    return {
        { "one-shot runner",
            [](const QString &line) {
                const QStringList arguments { QStringLiteral("-c"), line };
                return test::await(AsyncProcess::execute(QStringLiteral("/bin/sh"), arguments, {}, 120)).standardOutput;
            } },
        { "shell wrapper",
            [](const QString &line) { return test::await(shell(line, std::nullopt, 120)).standardOutput; } },
        { "git wrapper",
            [folder](const QString &line) {
                const QStringList arguments { QStringLiteral("-c"), QStringLiteral("alias.run=!") + line,
                    QStringLiteral("run") };
                return test::await(git(arguments, folder, 120)).standardOutput;
            } },
        { "git with progress",
            [folder](const QString &line) {
                const QStringList arguments { QStringLiteral("-c"), QStringLiteral("alias.run=!") + line,
                    QStringLiteral("run") };
                return test::await(gitWithProgress(arguments, folder, 120, {})).standardOutput;
            } },
        { "checked background run",
            [](const QString &line) {
                return test::await(ShellService::shared().runInBackgroundChecked(line))
                    .value_or(QStringLiteral("failed"));
            } },
        { "blocking run",
            [](const QString &line) { return ShellService::runCommandSync(line).value_or(QStringLiteral("failed")); } },
    };
}

bool isRunning(pid_t pid)
{
    const std::optional<ProcessRecord> record = readProcessRecord(pid);
    return record && record->state != 'Z';
}

} // namespace

TEST_F(RunnerHardeningTest, EveryRunnerKeepsABoundedHeadAndTailOfTheOutputAndMarksTheCut)
{
    // 20 MB of one letter, then a last line; a writer that outruns any sensible need.
    const QString flood = QStringLiteral("head -c 20000000 /dev/zero | tr \"\\\\0\" x; printf \"\\\\nthe end\"");
    for (const Runner &runner : gatheringRunners(folder.path())) {
        SCOPED_TRACE(runner.name);
        const QString text = runner.run(flood);
        EXPECT_LT(text.size(), 20000000 / 2);
        EXPECT_TRUE(text.startsWith(QStringLiteral("xxxxxxxx")));
        EXPECT_TRUE(text.endsWith(QStringLiteral("x\nthe end")));
        EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("\\n\\[… \\d+ bytes of output left out …\\]\\n"))));
    }
}

TEST_F(RunnerHardeningTest, TheCutNeverSplitsACharacter)
{
    // Two-byte characters after one odd byte, on both streams: whatever the bounds, a cut through
    // a character would leave invalid UTF-8, and the stream would read as empty.
    const QStringList arguments { QStringLiteral("-c"),
        QStringLiteral("printf a; yes é | head -c 20000001; printf b >&2; yes é | head -c 20000001 >&2") };
    const ProcessResult result = test::await(AsyncProcess::execute(QStringLiteral("/bin/sh"), arguments, {}, 120));
    for (const QString &text : { result.standardOutput, result.standardError }) {
        ASSERT_FALSE(text.isEmpty());
        EXPECT_TRUE(text.contains(QStringLiteral("bytes of output left out")));
        EXPECT_LT(text.size(), 20000000 / 2);
    }
}

TEST_F(RunnerHardeningTest, ATimeOutEndsAChildThatIgnoresTheTerminationRequest)
{
    const QString probe = test::probeName("stubborn");
    // The shell and its child both ignore SIGTERM.
    const QString stubborn
        = QStringLiteral("trap \"\" TERM; perl -e '$SIG{TERM} = q(IGNORE); $0 = q(%1); sleep 300' & wait").arg(probe);
    const QString path = folder.path();
    const struct
    {
        const char *name;
        std::function<ProcessResult()> run;
    } runners[] = {
        { "one-shot runner",
            [&] {
                const QStringList arguments { QStringLiteral("-c"), stubborn };
                return test::await(AsyncProcess::execute(QStringLiteral("/bin/sh"), arguments, {}, 1));
            } },
        { "shell wrapper", [&] { return test::await(shell(stubborn, std::nullopt, 1)); } },
        { "git wrapper",
            [&] {
                const QStringList arguments { QStringLiteral("-c"), QStringLiteral("alias.hang=!") + stubborn,
                    QStringLiteral("hang") };
                return test::await(git(arguments, path, 1));
            } },
        { "git with progress",
            [&] {
                const QStringList arguments { QStringLiteral("-c"), QStringLiteral("alias.hang=!") + stubborn,
                    QStringLiteral("hang") };
                return test::await(gitWithProgress(arguments, path, 1, {}));
            } },
    };
    for (const auto &runner : runners) {
        SCOPED_TRACE(runner.name);
        const ProcessResult result = runner.run();
        EXPECT_EQ(result, (ProcessResult { -1, {}, QStringLiteral("Process timed out after 1 seconds") }));
        const bool gone = test::waitUntil([&] { return test::liveProcessesNamed(probe).isEmpty(); }, 15000);
        EXPECT_TRUE(gone) << "the child that ignores SIGTERM still runs";
        test::killProcessesNamed(probe);
    }
    EXPECT_TRUE(test::waitUntil([] { return test::zombieChildren() == 0; }, 10000));
}

TEST_F(RunnerHardeningTest, AShellThatEndedDoesNotKeepItsCallerWaitingForWhatItLeftRunning)
{
    // The background sleep keeps the pipe open long after the shell has ended.
    const QString line = QStringLiteral("sleep 20 & echo $!");
    const struct
    {
        const char *name;
        std::function<QString()> run;
    } runners[] = {
        { "checked background run",
            [&] { return test::await(ShellService::shared().runInBackgroundChecked(line)).value_or(QString()); } },
        { "blocking run", [&] { return ShellService::runCommandSync(line).value_or(QString()); } },
    };
    for (const auto &runner : runners) {
        SCOPED_TRACE(runner.name);
        const pid_t left = pid_t(runner.run().trimmed().toInt());
        ASSERT_GT(left, 0);
        // The answer came while what the shell left behind still runs with the pipe open.
        EXPECT_TRUE(isRunning(left));
        ::kill(left, SIGKILL);
    }
}

TEST_F(RunnerHardeningTest, WhatARunLeavesBehindStaysOurChildAndIsCollectedWhenItEnds)
{
    const QString pidFile = folder.filePath(QStringLiteral("pid"));
    // The subshell ends at once: its sleep has lost its parent before the run is over.
    const QStringList arguments { QStringLiteral("-c"),
        QStringLiteral("(sleep 300 & echo $! > %1)").arg(shellQuote(pidFile)) };
    const ProcessResult result = test::await(AsyncProcess::execute(QStringLiteral("/bin/sh"), arguments, {}, 30));
    ASSERT_EQ(result.exitCode, 0) << result.combinedOutput().toStdString();
    QFile file(pidFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const pid_t orphan = pid_t(file.readAll().trimmed().toInt());
    ASSERT_GT(orphan, 0);

    const std::optional<ProcessRecord> record = readProcessRecord(orphan);
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->parent, ::getpid()) << "adopted by " << record->parent;
    ::kill(orphan, SIGKILL);
    EXPECT_TRUE(test::waitUntil([&] { return !readProcessRecord(orphan); }, 10000)) << "left a zombie";
    EXPECT_EQ(test::zombieChildren(), 0);
}
