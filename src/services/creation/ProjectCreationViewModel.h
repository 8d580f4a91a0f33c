#pragma once

#include "models/BuildConfiguration.h"
#include "models/BuildState.h"
#include "models/BuildStep.h"
#include "models/ModelContext.h"
#include "models/PHPVersion.h"
#include "models/Project.h"
#include "models/ProjectDraftState.h"
#include "models/ProjectGroup.h"
#include "models/ProjectSource.h"
#include "models/ProjectStartMode.h"
#include "models/ProjectType.h"
#include "models/ServiceSpec.h"
#include "models/Stack.h"
#include "models/WordPressLayout.h"
#include "models/WordPressLinkedFolder.h"
#include "services/build/BackgroundBuild.h"
#include "services/creation/CreationJob.h"
#include "services/creation/ResolvedPlugin.h"
#include "services/creation/ToolDetection.h"
#include "services/creation/steps/StepGenerationInput.h"
#include "services/shell/ShellService.h"
#include "services/sync/FileSyncService.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>
#include <stop_token>

namespace tessary {

class ActivityService;
class BuildSession;
class CLIDetectionService;
class KeychainService;
class ProcessExecutor;
class SecretAccess;
class UserDefaults;

// The state of one project creation: the wizard's input, the build steps generated from it, the running
// build and what it produced. The wizard's screens and the build screens read and write its fields;
// ProjectCreationSession keeps it alive while the build runs in the background.
//
// GUI thread only. Every field but `processExecutor` is observable through changed(field): a write that
// stores a value equal to the current one notifies nobody, except `configuration`, `sshCopyTestResult`,
// `clonedRemoteDb` and `buildSession`, whose every write notifies. No write sets another field: the
// groups of fields that change together are written by the operations below.
//
// The build body, its step runner and clean-up, the server-copy folder browser and database clone, and
// the project type and import-folder git details are defined beside this file (run/, servercopy/,
// history/); they are members because they read and write the same state.
class ProjectCreationViewModel : public QObject, public BackgroundBuild
{
    Q_OBJECT

public:
    enum class Field {
        buildState,
        startMode,
        blankProjectType,
        configuration,
        availablePlugins,
        steps,
        terminalOutput,
        elapsedTime,
        createdPaths,
        errorMessage,
        isTerminalExpanded,
        selectedStack,
        selectedGroup,
        availablePHPVersions,
        source,
        selectedRuntimeId,
        services,
        cloneBranch,
        importFolderChosen,
        importDetectedType,
        importGitUrl,
        importGitBranch,
        importGitRepoPath,
        isScanningImport,
        sshCopyHost,
        sshCopyUser,
        sshCopyPort,
        sshCopyPassword,
        sshCopyKeyPath,
        sshCopyJumpHost,
        sshCopyRemotePath,
        sshCopyExcludes,
        sshCopyInitGitRepo,
        sshCopyKeepsLinkedRepo,
        sshCopyLinkedThemeNames,
        sshCopyLinkedPluginNames,
        sshCopyLinkedRepoDirectory,
        sshCopyLinkedRepoFolderName,
        remoteLinkedFolderNames,
        remoteLinkedFoldersLayout,
        isLoadingRemoteLinkedFolders,
        wordpressThemesToInstall,
        wordpressPluginsToInstall,
        remoteTreeChildren,
        remoteTreeExpanded,
        remoteTreeLoading,
        remoteTreeError,
        sshCopySiteUrl,
        isTestingSshCopy,
        sshCopyTestResult,
        serverCopyGeneration,
        linkedRepoFromEarlierAttempt,
        clonedRemoteDb,
        buildTask,
        timerTask,
        buildStartTime,
        buildSession,
        draftProject,
        modelContext,
        resumeToReviewAfterDetection,
        copyExpectedEntryCount,
        currentStepLiveLines,
        addedProject,
    };
    Q_ENUM(Field)

    // The server database a server copy cloned, recorded for the new project's production environment.
    // Deliberately without an equality test: every write notifies.
    struct ClonedRemoteDatabase
    {
        QString name;
        QString host;
        QString user;
        QString password;
    };

    // What the view model talks to. Absent entries are the shared instances, looked up when first used;
    // tests put their own in.
    struct Collaborators
    {
        UserDefaults *defaults = nullptr;
        KeychainService *keychain = nullptr;
        SecretAccess *secrets = nullptr;
        ActivityService *activity = nullptr;
        FileSyncService *fileSync = nullptr;
        CLIDetectionService *cliDetection = nullptr;
        // The developer-tools catalogue; without one, tool detection finds no tools.
        ToolDetection *tools = nullptr;
    };

