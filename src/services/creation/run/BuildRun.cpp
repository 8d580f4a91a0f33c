/*
 * Carries a build from the requested step to its final state: it readies the target folder, runs
 * the steps in order, judges their exit codes, keeps the git history and closes the build.
 * Progress, output and state live in the view model, which can go away while a coroutine is
 * suspended, so alive() is asked after an await before the model is used again. A step runs in the
 * terminal session if there is one, otherwise through the process executor, and both feed the same
 * output and judgement. Paths the build makes are gathered in createdPaths, which a later attempt
 * reads to tell its own leftovers from the user's files.
 */
#include "services/creation/run/BuildRun.h"

#include "core/FireAndForget.h"
#include "core/Log.h"
#include "core/StripAnsi.h"
#include "services/build/BuildSession.h"
#include "services/build/LocalDatabaseLogin.h"
#include "services/creation/ProjectCreationViewModel.h"
#include "services/creation/history/BuildGitHistory.h"
#include "services/creation/history/GitCommandRunner.h"
#include "services/creation/history/GithubService.h"
#include "services/creation/history/RuntimeVersionPinning.h"
#include "services/creation/run/BuildFolder.h"
#include "services/creation/run/BuildRunState.h"
#include "services/creation/run/DraftProgress.h"
#include "services/creation/run/RsyncTransferSummary.h"
#include "services/creation/run/StepJudgement.h"
#include "services/creation/servercopy/ServerDatabaseCopy.h"
#include "services/lifecycle/RunningOperations.h"
#include "services/runtime/RuntimeProviderRegistry.h"
#include "services/shell/ProcessExecutor.h"
#include "services/sync/FileSyncService.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace tessary {

namespace {

const QString category = QStringLiteral("Project Creation");

// Texts are looked up in the view model's translation context; a translation filed under another
// context would not be found.
QString tr(const char *text)
{
    return QCoreApplication::translate("ProjectCreationViewModel", text);
}

QString seconds(double value)
{
    return QString::asprintf("%.1f", value);
}

// A value of blanks only counts as absent, so "  " gives no value while " a " gives "a".
std::optional<QString> trimmedOrNone(const QString &value)
{
    const QString trimmed = value.trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
}

// The terminal session's result in the numbers the judgement reads: a shell that ended, was ended or
// was not there is negative whatever code it reported; a stall is the silence code.
qint32 judgedExitCode(const BuildSession::StepRunResult &result)
{
    using Outcome = BuildSession::StepRunResult::Outcome;
    // With no default label, a compiler that checks enum switches can point out an outcome left
    // unhandled; one that slips through ends as -1.
    switch (result.outcome) {
    case Outcome::finished:
        return result.exitCode;
    case Outcome::stalled:
        return ProcessExecutor::idleExitCode;
    case Outcome::shellEnded:
    case Outcome::sessionEnded:
    case Outcome::notRun:
        break;
    }
    return -1;
}

} // namespace

BuildRun::BuildRun(ProjectCreationViewModel &model, int fromStep, std::stop_token cancellation)
    : m_model(&model)
    , m_fromStep(fromStep)
    , m_cancellation(std::move(cancellation))
    , m_projectFolder(model.configuration().projectFolderPath())
    , m_git(std::make_unique<GitCommandRunner>())
{
    // The stop handler holds the raw runner and not this object, so m_git has to outlive
    // m_stopGit. It is tied to the member token because the parameter was already moved from.
    GitCommandRunner *git = m_git.get();
    m_stopGit.emplace(m_cancellation, std::function<void()>([git] { fireAndForget(git->cancel()); }));
}

// Defined here, where the includes make GitCommandRunner and BuildGitHistory complete types, which
// their unique_ptr members need for deletion.
BuildRun::~BuildRun() = default;

// Asked anew at each use, so the answer follows the model's settings at that moment and is not
// fixed when the run starts.
bool BuildRun::shouldInitializeGit() const
{
    const ProjectCreationViewModel &model = *m_model;
    return BuildGitHistory::shouldInitializeGit(model.source(), model.configuration().gitSettings.initializeRepository,
        model.sshCopyInitGitRepo(), model.keepsLinkedRepo());
}

