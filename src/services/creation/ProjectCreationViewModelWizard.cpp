/*
 * Brings the wizard to a given point: straight to configuring from a stack, to a chosen import
 * folder, or back to where a saved draft was left. Loading a draft sets the configuration and
 * stack first, then the saved fields, and then moves through the steps as far as the state allows.
 * A draft that was at review but isn't valid yet stops at configuring with a flag set, and
 * resumeAfterDetection() makes the second attempt.
 */
#include "services/creation/ProjectCreationViewModel.h"

#include "core/FireAndForget.h"
#include "core/Log.h"
#include "core/RawValue.h"
#include "services/build/BuildConfigurationChecks.h"
#include "services/build/DraftAdministratorPassword.h"
#include "services/creation/steps/BuildStepGenerator.h"
#include "services/creation/steps/CreationRules.h"
#include "services/projects/ProjectKindDetection.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace tessary {

namespace {

const QString category = QStringLiteral("Project Creation");

BuildState sourceStep(ProjectSource source)
{
    switch (source) {
    case ProjectSource::stack:
        return BuildState::Case::choosingStack;
    case ProjectSource::clone:
        return BuildState::Case::cloningRepository;
    case ProjectSource::copyFromServer:
        return BuildState::Case::copyingFromServer;
    case ProjectSource::importFolder:
        return BuildState::Case::importingFolder;
    }
    return BuildState::Case::choosingStack;
}

} // namespace

void ProjectCreationViewModel::startWithStack(Stack *stack)
{
    setSource(ProjectSource::stack);
    setStartMode(ProjectStartMode::stack);
    setSelectedStack(stack);
    // The source, mode and stack must be set by now, since the runtime and the default services
    // are derived from them.
    applyStackRuntime();
    refreshServices();
    setBuildState(BuildState::Case::configuring);
}

void ProjectCreationViewModel::chooseImportFolder(const QUrl &folder)
{
    // Cleaning drops a trailing slash, without which the file name would be empty:
    // "/home/me/site/" gives the directory "/home/me" and the name "site".
    const QString path = QDir::cleanPath(folder.toLocalFile());
    const QFileInfo info(path);
    BuildConfiguration configuration = m_configuration;
    configuration.targetDirectory = QUrl::fromLocalFile(info.path());
    configuration.projectName = info.fileName();
    setConfiguration(configuration);
    setImportDetectedType(detectProjectType(path));
    // Clears the Git details of a folder chosen before, so they don't show for this one while its
    // own are being loaded.
    setImportGitUrl(QString());
    setImportGitBranch(QString());
    setImportGitRepoPath(QString());
    setImportFolderChosen(true);
    setIsScanningImport(true);
    fireAndForget(loadImportGitDetails(QUrl::fromLocalFile(path)));
}

void ProjectCreationViewModel::resumeAfterDetection()
{
    if (!m_resumeToReviewAfterDetection)
        return;
    // Cleared before the checks, so there is one attempt only and a later detection can't move the
    // user to review unexpectedly.
    setResumeToReviewAfterDetection(false);
    // The user may have left the step meanwhile, and an existing folder still needs approval.
    if (m_buildState.which() != BuildState::Case::configuring || needsOverwriteApproval() || !isConfigurationValid())
        return;
    // Must come before generateSteps(), which copies the configuration into its input.
    syncPHPVersion();
    generateSteps();
    setBuildState(BuildState::Case::reviewingSpecifications);
}

void ProjectCreationViewModel::generateSteps()
{
    StepGenerationInput input = stepGenerationInput();
    // Symlink settings that are switched off or incomplete give no starter theme command.
    if (m_configuration.symlinkSettings && m_configuration.symlinkSettings->enabled
        && m_configuration.symlinkSettings->isValid())
        input.starterThemeCommand = starterThemeCommand(*m_configuration.symlinkSettings);
    const BuildStepGenerator::Result generated = BuildStepGenerator::generateSteps(input);
    // The generator may adjust the configuration it was given; the adjusted one replaces the
    // current one.
    if (generated.configurationChanged)
        setConfiguration(generated.configuration);
    setSteps(generated.steps);
}