    // Every field at its starting value; `configuration` is the given one or the default configuration
    // (target folder from "defaultProjectPath", else ~/Herd; git, .gitignore, .env, Herd link and
    // secure on).
    explicit ProjectCreationViewModel(
        const std::optional<BuildConfiguration> &configuration = std::nullopt, QObject *parent = nullptr);
    ProjectCreationViewModel(const std::optional<BuildConfiguration> &configuration, const Collaborators &collaborators,
        QObject *parent = nullptr);
    // Releases the fields and nothing else: a running build is stopped before the last owner lets go.
    ~ProjectCreationViewModel() override;

    // A shared view model whose last release always destroys it on the thread it lives on: released on
    // another thread, the destruction is handed to its own thread as a separate job.
    static std::shared_ptr<ProjectCreationViewModel> create(
        const std::optional<BuildConfiguration> &configuration = std::nullopt);
    static std::shared_ptr<ProjectCreationViewModel> create(
        const std::optional<BuildConfiguration> &configuration, const Collaborators &collaborators);

    // ---- Fields of the wizard's position and choices -------------------------------------------------
    BuildState buildState() const override { return m_buildState; }
    void setBuildState(const BuildState &value);
    ProjectStartMode startMode() const { return m_startMode; }
    void setStartMode(ProjectStartMode value);
    ProjectType blankProjectType() const { return m_blankProjectType; }
    void setBlankProjectType(ProjectType value);
    const BuildConfiguration &configuration() const { return m_configuration; }
    void setConfiguration(const BuildConfiguration &value);
    const QList<ResolvedPlugin> &availablePlugins() const { return m_availablePlugins; }
    void setAvailablePlugins(const QList<ResolvedPlugin> &value);
    Stack *selectedStack() const { return m_selectedStack; }
    void setSelectedStack(Stack *value);
    ProjectGroup *selectedGroup() const { return m_selectedGroup; }
    void setSelectedGroup(ProjectGroup *value);
    const QList<PHPVersion> &availablePHPVersions() const { return m_availablePHPVersions; }
    void setAvailablePHPVersions(const QList<PHPVersion> &value);
    ProjectSource source() const { return m_source; }
    void setSource(ProjectSource value);
    QString selectedRuntimeId() const { return m_selectedRuntimeId; }
    void setSelectedRuntimeId(const QString &value);
    const QList<ServiceSpec> &services() const { return m_services; }
    void setServices(const QList<ServiceSpec> &value);
    bool resumeToReviewAfterDetection() const { return m_resumeToReviewAfterDetection; }
    void setResumeToReviewAfterDetection(bool value);
    Project *draftProject() const { return m_draftProject; }
    void setDraftProject(Project *value);
    ModelContext *modelContext() const { return m_modelContext; }
    void setModelContext(ModelContext *value);

    // ---- Fields of the clone and import sources -------------------------------------------------------
    QString cloneBranch() const { return m_cloneBranch; }
    void setCloneBranch(const QString &value);
    bool importFolderChosen() const { return m_importFolderChosen; }
    void setImportFolderChosen(bool value);
    ProjectType importDetectedType() const { return m_importDetectedType; }
    void setImportDetectedType(ProjectType value);
    QString importGitUrl() const { return m_importGitUrl; }
    void setImportGitUrl(const QString &value);
    QString importGitBranch() const { return m_importGitBranch; }
    void setImportGitBranch(const QString &value);
    QString importGitRepoPath() const { return m_importGitRepoPath; }
    void setImportGitRepoPath(const QString &value);
    bool isScanningImport() const { return m_isScanningImport; }
    void setIsScanningImport(bool value);

