/*
 * Holds the state of one project creation, from the chosen options to the running build, and
 * announces changes by field. A setter stores its value before changed() goes out, so a listener
 * that reads back sees the new state; many hand both steps to assign, while others compare or
 * notify by themselves. Services come from the given collaborators, with the application's shared
 * ones as fallback. The overall progress is not stored: it is worked out on request from the build
 * state, the steps and the live session.
 */
#include "services/creation/ProjectCreationViewModel.h"

#include "platform/UserDefaults.h"
#include "services/activity/ActivityService.h"
#include "services/build/BuildSession.h"
#include "services/creation/steps/CreationRules.h"
#include "services/environments/SecretAccess.h"
#include "services/herd/CLIDetectionService.h"
#include "services/runtime/RuntimeProviderRegistry.h"
#include "services/secrets/KeychainService.h"
#include "services/shell/ProcessExecutor.h"

#include <QCoreApplication>
#include <QDir>
#include <QThread>

#include <algorithm>

namespace tessary {

namespace {

const QString defaultProjectPathKey = QStringLiteral("defaultProjectPath");

// The configuration used when the caller passes none. A stored folder that is empty counts as
// unset, so with the home folder "/home/user" the target becomes "/home/user/Herd".
BuildConfiguration defaultConfiguration(const UserDefaults &defaults)
{
    BuildConfiguration configuration;
    const std::optional<QString> folder = defaults.string(defaultProjectPathKey);
    configuration.targetDirectory
        = QUrl::fromLocalFile(folder && !folder->isEmpty() ? *folder : QDir::homePath() + QStringLiteral("/Herd"));
    return configuration;
}

// Every field, not only the identifier a step's own equality looks at.
bool sameStep(const BuildStep &a, const BuildStep &b)
{
    // A field added to BuildStep must be added here too; otherwise a change to it alone would be
    // stored without a signal.
    return a.id == b.id && a.name == b.name && a.icon == b.icon && a.stepDescription == b.stepDescription
        && a.command == b.command && a.workingDirectory == b.workingDirectory && a.isEnabled == b.isEnabled
        && a.isOptional == b.isOptional && a.kind == b.kind && a.status == b.status && a.output == b.output
        && a.duration == b.duration && a.resultDetail == b.resultDetail && a.completionWarning == b.completionWarning
        && a.toleratesPartialTransfer == b.toleratesPartialTransfer;
}

// Both ends of both lists are given, so lists of different length compare as unequal and neither
// is read past its end.
bool sameSteps(const QList<BuildStep> &a, const QList<BuildStep> &b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), sameStep);
}

} // namespace

// The fallback configuration calls defaults(), which reads m_collaborators. Members are
// initialised in the order of their declaration, so m_collaborators has to be declared before
// m_configuration.
ProjectCreationViewModel::ProjectCreationViewModel(
    const std::optional<BuildConfiguration> &configuration, const Collaborators &collaborators, QObject *parent)
    : QObject(parent)
    , m_collaborators(collaborators)
    , m_configuration(configuration ? *configuration : defaultConfiguration(defaults()))
    , m_selectedRuntimeId(RuntimeProviderRegistry::shared().herd().id())
    , m_processExecutor(std::make_unique<ProcessExecutor>())
{
    // Assigned directly and not through the setter, so construction sends no signal. The folder
    // comes from the same defaults as the configuration.
    m_sshCopyLinkedRepoDirectory = CreationRules::defaultThemeRepoDirectory(defaults());
}

// Empty collaborators make each accessor below fall back to its shared service.
ProjectCreationViewModel::ProjectCreationViewModel(
    const std::optional<BuildConfiguration> &configuration, QObject *parent)
    : ProjectCreationViewModel(configuration, Collaborators(), parent)
{ }

ProjectCreationViewModel::~ProjectCreationViewModel() = default;

std::shared_ptr<ProjectCreationViewModel> ProjectCreationViewModel::create(
    const std::optional<BuildConfiguration> &configuration)
{
    return create(configuration, Collaborators());
}

