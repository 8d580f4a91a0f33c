#include "services/creation/history/BuildGitHistory.h"

#include "FakeGithub.h"
#include "TestSupport.h"
#include "core/UuidText.h"
#include "services/creation/history/GitCommandRunner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tessary;

namespace {

// git run by the test itself, to set things up and to look at what the build left.
QString gitOutput(const QString &folder, const QStringList &arguments, int *exitCode = nullptr)
{
    QProcess git;
    git.start(QStringLiteral("git"), QStringList { QStringLiteral("-C"), folder } + arguments);
    git.waitForFinished(60000);
    if (exitCode)
        *exitCode = git.exitCode();
    return QString::fromUtf8(git.readAllStandardOutput()).trimmed();
}

QString readText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QStringLiteral("<missing>");
}

struct HistoryFixture : testing::Test, test::FakeGithub
{
    QTemporaryDir root;
    QString target = root.filePath(QStringLiteral("Sites"));
    QString remote = root.filePath(QStringLiteral("remote.git"));
    QString transcript;
    GitCommandRunner runner;
    BuildGitHistory::Inputs inputs;

    void SetUp() override
    {
        for (const QByteArray &role : { QByteArray("AUTHOR"), QByteArray("COMMITTER") }) {
            qputenv(QByteArray("GIT_" + role + "_NAME").constData(), "Builder");
            qputenv(QByteArray("GIT_" + role + "_EMAIL").constData(), "builder@example.test");
        }
        ASSERT_TRUE(QDir().mkpath(target));
        ASSERT_EQ(QProcess::execute(QStringLiteral("git"),
                      { QStringLiteral("init"), QStringLiteral("-q"), QStringLiteral("--bare"), remote }),
            0);
        inputs.configuration.projectName = QStringLiteral("shop");
        inputs.configuration.targetDirectory = QUrl::fromLocalFile(target);
        inputs.configuration.stackProfile = StackProfile::laravelAPI;
        inputs.configuration.gitSettings.remoteUrl = QStringLiteral("  ") + remote + QStringLiteral("\n");
        inputs.totalSteps = 5;
    }

    QString project() const { return QDir(target).filePath(QStringLiteral("shop")); }

    BuildGitHistory history()
    {
        return BuildGitHistory(
            inputs, [this](const QString &text) { transcript += text; }, runner, github);
    }

    // What the build run does for a build whose steps all succeed.
    void build(const QStringList &stepNames)
    {
        inputs.totalSteps = int(stepNames.size());
        BuildGitHistory git = history();
        for (int i = 0; i < stepNames.size(); ++i) {
            QDir().mkpath(project());
            test::writeFile(QDir(project()).filePath(QStringLiteral("step%1.txt").arg(i + 1)), "made by a step\n");
            if (i == 0) {
                ASSERT_TRUE(test::await(git.initializeGitRepository()).succeeded()) << transcript.toStdString();
            }
            test::await(git.commitBuildStep(i, stepNames[i]));
        }
        test::await(git.finishGitHistory());
    }

    QStringList subjects(const QString &folder, const QString &ref = QStringLiteral("HEAD"))
    {
        return gitOutput(
            folder, { QStringLiteral("log"), QStringLiteral("--reverse"), QStringLiteral("--format=%s"), ref })
            .split(QLatin1Char('\n'));
    }

    QJsonObject stateAt(const QString &revision)
    {
        const QString text
            = gitOutput(project(), { QStringLiteral("show"), revision + QStringLiteral(":.tessary-build-state.json") });
        return QJsonDocument::fromJson(text.toUtf8()).object();
    }
};

