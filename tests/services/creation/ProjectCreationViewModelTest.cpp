/*
 * Checks the view model's starting values, the notifications its setters send, its progress
 * figure, what startOver clears and how it is destroyed from another thread. notificationsOf runs
 * one write and counts the notifications for one field, so the result depends on what the model
 * already holds; some writes are there only to set that up. The setters tested here compare with
 * the stored value before they notify, except for four fields that notify on each write.
 */
#include "CreationTestSupport.h"
#include "TestSupport.h"

#include "models/Stack.h"
#include "services/creation/ProjectCreationViewModel.h"

#include <QDir>
#include <QThread>

#include <thread>

namespace tessary {
namespace {

using Field = ProjectCreationViewModel::Field;
using test::CreationFixture;

TEST_F(CreationFixture, StartsAtTheDocumentedValues)
{
    EXPECT_EQ(model->buildState(), BuildState(BuildState::Case::source));
    EXPECT_EQ(model->source(), ProjectSource::stack);
    EXPECT_EQ(model->startMode(), ProjectStartMode::stack);
    EXPECT_EQ(model->blankProjectType(), ProjectType::staticSite);
    EXPECT_EQ(model->sshCopyPort(), 22);
    EXPECT_FALSE(model->remoteLinkedFoldersLayout());
    EXPECT_TRUE(model->sshCopyExcludes().isEmpty());
    EXPECT_EQ(model->selectedRuntimeId(), QStringLiteral("herd"));
    EXPECT_EQ(model->sshCopyLinkedRepoDirectory(), QStringLiteral("~/Repos"));

    const BuildConfiguration &configuration = model->configuration();
    EXPECT_EQ(configuration.targetDirectory.toLocalFile(), QDir::homePath() + QStringLiteral("/Herd"));
    EXPECT_TRUE(configuration.gitSettings.initializeRepository);
    EXPECT_EQ(configuration.gitSettings.initialBranch, QStringLiteral("main"));
    ASSERT_TRUE(configuration.herdSettings);
    EXPECT_TRUE(configuration.herdSettings->linkToHerd && configuration.herdSettings->secureWithSSL);
    // These parts start without a value, which is how effectiveWordPressSettings can tell that it
    // still has to make up defaults.
    EXPECT_FALSE(configuration.wordpressSettings || configuration.symlinkSettings || configuration.phpVersion);
}

TEST_F(CreationFixture, TakesTheDefaultFoldersFromTheSettings)
{
    defaults->setString(QStringLiteral("defaultProjectPath"), QStringLiteral("/srv/sites"));
    defaults->setString(QStringLiteral("themeRepoDirectory"), QDir::homePath() + QStringLiteral("/Code/themes"));
    // The settings are read while a model is built, so this has to follow the two writes above.
    makeModel();
    EXPECT_EQ(model->configuration().targetDirectory.toLocalFile(), QStringLiteral("/srv/sites"));
    // A folder under the home directory is shown with a tilde, although the setting holds the full
    // path.
    EXPECT_EQ(model->sshCopyLinkedRepoDirectory(), QStringLiteral("~/Code/themes"));

    BuildConfiguration given;
    given.projectName = QStringLiteral("given");
    makeModel(given);
    // A configuration that is passed in is taken as it is; its target folder is not filled from
    // the settings.
    EXPECT_EQ(model->configuration(), given);
}

TEST_F(CreationFixture, AWriteOfTheSameValueNotifiesNobody)
{
    EXPECT_EQ(notificationsOf(Field::source, [&] { model->setSource(ProjectSource::stack); }), 0);
    EXPECT_EQ(notificationsOf(Field::source, [&] { model->setSource(ProjectSource::clone); }), 1);
    // The host starts out empty, so even this first write changes nothing.
    EXPECT_EQ(notificationsOf(Field::sshCopyHost, [&] { model->setSshCopyHost(QString()); }), 0);
    EXPECT_EQ(notificationsOf(Field::sshCopyHost, [&] { model->setSshCopyHost(QStringLiteral("a")); }), 1);
    EXPECT_EQ(notificationsOf(Field::sshCopyHost, [&] { model->setSshCopyHost(QStringLiteral("a")); }), 0);
}

TEST_F(CreationFixture, FourFieldsNotifyOnEveryWrite)
{
    // Even the model's own value, written back, notifies. A listener that writes one of these
    // fields in response to its notification would set off the next one and needs its own guard.
    EXPECT_EQ(notificationsOf(Field::configuration, [&] { model->setConfiguration(model->configuration()); }), 1);
    EXPECT_EQ(notificationsOf(Field::clonedRemoteDb, [&] { model->setClonedRemoteDb(std::nullopt); }), 1);
    EXPECT_EQ(notificationsOf(Field::sshCopyTestResult, [&] { model->setSshCopyTestResult(std::nullopt); }), 1);
    EXPECT_EQ(notificationsOf(Field::buildSession, [&] { model->setBuildSession(nullptr); }), 1);
}

TEST_F(CreationFixture, StoredObjectsCompareByIdentity)
{
    Stack::Definition definition;
    definition.name = QStringLiteral("Same");
    Stack first(definition);
    // Equal in content but at another address. The write of twin notifies, which shows that
    // pointers are compared and not definitions.
    Stack twin(definition);
    EXPECT_EQ(notificationsOf(Field::selectedStack, [&] { model->setSelectedStack(&first); }), 1);
    EXPECT_EQ(notificationsOf(Field::selectedStack, [&] { model->setSelectedStack(&first); }), 0);
    EXPECT_EQ(notificationsOf(Field::selectedStack, [&] { model->setSelectedStack(&twin); }), 1);
    EXPECT_EQ(notificationsOf(Field::selectedStack, [&] { model->setSelectedStack(nullptr); }), 1);
    // Setting the stack touches nothing else.
    EXPECT_EQ(notificationsOf(Field::services, [&] { model->setSelectedStack(&first); }), 0);
}

TEST_F(CreationFixture, BuildStateWithAnotherStepIndexIsAChange)
{
    model->setBuildState(BuildState::building(1, 4));
    EXPECT_EQ(notificationsOf(Field::buildState, [&] { model->setBuildState(BuildState::building(1, 4)); }), 0);
    // The case and the total are the same and only the index moves. Were the index left out of the
    // comparison, views would not hear that the build had reached the next step.
    EXPECT_EQ(notificationsOf(Field::buildState, [&] { model->setBuildState(BuildState::building(2, 4)); }), 1);
}

TEST_F(CreationFixture, AStepWhoseStatusChangedIsAChangeOfTheSteps)
{
    // A step's own equality looks only at its identifier; the list must see its status and output.
    BuildStep step(QStringLiteral("One"), QStringLiteral("icon"), QStringLiteral("d"), QStringLiteral("true"));
    model->setSteps({ step });
    // The model holds its own copy of the step, so this change is unknown to it until the next
    // write.
    step.status = BuildStep::StepStatus::Case::running;
    EXPECT_EQ(notificationsOf(Field::steps, [&] { model->setSteps({ step }); }), 1);
    step.output = QStringLiteral("out");
    EXPECT_EQ(notificationsOf(Field::steps, [&] { model->setStep(0, step); }), 1);
    EXPECT_EQ(notificationsOf(Field::steps, [&] { model->setStep(0, step); }), 0);
    // The list has one step, so index 3 is out of range; the write is ignored and nobody is
    // notified.
    EXPECT_EQ(notificationsOf(Field::steps, [&] { model->setStep(3, step); }), 0);
}

TEST_F(CreationFixture, ProgressFollowsTheBuildState)
{
    auto stepWithOutput = [](const QString &output, bool transfer = false) {
        BuildStep step(QStringLiteral("s"), QStringLiteral("i"), QStringLiteral("d"), QStringLiteral("true"));
        step.output = output;
        // Marks a copy step, whose share is counted in entries and not read from a percentage in
        // its output.
        step.toleratesPartialTransfer = transfer;
        return step;
    };
    struct Case
    {
        const char *what;
        BuildState state;
        QList<BuildStep> steps;
        std::optional<int> expected;
        int liveLines;
        double progress;
    };
    const QList<BuildStep> four { stepWithOutput({}), stepWithOutput({}), stepWithOutput({}), stepWithOutput({}) };
    QList<BuildStep> halfDone = four;
    // The percentage is not on the last line, so the output has to be searched further back.
    halfDone[2].output = QStringLiteral("Downloading 50%\nnearly");
    QList<BuildStep> copy = four;
    copy[1] = stepWithOutput({}, true);
    // The base is the step index divided by the number of steps, so failing at 3 of 4 gives 0.75.
    // A running step adds its own share: at index 2, 50% gives 2/4 + 0.5/4 = 0.625. A copy counts
    // lines against expected entries, so 500 of 1000 is half a step, while 1200 is held at 0.99 so
    // that a running step never looks finished. The index is not limited: 5 of 4 gives 1.25.
    const QList<Case> cases {
        { "a wizard step", BuildState::Case::configuring, four, std::nullopt, 0, 0 },
        { "completed", BuildState::Case::completed, four, std::nullopt, 0, 1 },
        { "failed at 3", BuildState::failed(3, QStringLiteral("x")), four, std::nullopt, 0, 0.75 },
        { "cancelled at 0", BuildState::cancelled(0, QStringLiteral("x")), four, std::nullopt, 0, 0 },
        { "building without a percentage", BuildState::building(2, 4), four, std::nullopt, 0, 0.5 },
        { "building at 50%", BuildState::building(2, 4), halfDone, std::nullopt, 0, 0.625 },
        { "copying half the entries", BuildState::building(1, 4), copy, 1000, 500, 0.25 + 0.5 / 4 },
        { "copying more than expected", BuildState::building(1, 4), copy, 1000, 1200, 0.25 + 0.99 / 4 },
        { "a step index past the list", BuildState::building(5, 4), four, std::nullopt, 0, 1.25 },
    };
    for (const Case &c : cases) {
        // All four inputs are written for each row, so nothing is left over from the row before.
        model->setSteps(c.steps);
        model->setBuildState(c.state);
        model->setCopyExpectedEntryCount(c.expected);
        model->setCurrentStepLiveLines(c.liveLines);
        EXPECT_DOUBLE_EQ(model->progress(), c.progress) << c.what;
    }
}

TEST_F(CreationFixture, StartOverKeepsTheInputAndTheStepsButNotTheirResults)
{
    BuildConfiguration configuration = configurationNamed(QStringLiteral("keep-me"));
    model->setConfiguration(configuration);
    BuildStep step(QStringLiteral("s"), QStringLiteral("i"), QStringLiteral("d"), QStringLiteral("echo hi"));
    // Each result gets a value that differs from a new step's, or the checks after startOver would
    // pass without any reset.
    step.status = BuildStep::StepStatus::failed(QStringLiteral("no"));
    step.output = QStringLiteral("boom");
    step.duration = 2;
    step.resultDetail = QStringLiteral("detail");
    model->setSteps({ step });
    model->setTerminalOutput(QStringLiteral("transcript"));
    model->setErrorMessage(QStringLiteral("failed"));
    model->setElapsedTime(12);
    model->setCreatedPaths({ QUrl::fromLocalFile(folder.filePath(QStringLiteral("keep-me"))) });
    model->setBuildState(BuildState::failed(0, QStringLiteral("failed")));

    model->startOver();

    EXPECT_EQ(model->buildState(), BuildState(BuildState::Case::source));
    EXPECT_EQ(model->configuration(), configuration);
    ASSERT_EQ(model->steps().size(), 1);
    const BuildStep &reset = model->steps().first();
    EXPECT_EQ(reset.command, QStringLiteral("echo hi"));
    EXPECT_EQ(reset.status, BuildStep::StepStatus(BuildStep::StepStatus::Case::pending));
    EXPECT_TRUE(reset.output.isEmpty());
    EXPECT_FALSE(reset.duration || reset.resultDetail || reset.completionWarning);
    EXPECT_TRUE(model->terminalOutput().isEmpty());
    EXPECT_FALSE(model->errorMessage());
    EXPECT_EQ(model->elapsedTime(), 0);
    // The folders made so far are still on disk, so their paths outlive the reset with the rest of
    // the input.
    EXPECT_EQ(model->createdPaths().size(), 1);
}

TEST_F(CreationFixture, TheLastReleaseOnAnotherThreadDestroysItOnItsOwnThread)
{
    // The object is held by a shared pointer, so that its last owner can be on a thread other than
    // the one it was created on.
    std::shared_ptr<ProjectCreationViewModel> shared = ProjectCreationViewModel::create();
    QThread *destroyedOn = nullptr;
    // There is no receiver object, so the lambda runs directly on the thread that emits destroyed,
    // which is the one running the destructor.
    QObject::connect(shared.get(), &QObject::destroyed, [&] { destroyedOn = QThread::currentThread(); });
    // Moving the pointer leaves shared empty. The new thread then has the only reference, and its
    // reset is the last release.
    std::thread releaser([moved = std::move(shared)]() mutable { moved.reset(); });
    releaser.join();
    // The release only asks for the destruction. This thread has handled no events since then, so
    // the object still exists.
    EXPECT_EQ(destroyedOn, nullptr);
    // Waiting lets this thread handle its events, and the pending destruction is carried out here.
    ASSERT_TRUE(test::waitUntil([&] { return destroyedOn != nullptr; }));
    EXPECT_EQ(destroyedOn, QThread::currentThread());
}

} // namespace
} // namespace tessary
