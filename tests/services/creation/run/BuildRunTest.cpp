#include "services/creation/ProjectCreationViewModel.h"

#include "core/FireAndForget.h"
#include "models/ModelContext.h"
#include "services/build/BuildSession.h"
#include "services/build/PinnedShell.h"
#include "services/creation/run/BuildOutputLog.h"
#include "services/lifecycle/RunningOperations.h"
#include "services/shell/ProcessExecutor.h"
#include "services/sync/FileSyncService.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace tessary;
using tessary::test::await;
using tessary::test::waitUntil;
using Case = BuildState::Case;
using Status = BuildStep::StepStatus::Case;

namespace {

QByteArray contentsOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A creation whose project "site" goes into a temporary folder, run through the executor or, when
// asked, a real terminal session. Git history and the local host are left out unless a case asks.
struct BuildRunTest : testing::Test
{
    QTemporaryDir root;
    std::shared_ptr<ProjectCreationViewModel> model;
    std::optional<CreationJob> job;

    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        ASSERT_TRUE(QDir().mkpath(target()));
        BuildConfiguration configuration;
        configuration.projectName = QStringLiteral("site");
        configuration.targetDirectory = QUrl::fromLocalFile(target());
        configuration.gitSettings.initializeRepository = false;
        configuration.herdSettings = std::nullopt;
        model = ProjectCreationViewModel::create(configuration);
    }

    void TearDown() override
    {
        if (model && model->buildSession())
            model->buildSession()->end();
    }

    QString target() const { return root.filePath(QStringLiteral("projects")); }
    QString folder() const { return target() + QStringLiteral("/site"); }

    // A step running in the project folder unless it is the first, which runs in the target folder.
    BuildStep step(const QString &name, const QString &command, bool inProjectFolder = true)
    {
        return BuildStep(name, QStringLiteral("terminal"), QString(), command, inProjectFolder ? folder() : target());
    }

    // The first step of every case: makes the project folder and a git repository in it.
    BuildStep createStep()
    {
        return step(QStringLiteral("Create project"),
            QStringLiteral("mkdir -p site && cd site && git init -q && echo '<h1>site</h1>' > index.html && "
                           "echo created >> ../create.log"),
            false);
    }

    void useTerminalSession()
    {
        auto session = std::make_shared<BuildSession>(target(), EnvironmentMap());
        const auto started = session->start();
        ASSERT_TRUE(started.has_value()) << qPrintable(started.error().message());
        model->setBuildSession(session);
    }

    // What startBuild and retryFromFailedStep do before the run: a job and the clock.
    void startRun(int fromStep)
    {
        job = CreationJob::make();
        model->setBuildTask(job);
        model->startElapsedTimer();
        fireAndForget(model->runBuild(fromStep, job->stopToken()));
    }

    bool runEnded() const { return RunningOperations::shared().operations().isEmpty(); }

    void run(int fromStep = 0)
    {
        job = CreationJob::make();
        model->setBuildTask(job);
        model->startElapsedTimer();
        await(model->runBuild(fromStep, job->stopToken()));
        EXPECT_TRUE(runEnded()) << "the running-operations entry outlived the run";
        EXPECT_FALSE(model->timerTask().has_value()) << "the elapsed-time clock still runs";
    }

    Status status(int index) const { return model->steps().at(index).status.which(); }
    QString transcript() const { return model->terminalOutput(); }
};