TEST(ShouldInitializeGit, OnlyStackBuildsAndFreshServerCopiesKeepAHistory)
{
    struct Case
    {
        ProjectSource source;
        bool initializeRepository, sshCopyInitGitRepo, keepsLinkedRepo, expected;
    };
    const Case cases[] = {
        { ProjectSource::stack, true, false, false, true },
        { ProjectSource::stack, false, true, false, false },
        { ProjectSource::copyFromServer, true, true, false, true },
        { ProjectSource::copyFromServer, true, true, true, false },
        { ProjectSource::copyFromServer, true, false, false, false },
        { ProjectSource::clone, true, true, false, false },
        { ProjectSource::importFolder, true, true, false, false },
    };
    for (const Case &c : cases)
        EXPECT_EQ(BuildGitHistory::shouldInitializeGit(
                      c.source, c.initializeRepository, c.sshCopyInitGitRepo, c.keepsLinkedRepo),
            c.expected)
            << rawValue(c.source).toStdString() << c.initializeRepository << c.sshCopyInitGitRepo << c.keepsLinkedRepo;
}

TEST_F(HistoryFixture, AFiveStepBuildLeavesSevenCommitsTagsAndAPushedBranch)
{
    build({ "Create project", "Install packages", "Write .env", "Migrate", "Link site" });

    const QStringList expected = { "🚧 Build started", "✓ Step 1: Create project", "✓ Step 2: Install packages",
        "✓ Step 3: Write .env", "✓ Step 4: Migrate", "✓ Step 5: Link site", "🎉 Build complete" };
    EXPECT_EQ(subjects(project()), expected);
    EXPECT_EQ(gitOutput(project(), { "tag", "--list" }).split('\n'),
        (QStringList {
            "build-complete", "build-step-1", "build-step-2", "build-step-3", "build-step-4", "build-step-5" }));
    EXPECT_EQ(gitOutput(project(), { "rev-parse", "build-step-3" }), gitOutput(project(), { "rev-parse", "HEAD~3" }));
    EXPECT_EQ(gitOutput(project(), { "rev-parse", "build-complete" }), gitOutput(project(), { "rev-parse", "HEAD" }));
    EXPECT_FALSE(QFileInfo::exists(QDir(project()).filePath(".tessary-build-state.json")));
    EXPECT_EQ(gitOutput(project(), { "branch", "--show-current" }), QStringLiteral("main"));

    // The remote holds the same branch, and the transcript tells the story without git's own words.
    EXPECT_EQ(subjects(remote, QStringLiteral("main")), expected);
    EXPECT_EQ(gitOutput(project(), { "rev-parse", "--abbrev-ref", "main@{upstream}" }), QStringLiteral("origin/main"));
    EXPECT_EQ(transcript,
        QStringLiteral("📦 Initializing Git repository...\n🔗 Adding remote origin: ") + remote
            + QStringLiteral("\n✓ Remote origin configured\n✓ Git repository initialized\n\n"
                             "\n📤 Pushing to remote origin...\n✓ Pushed to remote successfully\n"));

    EXPECT_EQ(readText(QDir(project()).filePath(".gitignore")), BuildGitHistory::gitignoreText());
    EXPECT_EQ(readText(QDir(project()).filePath("README.md")),
        QStringLiteral("# shop\n\nA Laravel API project.\n\n## Getting Started\n\nThis project was created with "
                       "[Tessary](")
            + BuildGitHistory::projectPageUrl
            + QStringLiteral(").\n\n## Development\n\n```bash\n# Install dependencies\n# Add your setup commands "
                             "here\n```\n\n## License\n\nAll rights reserved."));
}