// Built on first use and then kept for the run. Its inputs are a snapshot: configuration, stack
// and step count as they are at that first call, and later changes in the model do not reach it.
// After a retry from a later step the first caller is the commit of that step, not the
// initialization.
BuildGitHistory &BuildRun::history()
{
    if (!m_history) {
        ProjectCreationViewModel &model = *m_model;
        BuildGitHistory::Inputs inputs;
        inputs.configuration = model.configuration();
        if (const Stack *stack = model.selectedStack()) {
            inputs.stackId = stack->id();
            inputs.stackName = stack->name();
        }
        inputs.totalSteps = int(model.steps().size());
        // The sink may be called after the model is gone; the guarded pointer then drops the text.
        const QPointer<ProjectCreationViewModel> guarded = m_model;
        OutputSink sink = [guarded](const QString &text) {
            if (guarded)
                guarded->appendOutput(text);
        };
        m_history
            = std::make_unique<BuildGitHistory>(std::move(inputs), std::move(sink), *m_git, GithubService::shared());
    }
    return *m_history;
}

// With five steps and a start at 2, the loop runs indexes 2, 3 and 4. A step that answers "leave"
// stops the loop without finish(), because the failure or the cancellation behind it has already
// settled the state. The outcome is announced on each path where the model is still there,
// including a failed preparation.
QCoro::Task<void> BuildRun::run()
{
    RunningOperations::Scope operation(
        RunningOperations::shared(), tr("Building %1").arg(m_model->configuration().projectName));
    if (co_await prepare()) {
        const int count = int(m_model->steps().size());
        bool finished = true;
        for (int index = m_fromStep; index < count; ++index) {
            if (cancelled()) {
                finished = false;
                break;
            }
            m_model->setBuildState(BuildState::building(index, count));
            setStepStatus(*m_model, index, BuildStep::StepStatus::Case::running);
            const StepOutcome outcome = co_await runStep(index, count);
            if (!alive())
                co_return;
            if (outcome == StepOutcome::leave) {
                finished = false;
                break;
            }
        }
        // The loop looks for a cancel only before a step, so one that arrives during the last step
        // is caught here.
        if (finished && !cancelled())
            co_await finish();
    }
    if (!alive())
        co_return;
    // Ended by hand so that the operation is over before the outcome is announced, not when the
    // scope closes.
    operation.end();
    m_model->notifyBuildOutcome();
}

// False means the run must not go on: either the model is gone or checkExistingFolder() has
// already set the failed state.
QCoro::Task<bool> BuildRun::prepare()
{
    // A retry from a later step counts nothing and leaves the folder alone.
    if (m_fromStep != 0)
        co_return true;
    // A count from an earlier attempt is reused; only a missing one is fetched.
    if (m_model->source() == ProjectSource::copyFromServer && !m_model->copyExpectedEntryCount()) {
        co_await countRemoteEntries();
        if (!alive())
            co_return false;
    }
    // An import works on a folder that is already the user's, so it must not reach the check
    // below, which can delete the folder or refuse it for having content.
    if (m_model->source() == ProjectSource::importFolder)
        co_return true;
    const bool usable = co_await checkExistingFolder();
    if (!alive() || !usable)
        co_return false;
    // A folder that is there now and that this build did not make was the user's before the build.
    const bool existing = BuildFolder::exists(m_projectFolder)
        && !m_model->createdPaths().contains(QUrl::fromLocalFile(m_projectFolder));
    // The value is written in both cases, so a folder noted by an earlier attempt is cleared.
    // runStep() reads it to avoid listing the user's own folder among the created paths.
    BuildRunState::of(*m_model).setExistingFolder(existing ? std::optional<QString>(m_projectFolder) : std::nullopt);
    co_return true;
}