// A small stack end to end through the executor: the project folder is made and filled, every step is
// booked with its duration, and the draft the creation was saved as becomes an ordinary project in a
// real store file.
TEST_F(BuildRunTest, BuildsASmallStackThroughTheExecutorAndFinalisesTheDraft)
{
    QTemporaryDir storeFolder;
    auto opened = ModelContext::open(storeFolder.path());
    ASSERT_TRUE(opened.has_value());
    std::unique_ptr<ModelContext> context = std::move(*opened);
    Project *draft = model->saveDraft(*context, nullptr);
    ASSERT_TRUE(draft && draft->isDraft());
    const QUuid projectId = draft->id();
    model->setDraftProject(draft);
    model->setModelContext(context.get());

    model->setSteps({ createStep(),
        step(QStringLiteral("Write notes"), QStringLiteral("printf 'one\\ntwo\\n' > notes.txt && echo wrote notes")),
        step(QStringLiteral("Colourful output"), QStringLiteral("printf '\\e[32mgreen\\e[0m done\\n'")) });
    run();

    EXPECT_EQ(model->buildState(), BuildState(Case::completed));
    EXPECT_EQ(contentsOf(folder() + QStringLiteral("/index.html")), "<h1>site</h1>\n");
    EXPECT_EQ(contentsOf(folder() + QStringLiteral("/notes.txt")), "one\ntwo\n");
    EXPECT_TRUE(QFileInfo(folder() + QStringLiteral("/.git")).isDir());
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(status(i), Status::completed) << i;
        EXPECT_TRUE(model->steps().at(i).duration.has_value()) << i;
    }
    EXPECT_EQ(model->steps().at(1).output, QStringLiteral("wrote notes\n"));
    EXPECT_EQ(model->steps().at(2).output, QStringLiteral("green done\n")) << "escape sequences are stripped";
    EXPECT_EQ(model->createdPaths(), QList<QUrl> { QUrl::fromLocalFile(folder()) });
    EXPECT_TRUE(transcript().contains(QStringLiteral("\n▶ Step 2/3: Write notes\n  Command: printf")));
    EXPECT_TRUE(transcript().contains(QStringLiteral("✓ Completed in ")));
    EXPECT_TRUE(transcript().endsWith(QStringLiteral("\n🎉 Build completed successfully!\n")));

    Project *added = model->finalizeProject(*context);
    ASSERT_TRUE(added);
    context.reset();
    auto reopened = ModelContext::open(storeFolder.path());
    ASSERT_TRUE(reopened.has_value());
    const auto projects = (*reopened)->fetch<Project>();
    ASSERT_TRUE(projects.has_value());
    ASSERT_EQ(projects->size(), 1);
    const Project *stored = projects->first();
    EXPECT_EQ(stored->id(), projectId);
    EXPECT_FALSE(stored->isDraft());
    EXPECT_FALSE(stored->lastCompletedBuildStep().has_value());
    EXPECT_FALSE(stored->draftConfigurationData().has_value());
    EXPECT_FALSE(stored->draftWizardStateData().has_value());
    EXPECT_FALSE(stored->buildStackId().has_value());
}

// With git history on, the first successful step starts the repository and every step leaves a commit
// and a tag; the last closes the history. (The first step here makes the folder but no repository.)
TEST_F(BuildRunTest, WritesTheGitHistoryAsStepsSucceed)
{
    BuildConfiguration configuration = model->configuration();
    configuration.gitSettings.initializeRepository = true;
    configuration.gitSettings.pushAfterCreate = false;
    configuration.gitSettings.createRepoIfNeeded = false;
    model->setConfiguration(configuration);
    // Who the commits are by, as a user's own git configuration says.
    test::writeFile(QDir::homePath() + QStringLiteral("/.gitconfig"),
        "[user]\n\tname = Tessary Test\n\temail = build@example.invalid\n");
    model->setSteps(
        { step(QStringLiteral("Create folder"), QStringLiteral("mkdir -p site && echo hi > site/index.html"), false),
            step(QStringLiteral("Write notes"), QStringLiteral("echo notes > notes.txt")) });
    run();
    ASSERT_EQ(model->buildState(), BuildState(Case::completed)) << qPrintable(transcript());
    EXPECT_FALSE(transcript().contains(QStringLiteral("⚠️"))) << qPrintable(transcript());

    QProcess git;
    git.setWorkingDirectory(folder());
    git.start(
        QStringLiteral("git"), { QStringLiteral("log"), QStringLiteral("--format=%s"), QStringLiteral("--reverse") });
    ASSERT_TRUE(git.waitForFinished());
    EXPECT_EQ(QString::fromUtf8(git.readAllStandardOutput()),
        QStringLiteral("🚧 Build started\n✓ Step 1: Create folder\n✓ Step 2: Write notes\n🎉 Build complete\n"));
    git.start(QStringLiteral("git"), { QStringLiteral("tag"), QStringLiteral("--list") });
    ASSERT_TRUE(git.waitForFinished());
    EXPECT_EQ(
        QString::fromUtf8(git.readAllStandardOutput()), QStringLiteral("build-complete\nbuild-step-1\nbuild-step-2\n"));
    EXPECT_FALSE(QFileInfo::exists(folder() + QStringLiteral("/.tessary-build-state.json")));
}