TEST_F(HistoryFixture, TheStateFileTravelsWithEachStepCommitAndIsGoneAtTheEnd)
{
    const QUuid stackId = QUuid::createUuid();
    inputs.stackId = stackId;
    inputs.stackName = QStringLiteral("Laravel API");
    build({ "One", "Two" });

    const QJsonObject started = stateAt(QStringLiteral("HEAD~3"));
    EXPECT_EQ(started.value("lastCompletedStep").toInt(), -1);
    EXPECT_EQ(started.value("status").toString(), QStringLiteral("started"));
    EXPECT_EQ(started.value("stackId").toString(), uuidText(stackId));
    EXPECT_EQ(started.value("stackId").toString(), uuidText(stackId).toUpper());
    EXPECT_EQ(started.value("stackName").toString(), QStringLiteral("Laravel API"));
    EXPECT_EQ(started.value("projectName").toString(), QStringLiteral("shop"));
    EXPECT_EQ(started.value("totalSteps").toInt(), 2);
    EXPECT_EQ(started.keys().size(), 7);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ$"))
                    .match(started.value("timestamp").toString())
                    .hasMatch())
        << started.value("timestamp").toString().toStdString();

    const QJsonObject first = stateAt(QStringLiteral("build-step-1"));
    EXPECT_EQ(first.value("lastCompletedStep").toInt(), 0);
    EXPECT_EQ(first.value("status").toString(), QStringLiteral("in_progress"));
    EXPECT_EQ(stateAt(QStringLiteral("build-step-2")).value("lastCompletedStep").toInt(), 1);
    int exitCode = 0;
    gitOutput(project(), { "cat-file", "-e", "build-complete:.tessary-build-state.json" }, &exitCode);
    EXPECT_NE(exitCode, 0) << "the closing commit records the file's removal";
}

TEST_F(HistoryFixture, ABlankProjectWritesEmptyStackFieldsAndAFailedWriteIsAWarning)
{
    history().writeBuildState(3, BuildStateFile::Status::inProgress);
    QDir().mkpath(project());
    BuildGitHistory git = history();
    git.writeBuildState(3, BuildStateFile::Status::inProgress);
    const QJsonObject state = QJsonDocument::fromJson(readText(BuildStateFile::filePath(project())).toUtf8()).object();
    EXPECT_EQ(state.value("stackId"), QJsonValue(QString()));
    EXPECT_EQ(state.value("stackName"), QJsonValue(QString()));
    EXPECT_EQ(state.value("status").toString(), QStringLiteral("in_progress"));
    EXPECT_TRUE(transcript.startsWith(QStringLiteral("⚠️ Could not save build state: ")))
        << transcript.toStdString();
}

TEST_F(HistoryFixture, FilesAFrameworkAlreadyWroteAreKept)
{
    test::writeFile(QDir(project()).filePath(".gitignore"), "/vendor\n");
    test::writeFile(QDir(project()).filePath("README.md"), "# Laravel\n");
    ASSERT_TRUE(test::await(history().initializeGitRepository()).succeeded());
    EXPECT_EQ(readText(QDir(project()).filePath(".gitignore")), QStringLiteral("/vendor\n"));
    EXPECT_EQ(readText(QDir(project()).filePath("README.md")), QStringLiteral("# Laravel\n"));
}

TEST_F(HistoryFixture, AMissingProjectFolderIsCreatedAndReportedForCleanup)
{
    const BuildGitHistory::Initialization result = test::await(history().initializeGitRepository());
    EXPECT_TRUE(result.succeeded());
    EXPECT_EQ(result.createdFolder, std::optional<QString>(project()));
    EXPECT_TRUE(QFileInfo::exists(QDir(project()).filePath(".git")));

    // A second run finds the folder (and reinitialises the repository) and created nothing.
    const BuildGitHistory::Initialization again = test::await(history().initializeGitRepository());
    EXPECT_TRUE(again.succeeded());
    EXPECT_FALSE(again.createdFolder.has_value());
}

TEST_F(HistoryFixture, InitialisationFailuresFailTheBuild)
{
    struct Case
    {
        const char *name;
        const char *branch;
        bool blockFolder;
        const char *message;
    };
    const Case cases[] = {
        { "folder blocked by a file", "main", true, "Failed to create project directory: " },
        { "branch with a blank", "bad branch", false,
            "Failed to initialize Git: fatal: 'bad branch' is not a valid branch name" },
        { "branch that reads as an option", "--bare", false,
            "Failed to initialize Git: fatal: '--bare' is not a valid branch name" },
    };
    for (const Case &c : cases) {
        transcript.clear();
        QDir(target).removeRecursively();
        if (c.blockFolder)
            test::writeFile(target, "not a folder");
        else
            QDir().mkpath(target);
        inputs.configuration.gitSettings.initialBranch = QString::fromUtf8(c.branch);
        const BuildGitHistory::Initialization result = test::await(history().initializeGitRepository());
        ASSERT_FALSE(result.succeeded()) << c.name;
        EXPECT_TRUE(result.failureMessage->startsWith(QString::fromUtf8(c.message)))
            << result.failureMessage->toStdString();
        const QString failureLine = QStringLiteral("❌ ") + *result.failureMessage + QLatin1Char('\n');
        EXPECT_TRUE(transcript.endsWith(failureLine)) << transcript.toStdString();
        EXPECT_FALSE(QFileInfo::exists(QDir(project()).filePath(".git"))) << c.name;
        QFile::remove(target);
    }
}

