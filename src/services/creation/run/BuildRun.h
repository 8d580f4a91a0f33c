#pragma once

#include "core/ProcessExecutorError.h"
#include "models/BuildStep.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

namespace tessary {

class BuildGitHistory;
class GitCommandRunner;
class ProjectCreationViewModel;

// One attempt of a project build, from a start step to its end: the folder check, the steps one after
// another in the terminal session, the executor or the database copy, each judged, then the
// post-build work and the outcome. It works only through the view model's state, which the build
// screens observe. GUI thread only.
//
// The view model may go away while the run waits (its owner let go of a cancelled build); after every
// wait the run checks that it is still there and otherwise ends without touching anything.
class BuildRun
{
public:
    BuildRun(ProjectCreationViewModel &model, int fromStep, std::stop_token cancellation);
    ~BuildRun();
    BuildRun(const BuildRun &) = delete;
    BuildRun &operator=(const BuildRun &) = delete;

    // The whole attempt; returns once the build has completed, failed, been interrupted or cancelled.
    QCoro::Task<void> run();

    // Step bookkeeping, also used by the other parts of the build that report on a step.
    static void setStepStatus(ProjectCreationViewModel &model, qsizetype index, const BuildStep::StepStatus &status);
    // Completed, with its duration and, when its output holds rsync statistics, their summary.
    static void completeStep(ProjectCreationViewModel &model, qsizetype index, double seconds);
    // Stops the clock, marks the step failed and ends the build as interrupted (the terminal session's
    // shell is still there to take over) or failed.
    static void failStep(ProjectCreationViewModel &model, int index, const QString &message);
    // Runs the step's command through the view model's executor, streaming what it prints into the
    // transcript and the step; the exit code, or how the run ended early.
    static QCoro::Task<std::expected<qint32, ProcessExecutorError>> runStepWithExecutor(
        QPointer<ProjectCreationViewModel> model, BuildStep step);
    // The database step of a server copy: copies the server's database into a local one and records
    // what it found on the step and the view model; its exit code is judged like a command's.
    static QCoro::Task<qint32> runDatabaseCloneStep(QPointer<ProjectCreationViewModel> model, int index);
    static void stopElapsedTimer(ProjectCreationViewModel &model);

private:
    enum class StepOutcome { next, leave };

    QCoro::Task<bool> prepare();
    QCoro::Task<void> countRemoteEntries();
    QCoro::Task<bool> checkExistingFolder();
    QCoro::Task<StepOutcome> runStep(int index, int count);
    QCoro::Task<StepOutcome> succeed(int index, int count, const BuildStep &step, const QElapsedTimer &clock);
    QCoro::Task<void> finish();
    void failEarly(const QString &message);
    // Books what the step added to a project folder that was there before the build.
    void recordEntriesAddedToExistingFolder();
    void endSession();
    bool shouldInitializeGit() const;
    BuildGitHistory &history();
    bool alive() const { return !m_model.isNull(); }
    bool cancelled() const { return m_cancellation.stop_requested(); }

    QPointer<ProjectCreationViewModel> m_model;
    const int m_fromStep;
    const std::stop_token m_cancellation;
    const QString m_projectFolder;
    // The build's git commands; a cancel stops the one running (a slow push, say).
    std::unique_ptr<GitCommandRunner> m_git;
    std::optional<std::stop_callback<std::function<void()>>> m_stopGit;
    std::unique_ptr<BuildGitHistory> m_history;
};

} // namespace tessary
