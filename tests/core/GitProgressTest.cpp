#include "core/GitProgress.h"
#include "core/ShellQuote.h"
#include "platform/UserDefaults.h"
#include "services/shell/CommandWrappers.h"

#include "TestSupport.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tessary;

namespace {

class GitWrappersTest : public ::testing::Test
{
protected:
    void SetUp() override { UserDefaults::standard().clear(); }
    void TearDown() override { UserDefaults::standard().clear(); }
};

ProcessResult runZsh(const QString &script, const QString &folder)
{
    return test::await(shell(script, folder, 120));
}

} // namespace

TEST(GitProgress, ParsesTheLatestRecognisableStateOfAChunk)
{
    struct Case
    {
        const char *text;
        std::optional<GitProgress> expected;
    };
    const Case cases[] = {
        // A redraw after a carriage return: the last state wins.
        { "Compressing objects:  50% (1/2)\rCompressing objects: 100% (2/2)",
            GitProgress { "Compressing objects", 2, 2, 1.0 } },
        { "Receiving objects:  45% (450/1000), 1.20 MiB | 2.40 MiB/s",
            GitProgress { "Receiving objects", 450, 1000, 0.45 } },
        // The "done" form, in any letter case.
        { "Resolving deltas: 1234, DONE.", GitProgress { "Resolving deltas", 1234, 1234, 1.0 } },
        // The remote's label is not part of the phase.
        { "remote: Counting objects:  12% (3/25)", GitProgress { "Counting objects", 3, 25, 0.12 } },
        // A later line without progress does not hide an earlier one.
        { "Receiving objects: 10% (1/10)\nSome message\n\n", GitProgress { "Receiving objects", 1, 10, 0.10 } },
        { "Cloning into 'x'...\nwarning: nothing here", std::nullopt },
        { "", std::nullopt },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<GitProgress> parsed = GitProgress::parse(QString::fromUtf8(c.text));
        ASSERT_EQ(parsed.has_value(), c.expected.has_value());
        if (!parsed)
            continue;
        EXPECT_EQ(parsed->phase, c.expected->phase);
        EXPECT_EQ(parsed->current, c.expected->current);
        EXPECT_EQ(parsed->total, c.expected->total);
        EXPECT_DOUBLE_EQ(parsed->percent, c.expected->percent);
    }
}

TEST(GitProgress, ProgressFlagGoesRightAfterATransferCommand)
{
    const auto args = [](std::initializer_list<const char *> list) {
        QStringList result;
        for (const char *item : list)
            result.append(QString::fromUtf8(item));
        return result;
    };
    EXPECT_EQ(
        gitProgressArguments(args({ "pull", "origin", "main" })), args({ "pull", "--progress", "origin", "main" }));
    EXPECT_EQ(gitProgressArguments(args({ "clone", "url", "dir" })), args({ "clone", "--progress", "url", "dir" }));
    EXPECT_EQ(gitProgressArguments(args({ "status" })), args({ "status" }));
    EXPECT_EQ(
        gitProgressArguments(args({ "fetch", "--progress", "origin" })), args({ "fetch", "--progress", "origin" }));
    EXPECT_EQ(gitProgressArguments({}), QStringList());
}

TEST_F(GitWrappersTest, EveryWrapperRefusesWhileShellExecutionIsOff)
{
    UserDefaults::standard().setBool(QStringLiteral("permissionShellExecution"), false);
    QTemporaryDir folder;
    const QString marker = folder.filePath(QStringLiteral("ran"));
    const ProcessResult refusal { 1, QStringLiteral("Shell execution is disabled"),
        QStringLiteral("Permission denied") };

    EXPECT_EQ(runZsh(QStringLiteral("touch ") + marker, folder.path()), refusal);
    const QStringList init { QStringLiteral("init") };
    EXPECT_EQ(test::await(git(init, folder.path(), 30)), refusal);
    int calls = 0;
    const QStringList clone { QStringLiteral("clone"), QStringLiteral("file:///nowhere"), QStringLiteral("x") };
    EXPECT_EQ(test::await(gitWithProgress(clone, folder.path(), 30, [&](const GitProgress &) { ++calls; })), refusal);
    test::processEvents(50);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(QFile::exists(marker));
    EXPECT_FALSE(QDir(folder.filePath(QStringLiteral(".git"))).exists());
}

TEST_F(GitWrappersTest, GitRunsInTheFolderAndShellInTheGivenFolder)
{
    QTemporaryDir folder;
    const QStringList init { QStringLiteral("init"), QStringLiteral("-q") };
    const ProcessResult created = test::await(git(init, folder.path(), 30));
    ASSERT_EQ(created.exitCode, 0) << created.combinedOutput().toStdString();
    const QStringList revParse { QStringLiteral("rev-parse"), QStringLiteral("--show-toplevel") };
    EXPECT_EQ(test::await(git(revParse, folder.path(), 30)).standardOutput, QDir(folder.path()).canonicalPath());

    EXPECT_EQ(runZsh(QStringLiteral("pwd -P"), folder.path()).standardOutput, QDir(folder.path()).canonicalPath());
    const ProcessResult failed = runZsh(QStringLiteral("echo out; echo err >&2; exit 4"), folder.path());
    EXPECT_EQ(failed, (ProcessResult { 4, QStringLiteral("out"), QStringLiteral("err") }));

    // A folder that does not exist fails to launch.
    const ProcessResult missing = test::await(git(revParse, folder.filePath(QStringLiteral("gone")), 30));
    EXPECT_EQ(missing.exitCode, -1);
    EXPECT_TRUE(missing.standardError.startsWith(QStringLiteral("Failed to start process: ")));
}

