/*
 * Starts, retries and cancels the build of a new project. startBuild and retryFromFailedStep both
 * finish by starting the elapsed timer, storing a fresh CreationJob and launching runBuild with
 * that job's stop token, from step 0 or from the step that stopped. cancelBuild signals the stored
 * job, waits for the process executor, then ends the terminal session and the timer before it sets
 * the cancelled state. stopOnDismiss takes that path while a build is running and otherwise just
 * ends the session.
 */
#include "services/creation/ProjectCreationViewModel.h"

#include "core/FireAndForget.h"
#include "core/Log.h"
#include "platform/UserDefaults.h"
#include "services/build/BuildSession.h"
#include "services/shell/ProcessExecutor.h"

#include <QDir>
#include <QFileInfo>

namespace tessary {

namespace {

const QString category = QStringLiteral("Project Creation");

QCoro::Task<void> cancelWithoutCleanUp(QPointer<ProjectCreationViewModel> model)
{
    if (model)
        co_await model->cancelBuild(false);
}

} // namespace

// Returns once the build is launched, not when it is done: runBuild carries on under
// fireAndForget.
QCoro::Task<void> ProjectCreationViewModel::startBuild()
{
    if (m_buildState.which() != BuildState::Case::reviewingSpecifications || !isConfigurationValid()
        || m_steps.isEmpty())
        co_return;
    Log::info(category, QStringLiteral("Starting build for project: ") + m_configuration.projectName);

    // Clears what an earlier run left behind. The created paths matter most, because
    // retryFromFailedStep deletes the project folder if it finds it in that list.
    setTerminalOutput(QString());
    setErrorMessage(std::nullopt);
    setCreatedPaths({});
    setElapsedTime(0);
    setCopyExpectedEntryCount(std::nullopt);
    setCurrentStepLiveLines(0);
    if (m_buildSession) {
        m_buildSession->end();
        setBuildSession(nullptr);
    }

    if (defaults().boolValue(QStringLiteral("useTerminalBuildRuntime"))) {
        auto session
            = std::make_shared<BuildSession>(m_configuration.targetDirectory.toLocalFile(), buildStepEnvironment());
        // A shell that fails to start does not stop the build: the session is ended and not
        // stored, so m_buildSession stays null.
        if (const auto started = session->start(); !started) {
            session->end();
            Log::warning(category,
                QStringLiteral("The terminal build shell failed to spawn (%1); the build falls back to the process "
                               "executor")
                    .arg(started.error().message()));
        } else {
            setBuildSession(session);
            Log::info(category, QStringLiteral("The build runs inside the terminal session"));
        }
    }

    startElapsedTimer();
    const CreationJob job = CreationJob::make();
    // Stored before runBuild starts, so that a cancel during the first step already has a job to
    // signal.
    setBuildTask(job);
    fireAndForget(runBuild(0, job.stopToken()));
}

QCoro::Task<void> ProjectCreationViewModel::retryFromFailedStep()
{
    const BuildState::Case which = m_buildState.which();
    if (which != BuildState::Case::failed && which != BuildState::Case::interrupted)
        co_return;
    const int step = m_buildState.step();
    if (m_buildSession && m_buildSession->isUserControlled())
        m_buildSession->setUserControlled(false);
    Log::info(category, QStringLiteral("Retrying build from step %1").arg(step + 1));

    // Only a project folder this build made goes: a folder that was there before the build (an
    // approved overwrite target, say) is never removed.
    const QString folder = m_configuration.projectFolderPath();
    const bool createdByBuild = m_createdPaths.contains(QUrl::fromLocalFile(folder));
    // Cleanup applies to a failure at index 0 alone. A build that stopped at index 3 keeps its
    // folder and reruns from index 3 on top of what the earlier steps made.
    if (step == 0 && m_source != ProjectSource::importFolder && createdByBuild && QFileInfo::exists(folder)) {
        appendOutput(QStringLiteral("🗑️ Cleaning up partial files from previous attempt...\n"));
        if (QDir(folder).removeRecursively()) {
            removeLinkedRepoFromEarlierAttempt();
            appendOutput(QStringLiteral("✓ Partial files removed\n\n"));
            Log::info(category, QStringLiteral("Cleaned up partial files at %1 before retry").arg(folder));
        } else {
            appendOutput(QStringLiteral("⚠️ Could not clean up partial files: %1\n")
                             .arg(tr("Some files in %1 could not be removed.").arg(folder)));
        }
    }

    // The index comes from the build state, so it is checked against the list before use. Earlier
    // steps keep their status and output.
    if (step >= 0 && step < m_steps.size()) {
        BuildStep retried = m_steps.at(step);
        retried.status = BuildStep::StepStatus::Case::pending;
        retried.output.clear();
        setStep(step, retried);
    }
    setErrorMessage(std::nullopt);
    startElapsedTimer();
    const CreationJob job = CreationJob::make();
    setBuildTask(job);
    fireAndForget(runBuild(step, job.stopToken()));
}

QCoro::Task<void> ProjectCreationViewModel::cancelBuild(bool cleanUp)
{
    if (m_buildState.which() != BuildState::Case::building)
        co_return;
    // Read before the wait below, since the state may have changed by the time it ends.
    const int step = m_buildState.currentStep();
    Log::warning(category, QStringLiteral("Cancelling build at step %1...").arg(step + 1));
    // The stop request goes out first, so the token is already set when the running process ends.
    if (m_buildTask)
        m_buildTask->cancel();
    QPointer<ProjectCreationViewModel> self(this);
    co_await m_processExecutor->cancel();
    if (!self)
        co_return;
    if (m_buildSession) {
        m_buildSession->end();
        setBuildSession(nullptr);
    }
    if (m_timerTask) {
        m_timerTask->cancel();
        setTimerTask(std::nullopt);
    }
    if (cleanUp) {
        // The state leaves building before the awaited removal, so a second cancelBuild in the
        // meantime returns at its first check.
        setBuildState(BuildState::cancelled(step, tr("User cancelled with cleanup")));
        co_await removeCreatedPaths();
        Log::warning(category, QStringLiteral("Build cancelled and cleaned up"));
    } else {
        setBuildState(BuildState::cancelled(step, tr("User cancelled")));
        Log::warning(category, QStringLiteral("Build cancelled"));
    }
}

void ProjectCreationViewModel::stopOnDismiss()
{
    if (m_buildState.which() == BuildState::Case::building) {
        // Dismissing keeps the files made so far. The weak pointer lets the model go before the
        // cancel has run.
        fireAndForget(cancelWithoutCleanUp(QPointer<ProjectCreationViewModel>(this)));
        return;
    }
    if (m_buildSession) {
        m_buildSession->end();
        setBuildSession(nullptr);
    }
}

} // namespace tessary