// The returned pointer has its own deleter, because the last copy may be released on a thread
// other than the model's, for example by background work that kept one.
std::shared_ptr<ProjectCreationViewModel> ProjectCreationViewModel::create(
    const std::optional<BuildConfiguration> &configuration, const Collaborators &collaborators)
{
    return std::shared_ptr<ProjectCreationViewModel>(
        new ProjectCreationViewModel(configuration, collaborators), [](ProjectCreationViewModel *model) {
            // A QObject must not be destroyed while its own thread may be delivering events to it.
            // On that thread deletion is immediate; from any other it is queued, and happens once
            // the model's event loop gets to it.
            if (QThread::currentThread() == model->thread())
                delete model;
            else
                QMetaObject::invokeMethod(
                    model, [model] { delete model; }, Qt::QueuedConnection);
        });
}

// This accessor and the four after it choose at each call and keep no copy: a collaborator that
// was passed in wins, and the shared instance is asked for only without one. Tests or previews can
// thus replace a single service.
UserDefaults &ProjectCreationViewModel::defaults() const
{
    return m_collaborators.defaults ? *m_collaborators.defaults : UserDefaults::standard();
}

KeychainService &ProjectCreationViewModel::keychain() const
{
    return m_collaborators.keychain ? *m_collaborators.keychain : KeychainService::shared();
}

SecretAccess &ProjectCreationViewModel::secretAccess() const
{
    return m_collaborators.secrets ? *m_collaborators.secrets : SecretAccess::shared();
}

ActivityService &ProjectCreationViewModel::activity() const
{
    return m_collaborators.activity ? *m_collaborators.activity : ActivityService::shared();
}

CLIDetectionService &ProjectCreationViewModel::cliDetection() const
{
    return m_collaborators.cliDetection ? *m_collaborators.cliDetection : CLIDetectionService::shared();
}

// Gives a fraction from 0 to 1. While building, finished steps count as whole and the current one
// adds its own share when that can be estimated. With 5 steps, current step 2 and half of it done,
// this is 2/5 + 0.5/5 = 0.5. States not listed in the switch give 0.
double ProjectCreationViewModel::progress() const
{
    // The divisor is at least 1, so an empty step list does not divide by zero.
    const auto divided = [](double a, qsizetype b) { return a / double(std::max<qsizetype>(b, 1)); };
    switch (m_buildState.which()) {
    case BuildState::Case::completed:
        return 1;
    case BuildState::Case::cancelled:
    case BuildState::Case::interrupted:
    case BuildState::Case::failed:
        // The total is not used here; the stopped step stands in for it. Stopping at step 3 gives
        // 3/4, and stopping at step 0 gives 0, so a build that ended early stays below 1.
        return divided(m_buildState.step(), m_buildState.step() + 1);
    case BuildState::Case::building:
        break;
    default:
        return 0;
    }
    const int current = m_buildState.currentStep();
    const double base = divided(current, m_buildState.totalSteps());
    // The build state and the step list are set by separate calls and may disagree for a moment,
    // so the index is checked before it is used.
    if (current < 0 || current >= m_steps.size())
        return base;
    const BuildStep &step = m_steps.at(current);
    std::optional<double> share;
    // A transfer is measured by lines of output against the expected number of entries. Requiring
    // at least 1 avoids a division by zero, and without a usable count the step is treated like
    // any other.
    if (step.toleratesPartialTransfer && m_copyExpectedEntryCount && *m_copyExpectedEntryCount >= 1) {
        // The session's own count is preferred; the stored one serves when there is no session.
        const qint64 lines = m_buildSession ? m_buildSession->stepNewlineCount() : m_currentStepLiveLines;
        // The cap leaves the step unfinished until the build state moves on, even if more lines
        // arrive than expected: 250 lines for 200 entries give 0.99, not 1.25.
        share = std::min(double(lines) / double(*m_copyExpectedEntryCount), 0.99);
    } else {
        QString text = step.output;
        // The step's stored output comes first. While that is empty, the end of the active
        // session's output is searched instead, which avoids converting a long log on each call.
        if (text.isEmpty() && m_buildSession && m_buildSession->hasActiveStep())
            text = QString::fromUtf8(m_buildSession->stepOutputTail(1500));
        share = CreationRules::outputPercentage(text);
    }
    // No percentage in the output means no estimate, so the bar waits at the start of the step.
    if (!share)
        return base;
    // The base is divided by the state's total but the share by the length of the list. If these
    // differ the sum could pass 1, so it is limited.
    return std::min(base + divided(*share, m_steps.size()), 1.0);
}

QStringList ProjectCreationViewModel::stepNames() const
{
    QStringList names;
    names.reserve(m_steps.size());
    for (const BuildStep &step : m_steps)
        names.append(step.name);
    return names;
}