QCoro::Task<void> BuildRun::countRemoteEntries()
{
    ProjectCreationViewModel &model = *m_model;
    model.appendOutput(QStringLiteral("🔍 Counting remote entries for copy progress…\n"));
    QElapsedTimer clock;
    clock.start();
    const QString host = model.sshCopyHost().trimmed();
    const QString user = model.sshCopyUser().trimmed();
    const int port = model.sshCopyPort();
    // The password is not trimmed, unlike the other fields, since blanks may belong to it.
    const std::optional<QString> password
        = model.sshCopyPassword().isEmpty() ? std::nullopt : std::optional<QString>(model.sshCopyPassword());
    const std::optional<QString> keyPath = trimmedOrNone(model.sshCopyKeyPath());
    const std::optional<QString> jumpHosts = trimmedOrNone(model.sshCopyJumpHost());
    const QString remotePath = model.sshCopyRemotePath().trimmed();
    const QStringList excludes = model.copyExcludeList();
    const std::optional<int> count = co_await model.fileSyncService().countRemoteEntries(
        host, user, port, password, keyPath, jumpHosts, remotePath, excludes, 45);
    if (!alive())
        co_return;
    // A failed count is stored as no value, so the next attempt from the first step asks the
    // server again. The build goes on either way; only the progress display depends on the number.
    m_model->setCopyExpectedEntryCount(count);
    const QString spent = seconds(double(clock.elapsed()) / 1000.0);
    const QString message = count
        ? QStringLiteral("Remote tree has %1 entries (counted in %2s) — copy progress will track against it")
              .arg(*count)
              .arg(spent)
        : QStringLiteral("Remote entry count unavailable after %1s — copy progress stays step-granular").arg(spent);
    m_model->appendOutput(QStringLiteral("  ") + message + u'\n');
    if (count)
        Log::info(category, message);
    else
        Log::warning(category, message);
}

// True means the target can be built into. With overwriting approved the whole folder goes,
// whatever it holds. Without approval only paths recorded by an earlier attempt are removed, and
// what then remains decides whether the build may start.
QCoro::Task<bool> BuildRun::checkExistingFolder()
{
    if (!BuildFolder::exists(m_projectFolder))
        co_return true;
    const QString folderName = QFileInfo(m_projectFolder).fileName();
    if (m_model->configuration().isOverwriteApproved()) {
        m_model->appendOutput(QStringLiteral("🗑️ Removing existing folder: %1...\n").arg(folderName));
        const auto removed = co_await BuildFolder::removeTreeInBackground(m_projectFolder);
        if (!alive())
            co_return false;
        if (!removed) {
            failEarly(tr("Failed to remove existing folder: %1").arg(removed.error()));
            co_return false;
        }
        m_model->removeLinkedRepoFromEarlierAttempt();
        m_model->appendOutput(QStringLiteral("✓ Existing folder removed\n\n"));
        Log::info(category, QStringLiteral("Removed existing folder: %1").arg(m_projectFolder));
        co_return true;
    }
    // What an earlier attempt of this build put into a folder that was there before is this build's to
    // take out again; everything else in it stays the user's.
    const QString inside = m_projectFolder + u'/';
    for (const QUrl &created : m_model->createdPaths()) {
        const QString path = created.toLocalFile();
        if (!path.startsWith(inside) || !BuildFolder::exists(path))
            continue;
        const auto removed = co_await BuildFolder::removeTreeInBackground(path);
        if (!alive())
            co_return false;
        // A failed removal is not reported here. If what stays behind counts as content, the check
        // after the loop stops the build.
        if (removed)
            m_model->appendOutput(QStringLiteral("🗑️ Removed: %1\n").arg(QFileInfo(path).fileName()));
    }
    if (BuildFolder::hasContent(m_projectFolder)) {
        failEarly(tr("The folder '%1' already exists and is not empty. Go back to Configure and continue to confirm "
                     "overwriting it, or choose a different project name.")
                      .arg(folderName));
        co_return false;
    }
    co_return true;
}

// Compares with the mark set by beginStep(), so it must run after that call and before the next
// step begins. Paths already listed are passed over, which keeps a repeated step from adding them
// twice.
void BuildRun::recordEntriesAddedToExistingFolder()
{
    const QStringList added = BuildRunState::of(*m_model).entriesAddedSinceStepBegan();
    if (added.isEmpty())
        return;
    QList<QUrl> created = m_model->createdPaths();
    for (const QString &path : added)
        if (const QUrl url = QUrl::fromLocalFile(path); !created.contains(url))
            created.append(url);
    m_model->setCreatedPaths(created);
}

// For failures before a step has started: no step status is touched and index 0 stands for the
// build as a whole. The session is ended in any case, while failStep() keeps one whose shell is
// still alive.
void BuildRun::failEarly(const QString &message)
{
    m_model->appendOutput(QStringLiteral("❌ ") + message + u'\n');
    stopElapsedTimer(*m_model);
    endSession();
    m_model->setBuildState(BuildState::failed(0, message));
    Log::error(category, message);
}

