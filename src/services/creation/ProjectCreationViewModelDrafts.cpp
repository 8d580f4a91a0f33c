/*
 * Turns the wizard's fields into a stored draft project and puts saved service rows back into the
 * model. saveDraft is the centre: it updates the attached draft or inserts a new project, then
 * attaches the configuration, the administrator password and the snapshot from makeDraftState
 * before saving the context. draftStack yields the stack that belongs to the current choices, and
 * applyDraftServices merges saved rows into the current service list.
 */
#include "services/creation/ProjectCreationViewModel.h"

#include "core/Log.h"
#include "core/RawValue.h"
#include "services/build/DraftAdministratorPassword.h"
#include "services/projects/ProjectDevicePaths.h"

#include <algorithm>

namespace tessary {

namespace {

const QString category = QStringLiteral("Project Creation");

} // namespace

ProjectDraftState ProjectCreationViewModel::makeDraftState() const
{
    ProjectDraftState state;
    state.wizardStep = ProjectDraftState::wizardStepFor(m_buildState);
    state.source = rawValue(m_source);
    state.startMode = rawValue(m_startMode);
    state.blankProjectType = rawValue(m_blankProjectType);
    state.selectedRuntimeId = m_selectedRuntimeId;
    QList<ProjectDraftState::Service> rows;
    for (const ServiceSpec &service : m_services)
        rows.append({ rawValue(service.kind), service.version, service.isEnabled });
    state.services = rows;
    state.cloneBranch = m_cloneBranch;
    state.importFolderChosen = m_importFolderChosen;
    state.importDetectedType = rawValue(m_importDetectedType);
    // The connection fields are kept as typed, untrimmed; the server password is not part of this
    // state.
    state.sshCopyHost = m_sshCopyHost;
    state.sshCopyUser = m_sshCopyUser;
    state.sshCopyPort = m_sshCopyPort;
    state.sshCopyKeyPath = m_sshCopyKeyPath;
    state.sshCopyJumpHost = m_sshCopyJumpHost;
    state.sshCopyRemotePath = m_sshCopyRemotePath;
    // Sorted so that the same excludes give the same stored list, whatever order the container
    // yields them in.
    QStringList excludes(m_sshCopyExcludes.begin(), m_sshCopyExcludes.end());
    std::sort(excludes.begin(), excludes.end());
    state.sshCopyExcludes = excludes;
    state.sshCopyInitGitRepo = m_sshCopyInitGitRepo;
    state.sshCopySiteUrl = m_sshCopySiteUrl;
    state.sshCopyLinksThemeRepo = m_sshCopyKeepsLinkedRepo;
    // This is the raw text of the field and may name several themes, split at commas when the
    // project is finalized.
    state.sshCopyThemeName = m_sshCopyLinkedThemeNames;
    state.sshCopyPluginNames = m_sshCopyLinkedPluginNames;
    state.sshCopyThemeRepoDirectory = m_sshCopyLinkedRepoDirectory;
    state.sshCopyThemeRepoFolderName = m_sshCopyLinkedRepoFolderName;
    state.wordpressThemesToInstall = m_wordpressThemesToInstall;
    state.wordpressPluginsToInstall = m_wordpressPluginsToInstall;
    return state;
}

// Merges by kind: a row whose kind is unknown or absent from the current services is skipped, and
// a service without a row keeps its version and enabled flag. A lone row for one service therefore
// changes that service and no other. Null or empty rows change nothing.
void ProjectCreationViewModel::applyDraftServices(const std::optional<QList<ProjectDraftState::Service>> &rows)
{
    if (!rows || rows->isEmpty())
        return;
    QList<ServiceSpec> services = m_services;
    for (const ProjectDraftState::Service &row : *rows) {
        const std::optional<ServiceSpec::Kind> kind = fromRawValue<ServiceSpec::Kind>(row.kind);
        if (!kind)
            continue;
        const auto match = std::find_if(
            services.begin(), services.end(), [&](const ServiceSpec &service) { return service.kind == *kind; });
        if (match == services.end())
            continue;
        match->version = row.version;
        match->isEnabled = row.isEnabled;
    }
    // The merged list is set once, after the loop, and the PHP version is synced after that rather
    // than row by row.
    setServices(services);
    syncPHPVersion();
}

Stack *ProjectCreationViewModel::draftStack() const
{
    // m_selectedStack may still hold an earlier choice, so it counts only while both the source
    // and the start mode point at a stack.
    if (m_source == ProjectSource::stack && m_startMode == ProjectStartMode::stack)
        return m_selectedStack;
    return nullptr;
}

Project *ProjectCreationViewModel::saveDraft(ModelContext &context, Stack *stack)
{
    const QString name = m_configuration.projectName.isEmpty() ? tr("Untitled Project") : m_configuration.projectName;
    // A stack decides the type first, then the detected type of an imported folder; the blank
    // project type covers the rest.
    ProjectType type = m_blankProjectType;
    if (stack)
        type = stack->projectType();
    else if (m_source == ProjectSource::importFolder)
        type = m_importDetectedType;
    const QString folder = m_configuration.projectFolderPath();

    // An attached project is reused only while it is still a draft; otherwise a new one is
    // inserted.
    Project *project = m_draftProject && m_draftProject->isDraft() ? m_draftProject.data() : nullptr;
    if (project) {
        project->setName(name);
        setPathForThisDevice(*project, folder);
        project->setType(type);
        project->setStack(stack);
    } else {
        project = context.insert(makeProject(name, folder, type, nullptr, stack, true));
    }

    // The stored form leaves the administrator password out; the secret store keeps it for the draft.
    project->setDraftConfiguration(m_configuration);
    // Needs the project's id, so it comes after the insert. A failure is logged and the draft is
    // still saved.
    if (!DraftAdministratorPassword::save(keychain(), project->id(), m_configuration))
        Log::error(category, QStringLiteral("Could not keep the draft's WordPress administrator password"));
    project->setDraftWizardState(makeDraftState());
    project->setBuildStackId(stack ? std::optional<QUuid>(stack->id()) : std::nullopt);
    project->setUpdatedAt(QDateTime::currentDateTimeUtc());
    if (m_configuration.phpVersion)
        project->setPhpVersion(PHPVersion::majorMinor(m_configuration.phpVersion->version));
    project->setGroup(m_selectedGroup);

    // Attached before the save, so that after a failed save the next call updates this draft
    // instead of inserting a second one.
    setDraftProject(project);
    setModelContext(&context);

    if (const auto saved = context.save(); !saved)
        Log::error(category, QStringLiteral("Failed to save draft: ") + saved.error().message());
    else
        Log::write(category, QStringLiteral("Draft saved: ") + name, ActivityType::success);
    return project;
}

bool ProjectCreationViewModel::hasUnsavedInput() const
{
    // An attached draft counts even on the source step; without one, the wizard must have moved
    // past that step.
    if (m_draftProject && m_draftProject->isDraft())
        return true;
    return m_buildState.which() != BuildState::Case::source;
}

} // namespace tessary