void ProjectCreationViewModel::setSteps(const QList<BuildStep> &value)
{
    // Compared before the assignment, since afterwards both sides would be the same. The list is
    // stored either way; only the signal depends on the result.
    const bool same = sameSteps(m_steps, value);
    m_steps = value;
    if (!same)
        Q_EMIT changed(Field::steps);
}

void ProjectCreationViewModel::setStep(qsizetype index, const BuildStep &step)
{
    // An index outside the list is ignored without a signal, so a late update for a step that is
    // gone does no harm.
    if (index < 0 || index >= m_steps.size())
        return;
    const bool same = sameStep(m_steps.at(index), step);
    // Replaces the whole step, so callers start from a copy of the current one and change what
    // they need.
    m_steps[index] = step;
    if (!same)
        Q_EMIT changed(Field::steps);
}

void ProjectCreationViewModel::setBuildState(const BuildState &value)
{
    assign(m_buildState, value, Field::buildState);
}

void ProjectCreationViewModel::setStartMode(ProjectStartMode value)
{
    assign(m_startMode, value, Field::startMode);
}

void ProjectCreationViewModel::setBlankProjectType(ProjectType value)
{
    assign(m_blankProjectType, value, Field::blankProjectType);
}

void ProjectCreationViewModel::setConfiguration(const BuildConfiguration &value)
{
    // There is no comparison here: each call notifies, even with an equal configuration, so a
    // listener that sets it again from its handler would loop.
    m_configuration = value;
    Q_EMIT changed(Field::configuration);
}

void ProjectCreationViewModel::setAvailablePlugins(const QList<ResolvedPlugin> &value)
{
    assign(m_availablePlugins, value, Field::availablePlugins);
}

void ProjectCreationViewModel::setSelectedStack(Stack *value)
{
    // Addresses are compared, not contents. Passing the same stack again is silent even if its
    // data has changed, and the same holds for the group, draft project, model context and added
    // project setters.
    const bool same = m_selectedStack.data() == value;
    m_selectedStack = value;
    if (!same)
        Q_EMIT changed(Field::selectedStack);
}

void ProjectCreationViewModel::setSelectedGroup(ProjectGroup *value)
{
    const bool same = m_selectedGroup.data() == value;
    m_selectedGroup = value;
    if (!same)
        Q_EMIT changed(Field::selectedGroup);
}

void ProjectCreationViewModel::setAvailablePHPVersions(const QList<PHPVersion> &value)
{
    assign(m_availablePHPVersions, value, Field::availablePHPVersions);
}

void ProjectCreationViewModel::setSource(ProjectSource value)
{
    assign(m_source, value, Field::source);
}

void ProjectCreationViewModel::setSelectedRuntimeId(const QString &value)
{
    assign(m_selectedRuntimeId, value, Field::selectedRuntimeId);
}

void ProjectCreationViewModel::setServices(const QList<ServiceSpec> &value)
{
    assign(m_services, value, Field::services);
}

void ProjectCreationViewModel::setResumeToReviewAfterDetection(bool value)
{
    assign(m_resumeToReviewAfterDetection, value, Field::resumeToReviewAfterDetection);
}

void ProjectCreationViewModel::setDraftProject(Project *value)
{
    // The old pointer has to be read before it is replaced, or the comparison would find no
    // change.
    const bool same = m_draftProject.data() == value;
    m_draftProject = value;
    if (!same)
        Q_EMIT changed(Field::draftProject);
}

void ProjectCreationViewModel::setModelContext(ModelContext *value)
{
    const bool same = m_modelContext.data() == value;
    m_modelContext = value;
    if (!same)
        Q_EMIT changed(Field::modelContext);
}

void ProjectCreationViewModel::setCloneBranch(const QString &value)
{
    assign(m_cloneBranch, value, Field::cloneBranch);
}

void ProjectCreationViewModel::setImportFolderChosen(bool value)
{
    assign(m_importFolderChosen, value, Field::importFolderChosen);
}

void ProjectCreationViewModel::setImportDetectedType(ProjectType value)
{
    assign(m_importDetectedType, value, Field::importDetectedType);
}

void ProjectCreationViewModel::setImportGitUrl(const QString &value)
{
    assign(m_importGitUrl, value, Field::importGitUrl);
}

void ProjectCreationViewModel::setImportGitBranch(const QString &value)
{
    assign(m_importGitBranch, value, Field::importGitBranch);
}