// A cancel while the closing push still runs stops the push and has the last word: the build ends
// cancelled (its folder cleaned up), never completed.
TEST_F(BuildRunTest, ACancelDuringTheClosingPushEndsTheBuildCancelled)
{
    const QString remote = root.filePath(QStringLiteral("remote.git"));
    QProcess bare;
    bare.start(
        QStringLiteral("git"), { QStringLiteral("init"), QStringLiteral("-q"), QStringLiteral("--bare"), remote });
    ASSERT_TRUE(bare.waitForFinished());
    const QString pushing = root.filePath(QStringLiteral("pushing"));
    const QString hook = test::writeFile(remote + QStringLiteral("/hooks/pre-receive"),
        QByteArray("#!/bin/sh\ntouch '") + pushing.toUtf8() + "'\nsleep 30\n");
    QFile::setPermissions(hook, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    test::writeFile(QDir::homePath() + QStringLiteral("/.gitconfig"),
        "[user]\n\tname = Tessary Test\n\temail = build@example.invalid\n");

    BuildConfiguration configuration = model->configuration();
    configuration.gitSettings.initializeRepository = true;
    configuration.gitSettings.remoteUrl = remote;
    configuration.gitSettings.pushAfterCreate = true;
    configuration.gitSettings.createRepoIfNeeded = false;
    model->setConfiguration(configuration);
    model->setSteps(
        { step(QStringLiteral("Create folder"), QStringLiteral("mkdir -p site && echo hi > site/index.html"), false) });
    startRun(0);
    ASSERT_TRUE(waitUntil([&] { return QFileInfo::exists(pushing); }, 30000)) << qPrintable(transcript());
    await(model->cancelBuild(true));
    ASSERT_TRUE(waitUntil([&] { return runEnded(); }, 20000));
    EXPECT_EQ(model->buildState().which(), Case::cancelled);
    EXPECT_FALSE(QFileInfo::exists(folder()));
    EXPECT_FALSE(transcript().contains(QStringLiteral("🎉 Build completed successfully!")));
}

// The same stack typed into a real terminal session: each step's output comes back from the shell, and
// a completed build ends the session.
TEST_F(BuildRunTest, BuildsASmallStackThroughTheTerminalSession)
{
    test::PinnedShell shell;
    useTerminalSession();
    model->setSteps({ createStep(),
        step(QStringLiteral("Write notes"), QStringLiteral("printf 'one\\ntwo\\n' > notes.txt && echo wrote notes")) });
    run();

    EXPECT_EQ(model->buildState(), BuildState(Case::completed));
    EXPECT_EQ(contentsOf(folder() + QStringLiteral("/notes.txt")), "one\ntwo\n");
    EXPECT_TRUE(model->steps().at(1).output.contains(QStringLiteral("wrote notes")));
    EXPECT_EQ(model->currentStepLiveLines(), int(model->steps().at(1).output.count(u'\n')));
    EXPECT_EQ(model->buildSession(), nullptr);
}

// How a failing step is judged, through the whole run: the build's end state, the step's status and
// the reason the user reads.
TEST_F(BuildRunTest, JudgesFailingSteps)
{
    const struct
    {
        const char *what;
        QString command;
        bool optional;
        bool tolerates;
        Case end;
        Status status;
        QString message;
    } cases[] = {
        { "a failure with an error line", QStringLiteral("echo compiling; echo 'error: no such thing' >&2; exit 3"),
            false, false, Case::failed, Status::failed, QStringLiteral("error: no such thing") },
        { "a silent failure", QStringLiteral("exit 2"), false, false, Case::failed, Status::failed,
            QStringLiteral("Command exited with code 2") },
        { "an optional step is skipped and the build goes on", QStringLiteral("echo 'could not reach mirror'; exit 1"),
            true, false, Case::completed, Status::skipped, QStringLiteral("could not reach mirror") },
        { "a copy that reached its statistics footer",
            QStringLiteral("echo 'Number of files: 1,234 (reg: 1,100, dir: 134)'; "
                           "echo 'Total file size: 56,700,000 bytes'; exit 23"),
            false, true, Case::completed, Status::completed, QString() },
        { "a copy without the footer", QStringLiteral("echo 'rsync error: some files vanished (code 24)'; exit 24"),
            false, true, Case::failed, Status::failed, QStringLiteral("rsync error: some files vanished (code 24)") },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QDir(folder()).removeRecursively();
        model->setTerminalOutput(QString());
        model->setCreatedPaths({});
        model->setErrorMessage(std::nullopt);
        BuildStep judged = step(QStringLiteral("Judged"), c.command);
        judged.isOptional = c.optional;
        judged.toleratesPartialTransfer = c.tolerates;
        model->setSteps({ createStep(), judged, step(QStringLiteral("After"), QStringLiteral("true")) });
        run();

        EXPECT_EQ(model->buildState().which(), c.end);
        EXPECT_EQ(status(1), c.status);
        EXPECT_EQ(status(2), c.end == Case::completed ? Status::completed : Status::pending);
        if (c.status == Status::failed) {
            EXPECT_EQ(model->buildState(), BuildState::failed(1, c.message));
            EXPECT_EQ(model->steps().at(1).status, BuildStep::StepStatus::failed(c.message));
            EXPECT_EQ(model->errorMessage(), c.message);
            EXPECT_TRUE(transcript().contains(QStringLiteral("\n❌ Step failed: ") + c.message + u'\n'));
        } else if (c.status == Status::skipped) {
            EXPECT_EQ(model->steps().at(1).resultDetail, c.message);
            EXPECT_TRUE(transcript().contains(QStringLiteral("⏭ Skipped optional step (failed: ") + c.message));
        } else {
            EXPECT_EQ(model->steps().at(1).resultDetail, QStringLiteral("1,234 files · 56.7 MB"));
            EXPECT_TRUE(transcript().contains(QStringLiteral("⚠️ Transfer completed with some skipped files")));
        }
    }
}

// In the terminal session a failed step leaves the shell for the user to take over (interrupted); a
// shell that died fails the build and lets the session go.
TEST_F(BuildRunTest, TellsAnInterruptedBuildFromAFailedOneInTheTerminal)
{
    test::PinnedShell shell;
    const struct
    {
        const char *what;
        QString command;
        Case end;
        QString message;
        bool sessionKept;
    } cases[] = {
        { "the shell lives on", QStringLiteral("echo 'fatal: not a repository'; false"), Case::interrupted,
            QStringLiteral("fatal: not a repository"), true },
        { "the shell died", QStringLiteral("kill -9 $$"), Case::failed,
            QStringLiteral("The build shell ended unexpectedly before this step could finish."), false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QDir(folder()).removeRecursively();
        model->setCreatedPaths({});
        useTerminalSession();
        model->setSteps({ createStep(), step(QStringLiteral("Judged"), c.command) });
        run();
        EXPECT_EQ(model->buildState(),
            c.end == Case::failed ? BuildState::failed(1, c.message) : BuildState::interrupted(1, c.message));
        EXPECT_EQ(model->buildSession() != nullptr, c.sessionKept);
        if (model->buildSession()) {
            model->buildSession()->end();
            model->setBuildSession(nullptr);
        }
    }
}

// The target folder: used when it holds nothing of the user's, refused when it does, replaced when
// the user agreed.
TEST_F(BuildRunTest, ChecksTheProjectFolderBeforeTheFirstStep)
{
    const struct
    {
        const char *what;
        QStringList entries;
        bool approved;
        Case end;
        bool keepsEntries;
    } cases[] = {
        { "only .DS_Store", { QStringLiteral(".DS_Store") }, false, Case::completed, true },
        { "empty", {}, false, Case::completed, true },
        { "only .git", { QStringLiteral(".git/") }, false, Case::failed, true },
        { "a file of the user's", { QStringLiteral("mine.txt") }, false, Case::failed, true },
        { "approved overwrite", { QStringLiteral("mine.txt") }, true, Case::completed, false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QDir(folder()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(folder()));
        for (const QString &entry : c.entries) {
            if (entry.endsWith(u'/'))
                QDir(folder()).mkdir(entry.chopped(1));
            else
                test::writeFile(QDir(folder()).filePath(entry), "user's\n");
        }
        BuildConfiguration configuration = model->configuration();
        configuration.overwriteApprovedPath = c.approved ? std::optional<QString>(folder()) : std::nullopt;
        model->setConfiguration(configuration);
        model->setCreatedPaths({});
        model->setSteps(
            { step(QStringLiteral("Fill"), QStringLiteral("mkdir -p site && echo new > site/new.txt"), false) });
        run();
        EXPECT_EQ(model->buildState().which(), c.end);
        if (c.end == Case::failed) {
            EXPECT_EQ(model->buildState(),
                BuildState::failed(0,
                    QStringLiteral("The folder 'site' already exists and is not empty. Go back to Configure and "
                                   "continue to confirm overwriting it, or choose a different project name.")));
            EXPECT_EQ(status(0), Status::pending) << "no step ran";
        }
        for (const QString &entry : c.entries) {
            const QString name = entry.endsWith(u'/') ? entry.chopped(1) : entry;
            EXPECT_EQ(QFileInfo::exists(QDir(folder()).filePath(name)), c.keepsEntries) << qPrintable(name);
        }
    }
}

// Cancelling while a step runs stops it and leaves the cancelled state; with clean-up the folder the
// build made goes, without it stays.
TEST_F(BuildRunTest, CancelsAStepWithAndWithoutCleanUp)
{
    test::PinnedShell shell;
    const struct
    {
        const char *what;
        bool cleanUp;
        bool inTerminal;
    } cases[] = {
        { "executor, without clean-up", false, false },
        { "executor, with clean-up", true, false },
        { "terminal, without clean-up", false, true },
        { "terminal, with clean-up", true, true },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const bool cleanUp = c.cleanUp;
        QDir(folder()).removeRecursively();
        model->setCreatedPaths({});
        if (c.inTerminal)
            useTerminalSession();
        model->setSteps({ createStep(), step(QStringLiteral("Wait"), QStringLiteral("touch waiting; sleep 30")),
            step(QStringLiteral("Never"), QStringLiteral("touch never")) });
        startRun(0);
        ASSERT_TRUE(waitUntil([&] { return QFileInfo::exists(folder() + QStringLiteral("/waiting")); }, 20000));
        await(model->cancelBuild(cleanUp));
        ASSERT_TRUE(waitUntil([&] { return runEnded(); }, 20000));
        EXPECT_EQ(model->buildState().which(), Case::cancelled);
        EXPECT_EQ(model->buildState().atStep(), 1);
        EXPECT_EQ(status(1), Status::running) << "a cancelled step is not judged";
        EXPECT_EQ(status(2), Status::pending);
        EXPECT_EQ(QFileInfo::exists(folder()), !cleanUp);
        EXPECT_FALSE(QFileInfo::exists(folder() + QStringLiteral("/never")));
        EXPECT_EQ(model->errorMessage(), std::nullopt);
        EXPECT_EQ(model->buildSession(), nullptr);
    }
}

// A folder the user already had (empty but for hidden files) is never removed: a cancel with clean-up
// takes out only what the build put into it.
TEST_F(BuildRunTest, CleanUpLeavesAFolderThatWasThereBefore)
{
    ASSERT_TRUE(QDir().mkpath(folder()));
    test::writeFile(folder() + QStringLiteral("/.DS_Store"), "user's\n");
    model->setSteps(
        { step(QStringLiteral("Fill"), QStringLiteral("mkdir src && touch src/app.php waiting; sleep 30")) });
    startRun(0);
    ASSERT_TRUE(waitUntil([&] { return QFileInfo::exists(folder() + QStringLiteral("/waiting")); }, 20000));
    EXPECT_TRUE(model->createdPaths().isEmpty());
    await(model->cancelBuild(true));
    ASSERT_TRUE(waitUntil([&] { return runEnded(); }, 20000));
    EXPECT_TRUE(QFileInfo(folder()).isDir());
    EXPECT_TRUE(QFileInfo::exists(folder() + QStringLiteral("/.DS_Store")));
    EXPECT_FALSE(QFileInfo::exists(folder() + QStringLiteral("/src")));
    EXPECT_FALSE(QFileInfo::exists(folder() + QStringLiteral("/waiting")));
    EXPECT_TRUE(transcript().contains(QStringLiteral("🗑️ Removed: src\n")));
}

// A retry from the failed step runs it and what follows, and nothing before it again.
TEST_F(BuildRunTest, RetriesFromTheFailedStep)
{
    model->setSteps({ createStep(),
        step(QStringLiteral("Needs the key"),
            QStringLiteral("test -f ../key || { echo 'error: key missing'; exit 1; }")),
        step(QStringLiteral("Finish"), QStringLiteral("touch finished")) });
    run();
    ASSERT_EQ(model->buildState(), BuildState::failed(1, QStringLiteral("error: key missing")));

    test::writeFile(target() + QStringLiteral("/key"), "k\n");
    await(model->retryFromFailedStep());
    ASSERT_TRUE(waitUntil([&] { return model->buildState().which() == Case::completed; }, 20000));
    ASSERT_TRUE(waitUntil([&] { return runEnded(); }));
    EXPECT_EQ(contentsOf(target() + QStringLiteral("/create.log")), "created\n") << "step 1 ran once";
    EXPECT_TRUE(QFileInfo::exists(folder() + QStringLiteral("/finished")));
    EXPECT_EQ(model->errorMessage(), std::nullopt);
    EXPECT_TRUE(transcript().contains(QStringLiteral("❌ Step failed: error: key missing")))
        << "the retry's transcript continues the failed attempt's";
}

// Step output is counted by line feeds as it arrives in pieces, only while a build runs.
TEST_F(BuildRunTest, CountsStepLinesAcrossPieces)
{
    model->setSteps({ step(QStringLiteral("One"), QStringLiteral("true")) });
    model->appendStepOutput(QStringLiteral("before\n"));
    EXPECT_EQ(model->steps().at(0).output, QString()) << "nothing is kept outside a build";
    EXPECT_EQ(model->currentStepLiveLines(), 0);

    model->setBuildState(BuildState::building(0, 1));
    for (const QString &piece : { QStringLiteral("compil"), QStringLiteral("ing\nlinking"), QStringLiteral("\r"),
             QStringLiteral("\n"), QString(), QStringLiteral("a\nb\nc\n") })
        model->appendStepOutput(piece);
    EXPECT_EQ(model->steps().at(0).output, QStringLiteral("compiling\nlinking\r\na\nb\nc\n"));
    EXPECT_EQ(model->currentStepLiveLines(), 5);

    model->setBuildState(BuildState::Case::completed);
    model->appendStepOutput(QStringLiteral("late\n"));
    EXPECT_EQ(model->currentStepLiveLines(), 5);
}

// A step's own output keeps its newest part once it grows past a megabyte, where its last lines (the
// reason for a failure, rsync's statistics) are.
TEST_F(BuildRunTest, KeepsAStepsOutputBounded)
{
    model->setSteps({ step(QStringLiteral("One"), QStringLiteral("true")) });
    model->setBuildState(BuildState::building(0, 1));
    const QString line = QString(79, u'x') + u'\n';
    for (int i = 0; i < 20000; ++i)
        model->appendStepOutput(line);
    model->appendStepOutput(QStringLiteral("Number of files: 3\nerror: the last line\n"));
    const QString &output = model->steps().at(0).output;
    EXPECT_LE(output.size(), 1024 * 1024);
    EXPECT_TRUE(output.startsWith(BuildOutputLog::truncationMarker + line));
    EXPECT_TRUE(output.endsWith(QStringLiteral("error: the last line\n")));
    EXPECT_EQ(model->currentStepLiveLines(), 20002);
}

// The transcript stays bounded however much a step prints, and keeps its newest text.
TEST_F(BuildRunTest, KeepsTheTranscriptBounded)
{
    model->setSteps({ createStep(),
        step(QStringLiteral("Loud"),
            QStringLiteral("for i in {1..30000}; do echo \"line $i of the loud step\"; done")) });
    run();
    EXPECT_EQ(model->buildState(), BuildState(Case::completed));
    EXPECT_TRUE(transcript().startsWith(BuildOutputLog::truncationMarker));
    EXPECT_LE(transcript().size(), BuildOutputLog::limit);
    EXPECT_TRUE(transcript().contains(QStringLiteral("line 30000 of the loud step\n")));
    EXPECT_TRUE(model->steps().at(1).output.startsWith(QStringLiteral("line 1 of the loud step\n")));
    EXPECT_EQ(model->currentStepLiveLines(), 30000);
}

// A file-sync service whose remote count gives what the case says, noting what it was asked.
class CountingFileSync : public FileSyncService
{
public:
    std::optional<int> answer;
    int calls = 0;
    QString host;
    std::optional<QString> password;
    std::optional<QString> keyPath;
    QString remotePath;

    QCoro::Task<std::optional<int>> countRemoteEntries(const QString &askedHost, const QString &, int,
        const std::optional<QString> &askedPassword, const std::optional<QString> &askedKeyPath,
        const std::optional<QString> &, const QString &askedRemotePath, const QStringList &, double) override
    {
        ++calls;
        host = askedHost;
        password = askedPassword;
        keyPath = askedKeyPath;
        remotePath = askedRemotePath;
        co_return answer;
    }
};

struct ServerCopyRunTest : BuildRunTest
{
    CountingFileSync sync;

    void SetUp() override
    {
        BuildRunTest::SetUp();
        ProjectCreationViewModel::Collaborators collaborators;
        collaborators.fileSync = &sync;
        model = ProjectCreationViewModel::create(model->configuration(), collaborators);
        model->setSource(ProjectSource::copyFromServer);
        model->setSshCopyHost(QStringLiteral("  example.test "));
        model->setSshCopyUser(QStringLiteral("deploy"));
        model->setSshCopyKeyPath(QStringLiteral("   "));
        model->setSshCopyRemotePath(QStringLiteral(" /srv/site "));
    }
};

// A server copy first counts the server's entries for its progress; a missing count only makes the
// progress coarser, and a retry from a later step does not count again.
TEST_F(ServerCopyRunTest, CountsTheRemoteEntriesOnceBeforeTheFirstStep)
{
    for (const std::optional<int> answer : { std::optional<int>(1234), std::optional<int>() }) {
        SCOPED_TRACE(answer ? "counted" : "no count");
        QDir(folder()).removeRecursively();
        model->setTerminalOutput(QString());
        model->setCopyExpectedEntryCount(std::nullopt);
        sync.answer = answer;
        sync.calls = 0;
        model->setSteps({ createStep() });
        run();
        EXPECT_EQ(model->buildState(), BuildState(Case::completed));
        EXPECT_EQ(sync.calls, 1);
        EXPECT_EQ(sync.host, QStringLiteral("example.test"));
        EXPECT_EQ(sync.password, std::nullopt);
        EXPECT_EQ(sync.keyPath, std::nullopt);
        EXPECT_EQ(sync.remotePath, QStringLiteral("/srv/site"));
        EXPECT_EQ(model->copyExpectedEntryCount(), answer);
        EXPECT_TRUE(transcript().startsWith(QStringLiteral("🔍 Counting remote entries for copy progress…\n  ")));
        EXPECT_TRUE(transcript().contains(answer ? QStringLiteral("Remote tree has 1234 entries (counted in ")
                                                 : QStringLiteral("Remote entry count unavailable after ")));
    }

    // A count from an earlier attempt stands; a retry from step 2 neither counts nor checks the folder.
    sync.calls = 0;
    model->setCopyExpectedEntryCount(77);
    model->setSteps({ createStep(), step(QStringLiteral("Second"), QStringLiteral("true")) });
    run(1);
    EXPECT_EQ(sync.calls, 0);
    EXPECT_EQ(model->copyExpectedEntryCount(), 77);
    EXPECT_EQ(model->buildState(), BuildState(Case::completed));
}

// The separate theme repository a copy step makes is recorded as made by the build, and an approved
// overwrite of the next attempt removes it with the project folder.
TEST_F(ServerCopyRunTest, RecordsTheLinkedRepositoryTheCopyMade)
{
    const QString repos = root.filePath(QStringLiteral("Repos"));
    model->setSshCopyInitGitRepo(true);
    model->setSshCopyKeepsLinkedRepo(true);
    model->setSshCopyLinkedRepoDirectory(repos);
    model->setSshCopyLinkedRepoFolderName(QStringLiteral("theme-repo"));
    const QString linked = repos + QStringLiteral("/theme-repo");
    ASSERT_EQ(model->linkedRepoPath(), linked);
    model->setCopyExpectedEntryCount(1);
    model->setSteps({ createStep(),
        step(QStringLiteral("Copy"), QStringLiteral("mkdir -p ") + linked + QStringLiteral("; false")) });
    run();
    ASSERT_EQ(model->buildState().which(), Case::failed);
    EXPECT_TRUE(model->createdPaths().contains(QUrl::fromLocalFile(linked)));
    EXPECT_EQ(model->linkedRepoFromEarlierAttempt(), QUrl::fromLocalFile(linked));

    BuildConfiguration configuration = model->configuration();
    configuration.overwriteApprovedPath = folder();
    model->setConfiguration(configuration);
    model->setSteps({ createStep() });
    run();
    EXPECT_EQ(model->buildState(), BuildState(Case::completed));
    EXPECT_FALSE(QFileInfo::exists(linked));
    EXPECT_EQ(model->linkedRepoFromEarlierAttempt(), std::nullopt);
    EXPECT_TRUE(transcript().contains(
        QStringLiteral("🗑️ Removed ") + linked + QStringLiteral(" from the earlier attempt")));
}

} // namespace