    // ---- Fields of the server-copy source -------------------------------------------------------------
    QString sshCopyHost() const { return m_sshCopyHost; }
    void setSshCopyHost(const QString &value);
    QString sshCopyUser() const { return m_sshCopyUser; }
    void setSshCopyUser(const QString &value);
    int sshCopyPort() const { return m_sshCopyPort; }
    void setSshCopyPort(int value);
    // Held in memory only; never part of a draft.
    QString sshCopyPassword() const { return m_sshCopyPassword; }
    void setSshCopyPassword(const QString &value);
    QString sshCopyKeyPath() const { return m_sshCopyKeyPath; }
    void setSshCopyKeyPath(const QString &value);
    // Jump hosts: "user@host[:port]" entries separated by commas.
    QString sshCopyJumpHost() const { return m_sshCopyJumpHost; }
    void setSshCopyJumpHost(const QString &value);
    QString sshCopyRemotePath() const { return m_sshCopyRemotePath; }
    void setSshCopyRemotePath(const QString &value);
    // Relative paths unchecked under "What to copy"; everything below such a path is left out too.
    const QSet<QString> &sshCopyExcludes() const { return m_sshCopyExcludes; }
    void setSshCopyExcludes(const QSet<QString> &value);
    bool sshCopyInitGitRepo() const { return m_sshCopyInitGitRepo; }
    void setSshCopyInitGitRepo(bool value);
    QString sshCopySiteUrl() const { return m_sshCopySiteUrl; }
    void setSshCopySiteUrl(const QString &value);
    bool isTestingSshCopy() const { return m_isTestingSshCopy; }
    void setIsTestingSshCopy(bool value);
    const std::optional<FileSyncService::SshTestResult> &sshCopyTestResult() const { return m_sshCopyTestResult; }
    void setSshCopyTestResult(const std::optional<FileSyncService::SshTestResult> &value);
    int serverCopyGeneration() const { return m_serverCopyGeneration; }
    void setServerCopyGeneration(int value);
    const std::optional<ClonedRemoteDatabase> &clonedRemoteDb() const { return m_clonedRemoteDb; }
    void setClonedRemoteDb(const std::optional<ClonedRemoteDatabase> &value);

    // ---- Fields of the linked repository (themes and plugins of a copied site in a repo of their own) --
    bool sshCopyKeepsLinkedRepo() const { return m_sshCopyKeepsLinkedRepo; }
    void setSshCopyKeepsLinkedRepo(bool value);
    QString sshCopyLinkedThemeNames() const { return m_sshCopyLinkedThemeNames; }
    void setSshCopyLinkedThemeNames(const QString &value);
    QString sshCopyLinkedPluginNames() const { return m_sshCopyLinkedPluginNames; }
    void setSshCopyLinkedPluginNames(const QString &value);
    QString sshCopyLinkedRepoDirectory() const { return m_sshCopyLinkedRepoDirectory; }
    void setSshCopyLinkedRepoDirectory(const QString &value);
    QString sshCopyLinkedRepoFolderName() const { return m_sshCopyLinkedRepoFolderName; }
    void setSshCopyLinkedRepoFolderName(const QString &value);
    const QMap<WordPressLinkedFolderKind, QStringList> &remoteLinkedFolderNames() const
    {
        return m_remoteLinkedFolderNames;
    }
    void setRemoteLinkedFolderNames(const QMap<WordPressLinkedFolderKind, QStringList> &value);
    std::optional<WordPressLayout> remoteLinkedFoldersLayout() const { return m_remoteLinkedFoldersLayout; }
    void setRemoteLinkedFoldersLayout(std::optional<WordPressLayout> value);
    bool isLoadingRemoteLinkedFolders() const { return m_isLoadingRemoteLinkedFolders; }
    void setIsLoadingRemoteLinkedFolders(bool value);
    const std::optional<QUrl> &linkedRepoFromEarlierAttempt() const { return m_linkedRepoFromEarlierAttempt; }
    void setLinkedRepoFromEarlierAttempt(const std::optional<QUrl> &value);

    // ---- Fields of the remote folder tree (keys are paths relative to the remote root; "" is the root) -
    const QMap<QString, QList<FileSyncService::RemoteDirectoryEntry>> &remoteTreeChildren() const
    {
        return m_remoteTreeChildren;
    }
    void setRemoteTreeChildren(const QMap<QString, QList<FileSyncService::RemoteDirectoryEntry>> &value);
    const QSet<QString> &remoteTreeExpanded() const { return m_remoteTreeExpanded; }
    void setRemoteTreeExpanded(const QSet<QString> &value);
    const QSet<QString> &remoteTreeLoading() const { return m_remoteTreeLoading; }
    void setRemoteTreeLoading(const QSet<QString> &value);
    const std::optional<QString> &remoteTreeError() const { return m_remoteTreeError; }
    void setRemoteTreeError(const std::optional<QString> &value);