void ProjectCreationViewModel::setImportGitRepoPath(const QString &value)
{
    assign(m_importGitRepoPath, value, Field::importGitRepoPath);
}

void ProjectCreationViewModel::setIsScanningImport(bool value)
{
    assign(m_isScanningImport, value, Field::isScanningImport);
}

void ProjectCreationViewModel::setSshCopyHost(const QString &value)
{
    assign(m_sshCopyHost, value, Field::sshCopyHost);
}

void ProjectCreationViewModel::setSshCopyUser(const QString &value)
{
    assign(m_sshCopyUser, value, Field::sshCopyUser);
}

void ProjectCreationViewModel::setSshCopyPort(int value)
{
    assign(m_sshCopyPort, value, Field::sshCopyPort);
}

void ProjectCreationViewModel::setSshCopyPassword(const QString &value)
{
    assign(m_sshCopyPassword, value, Field::sshCopyPassword);
}

void ProjectCreationViewModel::setSshCopyKeyPath(const QString &value)
{
    assign(m_sshCopyKeyPath, value, Field::sshCopyKeyPath);
}

void ProjectCreationViewModel::setSshCopyJumpHost(const QString &value)
{
    assign(m_sshCopyJumpHost, value, Field::sshCopyJumpHost);
}

void ProjectCreationViewModel::setSshCopyRemotePath(const QString &value)
{
    assign(m_sshCopyRemotePath, value, Field::sshCopyRemotePath);
}

void ProjectCreationViewModel::setSshCopyExcludes(const QSet<QString> &value)
{
    assign(m_sshCopyExcludes, value, Field::sshCopyExcludes);
}

void ProjectCreationViewModel::setSshCopyInitGitRepo(bool value)
{
    assign(m_sshCopyInitGitRepo, value, Field::sshCopyInitGitRepo);
}

void ProjectCreationViewModel::setSshCopySiteUrl(const QString &value)
{
    assign(m_sshCopySiteUrl, value, Field::sshCopySiteUrl);
}

void ProjectCreationViewModel::setIsTestingSshCopy(bool value)
{
    assign(m_isTestingSshCopy, value, Field::isTestingSshCopy);
}

void ProjectCreationViewModel::setSshCopyTestResult(const std::optional<FileSyncService::SshTestResult> &value)
{
    // Notifies on each call, so repeating a test with the same outcome still reaches the
    // listeners.
    m_sshCopyTestResult = value;
    Q_EMIT changed(Field::sshCopyTestResult);
}

void ProjectCreationViewModel::setServerCopyGeneration(int value)
{
    assign(m_serverCopyGeneration, value, Field::serverCopyGeneration);
}

void ProjectCreationViewModel::setClonedRemoteDb(const std::optional<ClonedRemoteDatabase> &value)
{
    // Like the test result, this is announced each time, also when an empty value replaces an
    // empty one.
    m_clonedRemoteDb = value;
    Q_EMIT changed(Field::clonedRemoteDb);
}

void ProjectCreationViewModel::setSshCopyKeepsLinkedRepo(bool value)
{
    assign(m_sshCopyKeepsLinkedRepo, value, Field::sshCopyKeepsLinkedRepo);
}

void ProjectCreationViewModel::setSshCopyLinkedThemeNames(const QString &value)
{
    assign(m_sshCopyLinkedThemeNames, value, Field::sshCopyLinkedThemeNames);
}

void ProjectCreationViewModel::setSshCopyLinkedPluginNames(const QString &value)
{
    assign(m_sshCopyLinkedPluginNames, value, Field::sshCopyLinkedPluginNames);
}

void ProjectCreationViewModel::setSshCopyLinkedRepoDirectory(const QString &value)
{
    assign(m_sshCopyLinkedRepoDirectory, value, Field::sshCopyLinkedRepoDirectory);
}

void ProjectCreationViewModel::setSshCopyLinkedRepoFolderName(const QString &value)
{
    assign(m_sshCopyLinkedRepoFolderName, value, Field::sshCopyLinkedRepoFolderName);
}

void ProjectCreationViewModel::setRemoteLinkedFolderNames(const QMap<WordPressLinkedFolderKind, QStringList> &value)
{
    assign(m_remoteLinkedFolderNames, value, Field::remoteLinkedFolderNames);
}

void ProjectCreationViewModel::setRemoteLinkedFoldersLayout(std::optional<WordPressLayout> value)
{
    assign(m_remoteLinkedFoldersLayout, value, Field::remoteLinkedFoldersLayout);
}