TEST_F(HistoryFixture, ABlankRemoteAddsNothingAndPushesNothing)
{
    inputs.configuration.gitSettings.remoteUrl = QStringLiteral(" \n\t ");
    build({ "Only" });
    EXPECT_EQ(gitOutput(project(), { "remote" }), QString());
    EXPECT_FALSE(transcript.contains(QStringLiteral("remote"))) << transcript.toStdString();
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(HistoryFixture, ARemoteWithCredentialsIsShownWithoutThem)
{
    inputs.configuration.gitSettings.remoteUrl = QStringLiteral("https://builder:s3cret@git.example.test/shop.git");
    ASSERT_TRUE(test::await(history().initializeGitRepository()).succeeded());
    EXPECT_TRUE(transcript.contains(QStringLiteral("🔗 Adding remote origin: https://git.example.test/shop.git\n")))
        << transcript.toStdString();
    EXPECT_FALSE(transcript.contains(QStringLiteral("s3cret")));
    EXPECT_EQ(gitOutput(project(), { "remote", "get-url", "origin" }),
        QStringLiteral("https://builder:s3cret@git.example.test/shop.git"));
}

TEST_F(HistoryFixture, AGitHubRemoteIsLookedUpOnlyWhenAsked)
{
    inputs.configuration.gitSettings.remoteUrl = QStringLiteral("https://github.com/Octo/shop.git");
    inputs.configuration.gitSettings.createRepoIfNeeded = false;
    ASSERT_TRUE(test::await(history().initializeGitRepository()).succeeded());
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_FALSE(transcript.contains(QStringLiteral("GitHub")));

    transcript.clear();
    inputs.configuration.gitSettings.createRepoIfNeeded = true;
    ASSERT_TRUE(keychain.saveGitHubToken(QStringLiteral("ghp_x")));
    server.answer("GET", QStringLiteral("/user"), 200, R"({"login":"octo","id":1})");
    server.answer("GET", QStringLiteral("/repos/Octo/shop"), 200, R"({})");
    ASSERT_TRUE(test::await(history().initializeGitRepository()).succeeded());
    EXPECT_EQ(server.requestLines(), (QStringList { "GET /user", "GET /repos/Octo/shop" }));
    // The check comes before the remote is added; the existing origin makes the add fail, which is a warning.
    EXPECT_TRUE(transcript.startsWith(QStringLiteral("📦 Initializing Git repository...\n"
                                                     "🔍 Checking if GitHub repository exists...\n"
                                                     "✓ Repository already exists on GitHub\n"
                                                     "🔗 Adding remote origin: https://github.com/Octo/shop.git\n"
                                                     "⚠️ Could not add remote: ")))
        << transcript.toStdString();
}

TEST_F(HistoryFixture, ARejectedPushGivesTheAdviceLines)
{
    // A previous attempt already pushed to the remote's main branch.
    const QString other = root.filePath(QStringLiteral("other"));
    gitOutput(root.path(), { "clone", "-q", remote, other });
    test::writeFile(QDir(other).filePath("x"), "x");
    gitOutput(other, { "add", "x" });
    gitOutput(other, { "commit", "-q", "-m", "earlier attempt" });
    gitOutput(other, { "push", "-q", "origin", "HEAD:main" });

    build({ "One" });
    const QString quoted = QStringLiteral("'") + project() + QStringLiteral("'");
    EXPECT_TRUE(transcript.contains(QStringLiteral("⚠️ Push failed: ")));
    EXPECT_TRUE(transcript.endsWith(
        QStringLiteral("   The remote 'main' branch already has commits (likely from a previous attempt).\n"
                       "   To overwrite the remote with your local project, run:\n"
                       "     cd ")
        + quoted
        + QStringLiteral(" && git push -u origin main --force\n"
                         "   Or keep remote history and rebase your local work:\n"
                         "     cd ")
        + quoted + QStringLiteral(" && git pull --rebase origin main && git push -u origin main\n")))
        << transcript.toStdString();
}

TEST_F(HistoryFixture, AnyOtherPushFailureGivesTheManualLine)
{
    inputs.configuration.gitSettings.remoteUrl = root.filePath(QStringLiteral("no-such-remote.git"));
    build({ "One" });
    EXPECT_TRUE(transcript.contains(QStringLiteral("⚠️ Push failed: ")));
    EXPECT_TRUE(transcript.endsWith(QStringLiteral("   You can push manually later with: git push -u origin main\n")))
        << transcript.toStdString();
    EXPECT_FALSE(transcript.contains(QStringLiteral("--force")));
    // The build's own history is whole all the same.
    EXPECT_EQ(subjects(project()).size(), 3);
}

TEST_F(HistoryFixture, StepNamesReachTheMessageAsTextAndARetryMovesTheTag)
{
    inputs.configuration.gitSettings.remoteUrl.clear();
    QDir().mkpath(project());
    BuildGitHistory git = history();
    ASSERT_TRUE(test::await(git.initializeGitRepository()).succeeded());
    const QString hostile = QStringLiteral("--amend \"$(touch pwned)\" `touch pwned2` ; echo hi");
    test::await(git.commitBuildStep(0, hostile));
    EXPECT_EQ(subjects(project()).last(), QStringLiteral("✓ Step 1: ") + hostile);
    EXPECT_FALSE(QFileInfo::exists(QDir(project()).filePath("pwned")));
    EXPECT_FALSE(QFileInfo::exists(QDir(project()).filePath("pwned2")));
    const QString firstTag = gitOutput(project(), { "rev-parse", "build-step-1" });

    test::await(git.commitBuildStep(0, QStringLiteral("Again")));
    EXPECT_NE(gitOutput(project(), { "rev-parse", "build-step-1" }), firstTag);
    EXPECT_EQ(gitOutput(project(), { "rev-parse", "build-step-1" }), gitOutput(project(), { "rev-parse", "HEAD" }));
}

TEST_F(HistoryFixture, AFailedCommitSetsNoTag)
{
    inputs.configuration.gitSettings.remoteUrl.clear();
    BuildGitHistory git = history();
    ASSERT_TRUE(test::await(git.initializeGitRepository()).succeeded());
    // A hook that refuses every commit.
    test::writeFile(QDir(project()).filePath(".git/hooks/pre-commit"), "#!/bin/sh\nexit 1\n");
    QFile::setPermissions(QDir(project()).filePath(".git/hooks/pre-commit"),
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString before = transcript;
    test::await(git.commitBuildStep(0, QStringLiteral("One")));
    EXPECT_EQ(transcript, before);
    int exitCode = 0;
    gitOutput(project(), { "rev-parse", "--verify", "-q", "build-step-1" }, &exitCode);
    EXPECT_NE(exitCode, 0);
}

TEST(GitCommandRunnerTest, ACancelStopsTheRunningCommand)
{
    QTemporaryDir folder;
    GitCommandRunner runner;
    // An alias that runs for a long time stands for a slow push.
    const QStringList slow = { QStringLiteral("-c"), QStringLiteral("alias.slow=!sleep 60"), QStringLiteral("slow") };
    QCoro::Task<GitCommandResult> running = runner.run(slow, folder.path());
    ASSERT_TRUE(test::waitUntil([&] { return runner.isRunning(); }));
    test::await(runner.cancel());
    const GitCommandResult result = test::await(std::move(running));
    EXPECT_FALSE(result.success);
    EXPECT_FALSE(runner.isRunning());
}

} // namespace