TEST_F(GitWrappersTest, CloneReportsRealProgressAndReturnsTheCollapsedErrorOutput)
{
    // A source repository of a thousand files, big enough for git to report object counts.
    QTemporaryDir root;
    const QString source = root.filePath(QStringLiteral("source"));
    QDir().mkpath(source);
    const ProcessResult made
        = runZsh(QStringLiteral("git init -q && for i in {1..1000}; do print $i$RANDOM$RANDOM > f$i; done && "
                                "git add . && git -c user.name=t -c user.email=t@t commit -qm files"),
            source);
    ASSERT_EQ(made.exitCode, 0) << made.combinedOutput().toStdString();

    QList<GitProgress> reports;
    const QStringList clone { QStringLiteral("clone"), QStringLiteral("file://") + source, QStringLiteral("copy") };
    const ProcessResult result = test::await(
        gitWithProgress(clone, root.path(), 120, [&](const GitProgress &progress) { reports.append(progress); }));
    ASSERT_EQ(result.exitCode, 0) << result.standardError.toStdString();
    EXPECT_TRUE(QFile::exists(root.filePath(QStringLiteral("copy/f1000"))));
    test::processEvents(100);

    ASSERT_FALSE(reports.isEmpty());
    bool sawReceiving = false;
    for (const GitProgress &progress : reports) {
        EXPECT_GE(progress.percent, 0.0);
        EXPECT_LE(progress.percent, 1.0);
        EXPECT_LE(progress.current, progress.total);
        if (progress.phase == QStringLiteral("Receiving objects")) {
            sawReceiving = true;
            EXPECT_GE(progress.total, 1000);
        }
    }
    EXPECT_TRUE(sawReceiving);
    // Only the final state of each redrawn line is left in the result.
    EXPECT_FALSE(result.standardError.contains(QLatin1Char('\r')));
    EXPECT_TRUE(result.standardError.contains(QStringLiteral("Receiving objects: 100%")));
}

TEST_F(GitWrappersTest, ATimedOutTransferReportsNoProgressAfterItsResult)
{
    QTemporaryDir folder;
    const QString printed = folder.filePath(QStringLiteral("printed"));
    // git's child ignores the termination request and reports progress after the time-out.
    const QStringList arguments { QStringLiteral("-c"),
        QStringLiteral("alias.slow=!trap '' TERM; sleep 2; echo 'Receiving objects:  50% (1/2)' >&2; touch ")
            + shellQuote(printed),
        QStringLiteral("slow") };
    int calls = 0;
    const ProcessResult result
        = test::await(gitWithProgress(arguments, folder.path(), 1, [&](const GitProgress &) { ++calls; }));
    EXPECT_EQ(result, (ProcessResult { -1, QString(), QStringLiteral("Process timed out after 1 seconds") }));

    ASSERT_TRUE(test::waitUntil([&] { return QFile::exists(printed); }, 10000));
    test::processEvents(200);
    EXPECT_EQ(calls, 0);
}

TEST_F(GitWrappersTest, TheTimeOutAlsoStopsWhatGitStarted)
{
    QTemporaryDir folder;
    const QString pidFile = folder.filePath(QStringLiteral("pid"));
    // git runs the alias through a shell, which starts a long sleep of its own.
    const QStringList arguments { QStringLiteral("-c"),
        QStringLiteral("alias.hang=!sleep 300 & echo $! > ") + shellQuote(pidFile) + QStringLiteral("; wait"),
        QStringLiteral("hang") };
    const ProcessResult result = test::await(gitWithProgress(arguments, folder.path(), 1, {}));
    EXPECT_EQ(result.standardError, QStringLiteral("Process timed out after 1 seconds"));

    QFile file(pidFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString pid = QString::fromUtf8(file.readAll()).trimmed();
    ASSERT_FALSE(pid.isEmpty());
    // Gone, or only a zombie waiting to be collected by whoever adopted it.
    const auto running = [&] {
        QFile stat(QStringLiteral("/proc/") + pid + QStringLiteral("/stat"));
        if (!stat.open(QIODevice::ReadOnly))
            return false;
        const QByteArray text = stat.readAll();
        const qsizetype end = text.lastIndexOf(')');
        return end >= 0 && end + 2 < text.size() && text.at(end + 2) != 'Z';
    };
    EXPECT_TRUE(test::waitUntil([&] { return !running(); }, 10000));
}