    // ---- Fields of the WordPress stack ----------------------------------------------------------------
    // Names, zip files or zip addresses separated by commas.
    QString wordpressThemesToInstall() const { return m_wordpressThemesToInstall; }
    void setWordpressThemesToInstall(const QString &value);
    QString wordpressPluginsToInstall() const { return m_wordpressPluginsToInstall; }
    void setWordpressPluginsToInstall(const QString &value);

    // ---- Fields of the build run ----------------------------------------------------------------------
    const QList<BuildStep> &steps() const { return m_steps; }
    // A change is any difference in any field of any step (a step's own equality looks at its id only).
    void setSteps(const QList<BuildStep> &value);
    // Replaces one step; an index outside the list changes nothing.
    void setStep(qsizetype index, const BuildStep &step);
    QString terminalOutput() const { return m_terminalOutput; }
    void setTerminalOutput(const QString &value);
    double elapsedTime() const { return m_elapsedTime; }
    void setElapsedTime(double value);
    const std::optional<QDateTime> &buildStartTime() const { return m_buildStartTime; }
    void setBuildStartTime(const std::optional<QDateTime> &value);
    // Files and folders this build created, oldest first: the only things a clean-up may remove.
    const QList<QUrl> &createdPaths() const { return m_createdPaths; }
    void setCreatedPaths(const QList<QUrl> &value);
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    void setErrorMessage(const std::optional<QString> &value);
    bool isTerminalExpanded() const { return m_isTerminalExpanded; }
    void setIsTerminalExpanded(bool value);
    const std::optional<CreationJob> &buildTask() const { return m_buildTask; }
    void setBuildTask(const std::optional<CreationJob> &value);
    const std::optional<CreationJob> &timerTask() const { return m_timerTask; }
    void setTimerTask(const std::optional<CreationJob> &value);
    const std::shared_ptr<BuildSession> &buildSession() const { return m_buildSession; }
    void setBuildSession(const std::shared_ptr<BuildSession> &value);
    // Runs the build's commands when it does not use the terminal, and every git command of the build;
    // made with the view model (idle limit 600 seconds), never replaced.
    ProcessExecutor &processExecutor() const { return *m_processExecutor; }
    std::optional<int> copyExpectedEntryCount() const { return m_copyExpectedEntryCount; }
    void setCopyExpectedEntryCount(std::optional<int> value);
    int currentStepLiveLines() const { return m_currentStepLiveLines; }
    void setCurrentStepLiveLines(int value);
    Project *addedProject() const { return m_addedProject; }
    void setAddedProject(Project *value);

    // ---- Collaborators --------------------------------------------------------------------------------
    UserDefaults &defaults() const;
    KeychainService &keychain() const;
    SecretAccess &secretAccess() const;
    ActivityService &activity() const;
    FileSyncService &fileSyncService() const;
    CLIDetectionService &cliDetection() const;
    ToolDetection *toolDetection() const { return m_collaborators.tools; }

    // ---- Derived state (computed on every read) -------------------------------------------------------
    // A name, a usable target folder and the required tools: the gate of the review step.
    bool isConfigurationValid() const;
    bool hasRequiredTools() const;
    QList<ResolvedPlugin> missingRequiredTools() const;
    QList<ResolvedPlugin> outdatedRequiredTools() const;
    // Host, user and remote path each non-empty once trimmed.
    bool isSshCopyInputComplete() const;
    bool keepsLinkedRepo() const;
    QString linkedRepoFolderName() const;
    // Absolute: the linked repository's parent folder with "~" expanded, joined with its folder name.
    QString linkedRepoPath() const;
    bool canKeepLinkedRepo() const;
    WordPressLayout wordpressLayout() const;
    // The first problem of the linked-repository input, or none.
    std::optional<QString> linkedRepoValidationMessage() const;
    // Whether the path lies below an unchecked "What to copy" entry (the entry itself does not count).
    bool isExcluded(const QString &relativePath) const;
    bool isRemoteUrlValid() const;
    bool isLocalHostInstalled() const;
    bool isWordPressStack() const;
    // The fields step generation reads, copied (the starter-theme command is filled in by generateSteps);
    // the build also reads each step's own environment from it.
    StepGenerationInput stepGenerationInput() const;
    // The chosen runtime is a Valet-style local host such as Laravel Herd.
    bool usesValetHost() const;
    // The exclude patterns of a server copy.
    QStringList copyExcludeList() const;
    // The extra child-process variables of the build steps (the server-copy password, the WordPress
    // install values); secrets travel only this way, never in a command.
    EnvironmentMap buildStepEnvironment() const;
    // Only the variables this step's command reads, so a secret reaches no other step's process.
    EnvironmentMap stepEnvironment(const BuildStep &step) const;
    // The build's share done, 0 to 1.
    double progress() const override;