// The local pointer keeps the session alive through end() even though the model lets go of it
// afterwards. Calling this without a session does nothing, so the closing paths need not ask
// first.
void BuildRun::endSession()
{
    if (const std::shared_ptr<BuildSession> session = m_model->buildSession()) {
        session->end();
        m_model->setBuildSession(nullptr);
    }
}

// Clearing the task after the cancel makes a second call harmless, which matters because several
// ending paths call this.
void BuildRun::stopElapsedTimer(ProjectCreationViewModel &model)
{
    if (const std::optional<CreationJob> timer = model.timerTask()) {
        timer->cancel();
        model.setTimerTask(std::nullopt);
    }
}

// Runs one step and turns its result into "next" or "leave". Before "leave" is returned, the
// failure has been recorded in the model, a cancellation has taken over or the model is gone, so
// run() has nothing to add.
QCoro::Task<BuildRun::StepOutcome> BuildRun::runStep(int index, int count)
{
    ProjectCreationViewModel &model = *m_model;
    if (model.currentStepLiveLines() != 0)
        model.setCurrentStepLiveLines(0);
    // A copy, because the model's step changes while output arrives. Name, command and flags come
    // from here; the collected output has to be read back from the model.
    const BuildStep step = model.steps().at(index);
    QElapsedTimer clock;
    clock.start();
    model.appendOutput(QStringLiteral("\n▶ Step %1/%2: %3\n").arg(index + 1).arg(count).arg(step.name));
    model.appendOutput(QStringLiteral("  Command: %1\n\n").arg(step.command));
    Log::info(category, QStringLiteral("Step %1/%2 started: %3").arg(index + 1).arg(count).arg(step.name));

    const QUrl projectFolder = QUrl::fromLocalFile(m_projectFolder);
    // The project folder is listed before the first step runs, so that a step which fails halfway
    // still leaves it known as this build's. An imported folder, or one that was there before, is
    // not listed.
    if (index == 0 && model.source() != ProjectSource::importFolder && !model.createdPaths().contains(projectFolder)
        && !BuildRunState::of(model).isExistingFolder(m_projectFolder)) {
        QList<QUrl> created = model.createdPaths();
        created.append(projectFolder);
        model.setCreatedPaths(created);
    }

    // The mark has to be set before the command starts; otherwise entries the command makes would
    // look as if they had been there already.
    BuildRunState::of(model).beginStep();

    const QString linkedPath = model.linkedRepoPath();
    const QUrl linkedFolder = QUrl::fromLocalFile(linkedPath);
    // Whether the linked folder is this build's can only be told by looking before and after the
    // step: absent now and present later means the step made it.
    const bool watchLinkedFolder = model.source() == ProjectSource::copyFromServer && model.keepsLinkedRepo()
        && !model.createdPaths().contains(linkedFolder) && !BuildFolder::exists(linkedPath);

    // Noted before the step runs, since the judgement afterwards needs to know how the build was
    // being run.
    const bool inSession = bool(model.buildSession());
    qint32 exitCode = 0;
    // A database clone does not go to the shell even when a session is open; it is carried out by
    // ServerDatabaseCopy and gives back an exit code like the others.
    if (step.kind == BuildStep::Kind::databaseClone) {
        exitCode = co_await runDatabaseCloneStep(m_model, index);
        if (!alive())
            co_return StepOutcome::leave;
    } else if (const std::shared_ptr<BuildSession> session = model.buildSession()) {
        const BuildSession::StepRunResult result = co_await session->runStep(step);
        if (!alive())
            co_return StepOutcome::leave;
        m_model->appendOutput(result.output);
        m_model->appendStepOutput(result.output);
        exitCode = judgedExitCode(result);
    } else {
        const auto result = co_await runStepWithExecutor(m_model, step);
        if (!alive())
            co_return StepOutcome::leave;
        if (!result) {
            // A cancelled stream is not shown as a failed step; any other error has no exit code
            // to judge, so its message becomes the failure.
            if (result.error().kind() != ProcessExecutorError::Case::cancelled)
                failStep(*m_model, index, result.error().message());
            co_return StepOutcome::leave;
        }
        exitCode = *result;
    }

    // Done before the exit code is looked at, so that what a failed or cancelled step left behind
    // is recorded as well.
    recordEntriesAddedToExistingFolder();
    if (watchLinkedFolder && BuildFolder::exists(linkedPath)) {
        QList<QUrl> created = m_model->createdPaths();
        created.append(linkedFolder);
        m_model->setCreatedPaths(created);
        m_model->setLinkedRepoFromEarlierAttempt(linkedFolder);
    }
    // The cancellation ended the step; the cancelled state it set stays.
    if (exitCode != 0 && cancelled())
        co_return StepOutcome::leave;

    // Both the session and the executor path collected their text in the model's step through
    // appendStepOutput(), so one read serves either.
    const QString output = m_model->steps().at(index).output;
    // The exit code alone does not decide: a step that tolerates partial transfers can end
    // non-zero and still go on, depending on its output.
    const StepJudgement judgement = StepJudgement::judge(exitCode, step.toleratesPartialTransfer, output, inSession);
    switch (judgement.verdict) {
    case StepJudgement::Verdict::succeeded:
        break;
    case StepJudgement::Verdict::toleratedPartialTransfer:
        m_model->appendOutput(QStringLiteral("⚠️ Transfer completed with some skipped files — continuing.\n"));
        Log::warning(category,
            QStringLiteral("Partial-transfer tolerance applied on '%1' (exit %2 with stats footer)")
                .arg(step.name)
                .arg(exitCode));
        break;
    case StepJudgement::Verdict::failed:
        // A failed optional step lets the build continue but does not pass through succeed(), so
        // it gets no commit and no progress record.
        if (!step.isOptional) {
            failStep(*m_model, index, judgement.failureMessage);
            co_return StepOutcome::leave;
        }
        // Taken afresh from the model; writing back the copy from the start of the step would wipe
        // the output collected since.
        BuildStep skipped = m_model->steps().at(index);
        skipped.resultDetail = judgement.failureMessage;
        skipped.status = BuildStep::StepStatus::Case::skipped;
        m_model->setStep(index, skipped);
        m_model->appendOutput(QStringLiteral("⏭ Skipped optional step (failed: %1)\n").arg(judgement.failureMessage));
        m_model->appendOutput(QStringLiteral(
            "  Tip: Click 'Open in Terminal' after the build finishes to run this command manually.\n\n"));
        Log::warning(
            category, QStringLiteral("Skipped optional step '%1': %2").arg(step.name, judgement.failureMessage));
        co_return StepOutcome::next;
    }
    co_return co_await succeed(index, count, step, clock);
}