void ProjectCreationViewModel::applyDraftState(const ProjectDraftState &state)
{
    // A raw value that matches no enumerator is skipped and the current setting stays.
    if (state.source)
        if (const auto value = fromRawValue<ProjectSource>(*state.source))
            setSource(*value);
    if (state.startMode)
        if (const auto value = fromRawValue<ProjectStartMode>(*state.startMode))
            setStartMode(*value);
    if (state.blankProjectType)
        if (const auto value = fromRawValue<ProjectType>(*state.blankProjectType))
            setBlankProjectType(*value);
    if (state.importDetectedType)
        if (const auto value = fromRawValue<ProjectType>(*state.importDetectedType))
            setImportDetectedType(*value);
    if (state.selectedRuntimeId)
        setSelectedRuntimeId(*state.selectedRuntimeId);
    if (state.cloneBranch)
        setCloneBranch(*state.cloneBranch);

    // Unlike the fields above, these are reset when the draft lacks them, so nothing from an
    // earlier project remains.
    setSshCopyHost(state.sshCopyHost.value_or(QString()));
    setSshCopyUser(state.sshCopyUser.value_or(QString()));
    setSshCopyKeyPath(state.sshCopyKeyPath.value_or(QString()));
    setSshCopyJumpHost(state.sshCopyJumpHost.value_or(QString()));
    setSshCopyRemotePath(state.sshCopyRemotePath.value_or(QString()));
    setSshCopySiteUrl(state.sshCopySiteUrl.value_or(QString()));
    setSshCopyLinkedThemeNames(state.sshCopyThemeName.value_or(QString()));
    setSshCopyLinkedPluginNames(state.sshCopyPluginNames.value_or(QString()));
    setSshCopyLinkedRepoFolderName(state.sshCopyThemeRepoFolderName.value_or(QString()));
    setWordpressThemesToInstall(state.wordpressThemesToInstall.value_or(QString()));
    setWordpressPluginsToInstall(state.wordpressPluginsToInstall.value_or(QString()));
    setSshCopyPort(state.sshCopyPort.value_or(22));
    const QStringList excludes = state.sshCopyExcludes.value_or(QStringList());
    setSshCopyExcludes(QSet<QString>(excludes.begin(), excludes.end()));
    setSshCopyInitGitRepo(state.sshCopyInitGitRepo.value_or(false));
    setSshCopyKeepsLinkedRepo(state.sshCopyLinksThemeRepo.value_or(false));
    setSshCopyLinkedRepoDirectory(
        state.sshCopyThemeRepoDirectory.value_or(CreationRules::defaultThemeRepoDirectory(defaults())));

    if (m_source == ProjectSource::importFolder) {
        const QString folder = m_configuration.projectFolderPath();
        // The folder may have been moved or deleted since the draft was saved, so it is chosen
        // again only if it is still a directory. Choosing it also repeats the type and Git
        // detection.
        if (state.importFolderChosen.value_or(false) && QFileInfo(folder).isDir())
            chooseImportFolder(QUrl::fromLocalFile(folder));
        else
            setImportFolderChosen(false);
    }

    // Step 1 is the source, 2 the source's own page, 3 configuring and 4 review. A stored 0
    // becomes 1 and a stored 7 becomes 4.
    int step = std::clamp(state.wizardStep, 1, 4);
    // Without its stack or import folder the wizard can't go past the page where that is chosen.
    if (m_source == ProjectSource::stack && m_startMode == ProjectStartMode::stack && !m_selectedStack)
        step = std::min(step, 2);
    if (m_source == ProjectSource::importFolder && !m_importFolderChosen)
        step = std::min(step, 2);

    setBuildState(BuildState::Case::source);
    if (step >= 2)
        setBuildState(sourceStep(m_source));
    if (step >= 3) {
        advanceToConfigure();
        // Has to follow advanceToConfigure(), which fills the services with defaults and would
        // overwrite the saved ones.
        applyDraftServices(state.services);
    }
    if (step >= 4 && !needsOverwriteApproval()) {
        if (isConfigurationValid()) {
            // The restored services may name another PHP version than the defaults did.
            syncPHPVersion();
            generateSteps();
            setBuildState(BuildState::Case::reviewingSpecifications);
        }
        // Still configuring means the configuration wasn't valid, for example because the tools
        // haven't been detected yet. A draft that waits for overwrite approval doesn't get this
        // flag.
        if (m_buildState.which() == BuildState::Case::configuring)
            setResumeToReviewAfterDetection(true);
    }
}

void ProjectCreationViewModel::loadDraft(Project &project, const QList<Stack *> &stacks)
{
    if (!project.isDraft())
        return;
    std::optional<BuildConfiguration> configuration = project.draftConfiguration();
    if (!configuration)
        return;
    // Works on the local copy, so the configuration is stored once, after the restore.
    if (configuration->wordpressSettings)
        DraftAdministratorPassword::restore(keychain(), project.id(), *configuration);
    setConfiguration(*configuration);

    if (const std::optional<QUuid> stackId = project.buildStackId()) {
        const auto stack = std::find_if(
            stacks.begin(), stacks.end(), [&](const Stack *candidate) { return candidate->id() == *stackId; });
        // A stack that is no longer in the list clears the selection, and the draft continues
        // below in blank mode with the project's own type.
        setSelectedStack(stack != stacks.end() ? *stack : nullptr);
    }
    if (m_selectedStack) {
        setStartMode(ProjectStartMode::stack);
    } else {
        setStartMode(ProjectStartMode::blank);
        setBlankProjectType(project.type());
    }
    // Starting values for a draft without wizard state; applyDraftState() replaces the source and
    // start mode when the draft has them saved.
    setSource(ProjectSource::stack);
    setSelectedGroup(project.group());
    setDraftProject(&project);

    if (const std::optional<ProjectDraftState> state = project.draftWizardState())
        applyDraftState(*state);
    else
        setBuildState(BuildState::Case::choosingStack);
    Log::info(category, QStringLiteral("Loaded draft: ") + project.name());
}

} // namespace tessary