    // ---- Initialisation and draft mapping -------------------------------------------------------------
    // The wizard's own choices for a draft; never the server password.
    ProjectDraftState makeDraftState() const;
    // Restores the choices and moves the wizard to the saved step.
    void applyDraftState(const ProjectDraftState &state);
    // Copies versions and enabled flags onto the existing service rows of the same kinds.
    void applyDraftServices(const std::optional<QList<ProjectDraftState::Service>> &rows);

    // ---- Remote linked folders ------------------------------------------------------------------------
    // Starts, at most once at a time, the listing of the server's theme and plugin folders.
    void loadRemoteLinkedFolders();
    void toggleLinkedFolder(const QString &name, WordPressLinkedFolderKind kind);
    // Spaces and tabs trimmed; none when that leaves nothing.
    static std::optional<QString> nonEmptyTrimmed(const QString &value);

    // ---- Finalisation ---------------------------------------------------------------------------------
    // Turns the completed build into the stored project; a second call returns the same project and
    // does nothing else. Never fails: a failed save is logged.
    Project *finalizeProject(ModelContext &context) override;

    // ---- Starting and following a build --------------------------------------------------------------
    QCoro::Task<void> detectTools();
    QCoro::Task<void> refreshAvailablePHPVersions();
    // Returns once the build job is started.
    QCoro::Task<void> startBuild();

    // ---- Cancellation, retry and clean-up -------------------------------------------------------------
    QCoro::Task<void> cancelBuild(bool cleanUp);
    // Returns once the new build job is started.
    QCoro::Task<void> retryFromFailedStep();
    void startOver();
    void takeOverTerminal();
    void stopOnDismiss();

    // ---- Wizard transitions ---------------------------------------------------------------------------
    // The kind of project the choices make: the stack's type (the blank type for a blank project or while
    // no stack is chosen), Laravel for a clone, WordPress for a server copy, the detected type on import.
    ProjectType effectiveProjectType() const;
    bool canAdvance() const;
    void startWithStack(Stack *stack);
    void chooseImportFolder(const QUrl &folder);
    void advanceToConfigure();
    void refreshServices();
    void syncPHPVersion();
    bool needsOverwriteApproval() const;
    void resetToSource();
    void resumeAfterDetection();
    // The configuration's WordPress settings, else fresh defaults (a new password on every such read).
    BuildConfiguration::WordPressSettings effectiveWordPressSettings() const;
    void setEffectiveWordPressSettings(const BuildConfiguration::WordPressSettings &settings);

    // ---- Creation drafts ------------------------------------------------------------------------------
    Stack *draftStack() const;
    Project *saveDraft(ModelContext &context, Stack *stack);
    void loadDraft(Project &project, const QList<Stack *> &stacks);
    bool hasUnsavedInput() const;

    // ---- Step generation (the generator lives in steps/) ----------------------------------------------
    // Rebuilds `steps` from the configuration and the source.
    void generateSteps();
    // The selected stack's preferred runtime, when it names an available runtime provider, becomes
    // `selectedRuntimeId`.
    void applyStackRuntime();

    // ---- BackgroundBuild ------------------------------------------------------------------------------
    QString projectName() const override { return m_configuration.projectName; }
    QStringList stepNames() const override;

    // ---- The build body and its bookkeeping (defined in run/) ------------------------------------------
    // Runs `steps` from `fromStep` as the job `buildTask`; stops between awaits once `cancellation` is
    // requested.
    QCoro::Task<void> runBuild(int fromStep, std::stop_token cancellation);
    // buildStartTime now, elapsedTime 0, and `timerTask` a job that keeps elapsedTime current.
    void startElapsedTimer();
    void appendOutput(const QString &text);
    void appendStepOutput(const QString &text);
    // Removes what this build created (`createdPaths`, newest first), reporting each removal.
    QCoro::Task<void> removeCreatedPaths();
    void removeLinkedRepoFromEarlierAttempt();
    void notifyBuildOutcome();