QCoro::Task<BuildRun::StepOutcome> BuildRun::succeed(
    int index, int count, const BuildStep &step, const QElapsedTimer &clock)
{
    // The clock started before the command, so the time covers running and judging but not the git
    // work below. For example, 1,540,000,000 ns gives 1.54, shown as "1.5".
    const double duration = double(clock.nsecsElapsed()) / 1e9;
    completeStep(*m_model, index, duration);
    Log::info(category,
        QStringLiteral("Step %1/%2 completed in %3s: %4").arg(index + 1).arg(count).arg(seconds(duration), step.name));
    m_model->appendOutput(QStringLiteral("✓ Completed in %1s\n").arg(seconds(duration)));
    // The repository has to exist before the commit further down, so the first step is followed by
    // the initialization and then by its own commit. A retry from a later step never has index 0
    // and skips this.
    if (index == 0 && shouldInitializeGit()) {
        const BuildGitHistory::Initialization initialization = co_await history().initializeGitRepository();
        if (!alive())
            co_return StepOutcome::leave;
        // The created folder is recorded before the failure is examined, so it is known even if
        // the initialization broke off after making it.
        if (initialization.createdFolder) {
            const QUrl created = QUrl::fromLocalFile(*initialization.createdFolder);
            if (!m_model->createdPaths().contains(created)) {
                QList<QUrl> paths = m_model->createdPaths();
                paths.append(created);
                m_model->setCreatedPaths(paths);
            }
        }
        // The step itself already counts as completed; it is the build that fails, at index 0. The
        // session is ended here and not kept for a retry.
        if (initialization.failureMessage) {
            stopElapsedTimer(*m_model);
            endSession();
            m_model->setBuildState(BuildState::failed(0, *initialization.failureMessage));
            Log::error(category, *initialization.failureMessage);
            co_return StepOutcome::leave;
        }
    }
    if (shouldInitializeGit()) {
        co_await history().commitBuildStep(index, step.name);
        if (!alive())
            co_return StepOutcome::leave;
    }
    // Comes last, so progress is recorded only after the initialization and the commit call are
    // behind the step.
    DraftProgress::record(*m_model, index);
    co_return StepOutcome::next;
}