void ProjectCreationViewModel::setIsLoadingRemoteLinkedFolders(bool value)
{
    assign(m_isLoadingRemoteLinkedFolders, value, Field::isLoadingRemoteLinkedFolders);
}

void ProjectCreationViewModel::setLinkedRepoFromEarlierAttempt(const std::optional<QUrl> &value)
{
    assign(m_linkedRepoFromEarlierAttempt, value, Field::linkedRepoFromEarlierAttempt);
}

void ProjectCreationViewModel::setRemoteTreeChildren(
    const QMap<QString, QList<FileSyncService::RemoteDirectoryEntry>> &value)
{
    assign(m_remoteTreeChildren, value, Field::remoteTreeChildren);
}

void ProjectCreationViewModel::setRemoteTreeExpanded(const QSet<QString> &value)
{
    assign(m_remoteTreeExpanded, value, Field::remoteTreeExpanded);
}

void ProjectCreationViewModel::setRemoteTreeLoading(const QSet<QString> &value)
{
    assign(m_remoteTreeLoading, value, Field::remoteTreeLoading);
}

void ProjectCreationViewModel::setRemoteTreeError(const std::optional<QString> &value)
{
    assign(m_remoteTreeError, value, Field::remoteTreeError);
}

void ProjectCreationViewModel::setWordpressThemesToInstall(const QString &value)
{
    assign(m_wordpressThemesToInstall, value, Field::wordpressThemesToInstall);
}

void ProjectCreationViewModel::setWordpressPluginsToInstall(const QString &value)
{
    assign(m_wordpressPluginsToInstall, value, Field::wordpressPluginsToInstall);
}

void ProjectCreationViewModel::setTerminalOutput(const QString &value)
{
    assign(m_terminalOutput, value, Field::terminalOutput);
}

void ProjectCreationViewModel::setElapsedTime(double value)
{
    assign(m_elapsedTime, value, Field::elapsedTime);
}

void ProjectCreationViewModel::setBuildStartTime(const std::optional<QDateTime> &value)
{
    assign(m_buildStartTime, value, Field::buildStartTime);
}

void ProjectCreationViewModel::setCreatedPaths(const QList<QUrl> &value)
{
    assign(m_createdPaths, value, Field::createdPaths);
}

void ProjectCreationViewModel::setErrorMessage(const std::optional<QString> &value)
{
    assign(m_errorMessage, value, Field::errorMessage);
}

void ProjectCreationViewModel::setIsTerminalExpanded(bool value)
{
    assign(m_isTerminalExpanded, value, Field::isTerminalExpanded);
}

// Handles are equal only for the same job, so a fresh job differs from the old one even when
// neither is cancelled. This setter does not cancel the job it replaces; call cancel() on the old
// handle first if it should stop.
void ProjectCreationViewModel::setBuildTask(const std::optional<CreationJob> &value)
{
    assign(m_buildTask, value, Field::buildTask);
}

// Clearing this handle does not stop the clock either, because a stop is requested only through
// cancel().
void ProjectCreationViewModel::setTimerTask(const std::optional<CreationJob> &value)
{
    assign(m_timerTask, value, Field::timerTask);
}

void ProjectCreationViewModel::setBuildSession(const std::shared_ptr<BuildSession> &value)
{
    // While a session is set, progress() reads its line count and output tail in place of the
    // stored live count. Each call notifies, also for the same session.
    m_buildSession = value;
    Q_EMIT changed(Field::buildSession);
}

// No value, or one below 1, switches progress() from counting transferred entries to looking for a
// percentage in the output.
void ProjectCreationViewModel::setCopyExpectedEntryCount(std::optional<int> value)
{
    assign(m_copyExpectedEntryCount, value, Field::copyExpectedEntryCount);
}

// Has an effect on progress() only for a transfer step with an expected count, and only while no
// build session is set.
void ProjectCreationViewModel::setCurrentStepLiveLines(int value)
{
    assign(m_currentStepLiveLines, value, Field::currentStepLiveLines);
}

void ProjectCreationViewModel::setAddedProject(Project *value)
{
    // The signal tells of a different project object, not of edits within the current one; going
    // from a project to null counts as a change.
    const bool same = m_addedProject.data() == value;
    m_addedProject = value;
    if (!same)
        Q_EMIT changed(Field::addedProject);
}
} // namespace tessary