    // ---- Server copy (defined in servercopy/) ---------------------------------------------------------
    QCoro::Task<void> cloneRemoteDatabase(int stepIndex);
    QString serverCopyConnectionKey() const;
    void resetServerCopyState();
    void reloadRemoteTree();
    void loadRemoteFolder(const QString &relativePath);
    void toggleRemoteExclusion(const QString &relativePath);
    void testServerCopyConnection();

    // ---- Import details and the starter theme (over the functions of history/) --------------------------
    // Fills the import fields from the folder's repository, then clears `isScanningImport`.
    QCoro::Task<void> loadImportGitDetails(QUrl folder);
    static QString starterThemeCommand(const BuildConfiguration::SymlinkSettings &settings);

Q_SIGNALS:
    void changed(ProjectCreationViewModel::Field field);

private:
    // Not empty, and (unless a folder is imported, which keeps its name) only letters, marks, digits,
    // "-" and "_".
    bool isProjectNameAcceptable() const;

    template <typename T> void assign(T &member, const T &value, Field field)
    {
        const bool same = member == value;
        member = value;
        if (!same)
            Q_EMIT changed(field);
    }

    Collaborators m_collaborators;

    BuildState m_buildState;
    ProjectStartMode m_startMode = ProjectStartMode::stack;
    ProjectType m_blankProjectType = ProjectType::staticSite;
    BuildConfiguration m_configuration;
    QList<ResolvedPlugin> m_availablePlugins;
    QList<BuildStep> m_steps;
    QString m_terminalOutput;
    double m_elapsedTime = 0;
    QList<QUrl> m_createdPaths;
    std::optional<QString> m_errorMessage;
    bool m_isTerminalExpanded = false;
    QPointer<Stack> m_selectedStack;
    QPointer<ProjectGroup> m_selectedGroup;
    QList<PHPVersion> m_availablePHPVersions;
    ProjectSource m_source = ProjectSource::stack;
    QString m_selectedRuntimeId;
    QList<ServiceSpec> m_services;
    QString m_cloneBranch;
    bool m_importFolderChosen = false;
    ProjectType m_importDetectedType = ProjectType::laravel;
    QString m_importGitUrl;
    QString m_importGitBranch;
    QString m_importGitRepoPath;
    bool m_isScanningImport = false;
    QString m_sshCopyHost;
    QString m_sshCopyUser;
    int m_sshCopyPort = 22;
    QString m_sshCopyPassword;
    QString m_sshCopyKeyPath;
    QString m_sshCopyJumpHost;
    QString m_sshCopyRemotePath;
    QSet<QString> m_sshCopyExcludes;
    bool m_sshCopyInitGitRepo = false;
    bool m_sshCopyKeepsLinkedRepo = false;
    QString m_sshCopyLinkedThemeNames;
    QString m_sshCopyLinkedPluginNames;
    QString m_sshCopyLinkedRepoDirectory;
    QString m_sshCopyLinkedRepoFolderName;
    QMap<WordPressLinkedFolderKind, QStringList> m_remoteLinkedFolderNames;
    std::optional<WordPressLayout> m_remoteLinkedFoldersLayout;
    bool m_isLoadingRemoteLinkedFolders = false;
    QString m_wordpressThemesToInstall;
    QString m_wordpressPluginsToInstall;
    QMap<QString, QList<FileSyncService::RemoteDirectoryEntry>> m_remoteTreeChildren;
    QSet<QString> m_remoteTreeExpanded;
    QSet<QString> m_remoteTreeLoading;
    std::optional<QString> m_remoteTreeError;
    QString m_sshCopySiteUrl;
    bool m_isTestingSshCopy = false;
    std::optional<FileSyncService::SshTestResult> m_sshCopyTestResult;
    int m_serverCopyGeneration = 0;
    std::optional<QUrl> m_linkedRepoFromEarlierAttempt;
    std::optional<ClonedRemoteDatabase> m_clonedRemoteDb;
    std::optional<CreationJob> m_buildTask;
    std::unique_ptr<ProcessExecutor> m_processExecutor;
    std::optional<CreationJob> m_timerTask;
    std::optional<QDateTime> m_buildStartTime;
    std::shared_ptr<BuildSession> m_buildSession;
    QPointer<Project> m_draftProject;
    QPointer<ModelContext> m_modelContext;
    bool m_resumeToReviewAfterDetection = false;
    std::optional<int> m_copyExpectedEntryCount;
    int m_currentStepLiveLines = 0;
    QPointer<Project> m_addedProject;
};

} // namespace tessary