// The timer stops first, so the closing work is not counted in the elapsed time. Each await is
// followed by a look at the cancellation, because a cancel sets its own state and "completed" must
// not replace it.
QCoro::Task<void> BuildRun::finish()
{
    stopElapsedTimer(*m_model);
    if (m_model->usesValetHost()) {
        const ProjectCreationViewModel &model = *m_model;
        const QPointer<ProjectCreationViewModel> guarded = m_model;
        OutputSink sink = [guarded](const QString &text) {
            if (guarded)
                guarded->appendOutput(text);
        };
        co_await pinRuntimeVersions(model.configuration().projectName, model.configuration().phpVersion,
            model.selectedRuntimeId(), model.services(), RuntimeProviderRegistry::shared(), std::move(sink));
        if (!alive() || cancelled())
            co_return;
    }
    if (shouldInitializeGit()) {
        co_await history().finishGitHistory();
        if (!alive() || cancelled())
            co_return;
    }
    DraftProgress::finalize(*m_model);
    // A cancel during the closing work has the last word: it may already have removed the folder.
    if (cancelled())
        co_return;
    endSession();
    m_model->setBuildState(BuildState::Case::completed);
    Log::success(
        category, QStringLiteral("Build completed successfully for %1").arg(m_model->configuration().projectName));
    m_model->appendOutput(QStringLiteral("\n🎉 Build completed successfully!\n"));
}

// Steps are handed out as values, so a change means copy, edit and write back. No await may come
// between reading and writing, or output added meanwhile would be lost. An index outside the list
// is ignored: with five steps, 0 to 4 are accepted.
void BuildRun::setStepStatus(ProjectCreationViewModel &model, qsizetype index, const BuildStep::StepStatus &status)
{
    if (index < 0 || index >= model.steps().size())
        return;
    BuildStep step = model.steps().at(index);
    step.status = status;
    model.setStep(index, step);
}

void BuildRun::completeStep(ProjectCreationViewModel &model, qsizetype index, double seconds)
{
    if (index < 0 || index >= model.steps().size())
        return;
    BuildStep step = model.steps().at(index);
    step.status = BuildStep::StepStatus::Case::completed;
    step.duration = seconds;
    // The detail is replaced only when the output yields a transfer summary, so a detail set
    // earlier, such as the one from a database clone, survives.
    if (const std::optional<QString> summary = rsyncTransferSummary(step.output))
        step.resultDetail = summary;
    model.setStep(index, step);
}

// Whether the shell still lives decides the final state. If it does, the build is "interrupted"
// and the session stays in the model; if it does not, or there was no session, the build is
// "failed" and a dead session is dropped.
void BuildRun::failStep(ProjectCreationViewModel &model, int index, const QString &message)
{
    stopElapsedTimer(model);
    // The status goes to the step and the message to the model before the build state changes, so
    // whoever reacts to the new state finds both in place.
    setStepStatus(model, index, BuildStep::StepStatus::failed(message));
    model.setErrorMessage(message);
    model.appendOutput(QStringLiteral("\n❌ Step failed: ") + message + u'\n');
    const std::shared_ptr<BuildSession> session = model.buildSession();
    if (session && session->isShellAlive()) {
        model.setBuildState(BuildState::interrupted(index, message));
        Log::warning(category, QStringLiteral("Build interrupted at step %1: %2").arg(index + 1).arg(message));
        return;
    }
    if (session) {
        session->end();
        model.setBuildSession(nullptr);
    }
    model.setBuildState(BuildState::failed(index, message));
    Log::error(category, QStringLiteral("Build failed at step %1: %2").arg(index + 1).arg(message));
}

