// The build body of the creation view model: the run itself, its clock, its transcript and step output,
// its clean-up and its outcome notice.

#include "services/creation/ProjectCreationViewModel.h"

#include "core/FireAndForget.h"
#include "core/Log.h"
#include "core/UuidText.h"
#include "services/activity/SystemNotifier.h"
#include "services/creation/run/BuildFolder.h"
#include "services/creation/run/BuildRun.h"
#include "services/creation/run/BuildRunState.h"

#include <QFileInfo>
#include <QTimer>
#include <QUuid>

#include <qcoro/qcorotimer.h>

#include <algorithm>
#include <chrono>

namespace tessary {

namespace {

const QString category = QStringLiteral("Project Creation");

// A step's own output is kept to its newest part, like the transcript, so a step that prints without
// end cannot take all memory; its reason for failing and rsync's statistics are at its end.
constexpr qsizetype stepOutputLimit = 1024 * 1024;
constexpr qsizetype stepOutputKept = 256 * 1024;

void keepNewestOutput(QString &output)
{
    if (output.size() <= stepOutputLimit)
        return;
    qsizetype start = output.size() - stepOutputKept;
    // Begin at a line where one is near; never between the halves of a surrogate pair.
    const qsizetype lineStart = output.indexOf(u'\n', start);
    if (lineStart != -1 && lineStart - start < 4096)
        start = lineStart + 1;
    else if (output.at(start).isLowSurrogate())
        ++start;
    output.remove(0, start);
    output.prepend(BuildOutputLog::truncationMarker);
}

QCoro::Task<void> tickElapsedTime(QPointer<ProjectCreationViewModel> model, CreationJob job)
{
    using namespace std::chrono_literals;
    while (!job.isCancelled()) {
        QTimer timer;
        timer.setTimerType(Qt::PreciseTimer);
        timer.setSingleShot(true);
        timer.start(1s);
        co_await timer;
        if (!model)
            co_return;
        if (const std::optional<QDateTime> start = model->buildStartTime())
            model->setElapsedTime(double(start->msecsTo(QDateTime::currentDateTime())) / 1000.0);
    }
}

} // namespace

QCoro::Task<void> ProjectCreationViewModel::runBuild(int fromStep, std::stop_token cancellation)
{
    BuildRun run(*this, fromStep, std::move(cancellation));
    co_await run.run();
}

void ProjectCreationViewModel::startElapsedTimer()
{
    setBuildStartTime(QDateTime::currentDateTime());
    setElapsedTime(0);
    const CreationJob job = CreationJob::make();
    setTimerTask(job);
    fireAndForget(tickElapsedTime(QPointer<ProjectCreationViewModel>(this), job));
}

void ProjectCreationViewModel::appendOutput(const QString &text)
{
    // In place: between cuts the transcript only grows at its end.
    BuildRunState::of(*this).transcript.append(m_terminalOutput, text);
    Q_EMIT changed(Field::terminalOutput);
}

void ProjectCreationViewModel::appendStepOutput(const QString &text)
{
    if (m_buildState.which() != BuildState::Case::building || m_buildState.currentStep() < 0
        || m_buildState.currentStep() >= m_steps.size())
        return;
    QString &output = m_steps[m_buildState.currentStep()].output;
    output.append(text);
    keepNewestOutput(output);
    Q_EMIT changed(Field::steps);
    m_currentStepLiveLines += int(text.count(u'\n'));
    Q_EMIT changed(Field::currentStepLiveLines);
}

QCoro::Task<void> ProjectCreationViewModel::removeCreatedPaths()
{
    const QPointer<ProjectCreationViewModel> self(this);
    QStringList removals;
    for (auto path = m_createdPaths.crbegin(); path != m_createdPaths.crend(); ++path)
        removals.append(path->toLocalFile());
    // What the step that was running put into a folder the user already had (the step did not get to
    // book it); the folder itself stays.
    for (const QString &entry : BuildRunState::of(*this).entriesAddedSinceStepBegan())
        if (!removals.contains(entry))
            removals.prepend(entry);
    for (const QString &path : removals) {
        if (!BuildFolder::exists(path))
            continue;
        const auto removed = co_await BuildFolder::removeTreeInBackground(path);
        if (!self)
            co_return;
        const QString name = QFileInfo(path).fileName();
        if (removed) {
            appendOutput(QStringLiteral("🗑️ Removed: %1\n").arg(name));
            Log::info(category, QStringLiteral("Cleaned up: %1").arg(path));
        } else {
            appendOutput(QStringLiteral("⚠️ Failed to remove: %1 - %2\n").arg(name, removed.error()));
            Log::warning(category, QStringLiteral("Cleanup failed for %1: %2").arg(path, removed.error()));
        }
    }
    setCreatedPaths({});
}

void ProjectCreationViewModel::removeLinkedRepoFromEarlierAttempt()
{
    if (!m_linkedRepoFromEarlierAttempt)
        return;
    const QString path = m_linkedRepoFromEarlierAttempt->toLocalFile();
    if (path != linkedRepoPath() || !BuildFolder::exists(path))
        return;
    if (const auto removed = BuildFolder::removeTree(path); !removed) {
        appendOutput(QStringLiteral("⚠️ Could not remove %1: %2\n").arg(path, removed.error()));
        return;
    }
    setLinkedRepoFromEarlierAttempt(std::nullopt);
    appendOutput(
        QStringLiteral("🗑️ Removed %1 from the earlier attempt\n").arg(BuildFolder::withHomeAbbreviated(path)));
}

void ProjectCreationViewModel::notifyBuildOutcome()
{
    const QString name = m_configuration.projectName;
    QString title;
    QString body;
    switch (m_buildState.which()) {
    case BuildState::Case::completed:
        title = tr("%1 is ready").arg(name);
        body = tr("The build finished.");
        break;
    case BuildState::Case::failed:
    case BuildState::Case::interrupted:
        title = tr("Build needs attention");
        body = name + QStringLiteral(" · ") + m_buildState.errorMessage();
        break;
    default:
        return;
    }
    SystemNotifier::shared().post(title, body, uuidText(QUuid::createUuid()));
}

} // namespace tessary