// The caller must pass a live model, as it is read at once. The connection details are copied into
// the input before the await, so edits made during the copy do not affect it. If the model goes
// away meanwhile the result is -1, which the caller discards after its own alive() check.
QCoro::Task<qint32> BuildRun::runDatabaseCloneStep(QPointer<ProjectCreationViewModel> model, int index)
{
    ServerDatabaseCopy::Input input;
    input.projectFolder = model->configuration().projectFolderPath();
    input.projectName = model->configuration().projectName;
    input.herdSettings = model->configuration().herdSettings;
    input.sshHost = model->sshCopyHost();
    input.sshUser = model->sshCopyUser();
    input.sshPort = model->sshCopyPort();
    input.sshPassword = model->sshCopyPassword();
    input.sshKeyPath = model->sshCopyKeyPath();
    input.sshJumpHost = model->sshCopyJumpHost();
    input.sshRemotePath = model->sshCopyRemotePath();
    input.siteUrl = model->sshCopySiteUrl();
    input.localLogin = LocalDatabaseLogin::shared().login();
    ServerDatabaseCopy::Output output;
    output.appendOutput = [model](const QString &text) {
        if (model)
            model->appendOutput(text);
    };
    output.appendStepOutput = [model](const QString &text) {
        if (model)
            model->appendStepOutput(text);
    };
    // The notice that must not go unseen: the activity log keeps errors until the user has read them.
    output.showErrorNotice = [](const QString &title, const QString &message) {
        Log::error(category, title + QStringLiteral(": ") + message);
    };
    ServerDatabaseCopy copy(model->fileSyncService());
    const ServerDatabaseCopy::Outcome outcome = co_await copy.run(std::move(input), std::move(output));
    if (!model)
        co_return -1;
    // The step is read again after the await because output was added to it meanwhile. Only
    // details the outcome carries are written, so the others keep their values.
    if (index < model->steps().size()) {
        BuildStep step = model->steps().at(index);
        if (outcome.completionWarning)
            step.completionWarning = outcome.completionWarning;
        if (outcome.resultDetail)
            step.resultDetail = outcome.resultDetail;
        model->setStep(index, step);
    }
    // Remembered whatever the exit code is, as long as the outcome names a cloned database.
    if (const auto &cloned = outcome.clonedRemoteDb)
        model->setClonedRemoteDb(ProjectCreationViewModel::ClonedRemoteDatabase {
            cloned->name, cloned->host, cloned->user, cloned->password });
    co_return outcome.exitCode;
}

// Reads the process's events until the stream ends and returns its exit code. Model and step are
// taken by value, so the coroutine owns what it needs across its awaits.
QCoro::Task<std::expected<qint32, ProcessExecutorError>> BuildRun::runStepWithExecutor(
    QPointer<ProjectCreationViewModel> model, BuildStep step)
{
    const EnvironmentMap environment = model->buildStepEnvironment();
    ProcessOutputStream stream = model->processExecutor().execute(step.command, step.workingDirectory, environment);
    // Each stream strips with its own state, so an escape sequence cut between two reads is still
    // recognised and removed whole.
    AnsiStripper standardOutput;
    AnsiStripper standardError;
    qint32 exitCode = 0;
    // The exit code event does not end the loop; the stream does, so output that arrives after the
    // code is still shown.
    while (const std::optional<ProcessOutput> event = co_await stream.next()) {
        // A vanished model is reported as a cancellation, which ends the step without a failure
        // message.
        if (!model)
            co_return std::unexpected(ProcessExecutorError::cancelled());
        if (event->kind == ProcessOutput::Kind::exitCode) {
            exitCode = event->code;
            continue;
        }
        AnsiStripper &stripper = event->kind == ProcessOutput::Kind::standardOutput ? standardOutput : standardError;
        const QString text = stripper.strip(event->text);
        model->appendOutput(text);
        model->appendStepOutput(text);
    }
    if (!model)
        co_return std::unexpected(ProcessExecutorError::cancelled());
    // A stripper can hold back the start of an unfinished escape sequence; finish() hands over
    // what is left, so the end of the output is not lost.
    for (AnsiStripper *stripper : { &standardOutput, &standardError }) {
        if (const QString rest = stripper->finish(); !rest.isEmpty()) {
            model->appendOutput(rest);
            model->appendStepOutput(rest);
        }
    }
    // Asked only after the stream is drained, so the text before the error is already in the log.
    // An error outranks an exit code received earlier.
    if (const std::optional<ProcessExecutorError> error = stream.error())
        co_return std::unexpected(*error);
    co_return exitCode;
}

} // namespace tessary
