/*
 * Turns a finished wizard run into a project in the model context. finalizeProject settles the
 * type, reuses the attached draft or inserts a new project, then applies general settings followed
 * by those of the chosen source, so the later ones win. Once the project is complete it fills in
 * its environments: the administrator login for a WordPress stack, the connection details for a
 * server copy. It ends by saving, recording the activity and remembering the project so that a
 * repeated call returns it.
 */
#include "services/creation/ProjectCreationViewModel.h"

#include "core/ListParsing.h"
#include "core/Log.h"
#include "core/TextScan.h"
#include "models/EnvironmentType.h"
#include "models/ProjectEnvironment.h"
#include "models/Secret.h"
#include "platform/UserDefaults.h"
#include "services/activity/ActivityService.h"
#include "services/environments/SecretAccess.h"
#include "services/projects/ProjectDevicePaths.h"
#include "services/projects/ProjectKindDetection.h"
#include "services/projects/WordPressDetection.h"
#include "services/runtime/RuntimeProviderRegistry.h"
#include "services/secrets/KeychainService.h"

#include <QDir>
#include <QFileInfo>

namespace tessary {

namespace {

const QString category = QStringLiteral("Project Creation");

bool hasSecretNamed(const QList<Secret> &secrets, const QString &name)
{
    return std::any_of(secrets.begin(), secrets.end(), [&](const Secret &secret) { return secret.name == name; });
}

} // namespace

Project *ProjectCreationViewModel::finalizeProject(ModelContext &context)
{
    // A second call returns the project from the first, so nothing is inserted or recorded twice.
    if (m_addedProject)
        return m_addedProject;

    const QString name = m_configuration.projectName;
    const QString folder = m_configuration.projectFolderPath();

    ProjectType type = m_blankProjectType;
    // Clone and server copy detect the type from the files, so the folder has to be in place by
    // now. A stack source with no stack selected falls back to the blank project type.
    switch (m_source) {
    case ProjectSource::stack:
        type = m_selectedStack ? m_selectedStack->projectType() : m_blankProjectType;
        break;
    case ProjectSource::importFolder:
        type = m_importDetectedType;
        break;
    case ProjectSource::clone:
    case ProjectSource::copyFromServer:
        type = detectProjectType(folder);
        break;
    }

    // A draft becomes the project itself and keeps its id. Its name, path and type are written
    // again because they may have changed since it was saved; a project named shop gets shop.test
    // as its URL.
    Project *project = m_draftProject;
    if (project) {
        project->setName(name);
        setPathForThisDevice(*project, folder);
        project->setType(type);
        if (m_source == ProjectSource::stack)
            project->setStack(m_selectedStack);
        project->setHerdUrl(name + QStringLiteral(".test"));
    } else {
        project = context.insert(makeProject(name, folder, type));
        if (m_source == ProjectSource::stack)
            project->setStack(m_selectedStack);
    }

    // Runs after the default URL is set, so a linked project's own domain replaces it.
    if (m_configuration.herdSettings && m_configuration.herdSettings->linkToHerd)
        project->setHerdUrl(m_configuration.herdSettings->domain(name));

    // A valid, enabled symlink takes precedence over a newly initialized repository. The source
    // switch further down may still replace either path.
    const auto &symlink = m_configuration.symlinkSettings;
    if (symlink && symlink->enabled && symlink->isValid())
        project->setGitPath(symlink->linkPath());
    else if (m_configuration.gitSettings.initializeRepository)
        project->setGitPath(folder);

    if (m_selectedStack && m_selectedStack->builtInIdentifier() == QStringLiteral("woocommerce"))
        project->setIsWooCommerce(true);

    project->setGroup(m_selectedGroup);

    const RuntimeProviderRegistry &runtimes = RuntimeProviderRegistry::shared();
    // The Herd runtime is stored as no id at all, so an empty runtime id on a project stands for
    // Herd.
    project->setRuntimeId(
        m_selectedRuntimeId == runtimes.herd().id() ? std::nullopt : std::optional<QString>(m_selectedRuntimeId));
    // An image already on the project is kept. With no PHP version configured, the image becomes
    // php:8.4.
    if (m_selectedRuntimeId == runtimes.container().id() && !project->containerImage()) {
        const QString version = m_configuration.phpVersion ? PHPVersion::majorMinor(m_configuration.phpVersion->version)
                                                           : QStringLiteral("8.4");
        project->setContainerImage(QStringLiteral("php:") + version);
    }

    // Comes after the general git and WooCommerce settings because what the source knows overrides
    // them. For an imported or copied WordPress site, detection in the folder has the last word on
    // the WooCommerce flag.
    switch (m_source) {
    case ProjectSource::copyFromServer:
        // With a linked repository, the git path points at that repository and not at the site
        // folder, and the comma-separated theme and plugin names become linked folders. Without
        // one, the site folder is used if it holds a .git entry.
        if (keepsLinkedRepo()) {
            const QString repoPath = linkedRepoPath();
            project->setGitPath(repoPath);
            project->setWordpressLinkedFolders(WordPressLinkedFolder::folders(
                parseCommaList(m_sshCopyLinkedThemeNames), parseCommaList(m_sshCopyLinkedPluginNames)));
            // Remembers the parent, not the repository itself: for /home/me/repos/theme the stored
            // value is /home/me/repos.
            defaults().setString(QStringLiteral("themeRepoDirectory"), QFileInfo(repoPath).path());
        } else if (QFileInfo::exists(folder + QStringLiteral("/.git"))) {
            project->setGitPath(folder);
        }
        if (type == ProjectType::wordpress)
            project->setIsWooCommerce(detectWooCommerce(folder));
        break;
    case ProjectSource::importFolder:
        // These are empty when loadImportGitDetails found nothing; the project then keeps the
        // values it has.
        if (!m_importGitUrl.isEmpty())
            project->setGitRepository(m_importGitUrl);
        if (!m_importGitRepoPath.isEmpty())
            project->setGitPath(m_importGitRepoPath);
        if (type == ProjectType::wordpress)
            project->setIsWooCommerce(detectWooCommerce(folder));
        break;
    case ProjectSource::clone: {
        const QString url = m_configuration.gitSettings.remoteUrl.trimmed();
        // A blank URL leaves the repository unset, but the folder still becomes the git path.
        if (!url.isEmpty())
            project->setGitRepository(url);
        project->setGitPath(folder);
        break;
    }
    case ProjectSource::stack:
        break;
    }

    const QList<ProjectEnvironment *> environments = project->projectEnvironments();

    // The login goes to the environment named exactly "local"; if there is none, it is not stored
    // here.
    if (m_source == ProjectSource::stack && type == ProjectType::wordpress) {
        const auto local = std::find_if(environments.begin(), environments.end(),
            [](const ProjectEnvironment *environment) { return environment->name() == QStringLiteral("local"); });
        if (local != environments.end()) {
            const BuildConfiguration::WordPressSettings settings
                = m_configuration.wordpressSettings.value_or(BuildConfiguration::WordPressSettings {});
            // Starts from the stored secrets and adds what is missing, so the list written back
            // still contains the existing ones. A login already there is not overwritten, which
            // matters for a reused draft.
            QList<Secret> secrets = secretAccess().secrets(**local);
            if (!hasSecretNamed(secrets, QStringLiteral("WP_ADMIN_USER"))) {
                Secret user;
                user.name = QStringLiteral("WP_ADMIN_USER");
                user.value = settings.resolvedAdminUsername();
                secrets.append(user);
            }
            if (!hasSecretNamed(secrets, QStringLiteral("WP_ADMIN_PASSWORD"))) {
                // Marked secret, so it is masked wherever variables are listed.
                Secret password;
                password.name = QStringLiteral("WP_ADMIN_PASSWORD");
                password.value = settings.adminPassword;
                password.isSecretFlag = true;
                secrets.append(password);
            }
            // A failed write is logged and finalization goes on.
            if (const auto written = secretAccess().setSecrets(**local, secrets); !written)
                Log::error(category,
                    QStringLiteral("Could not store the WordPress administrator login: ") + written.error().message());
        }
    }

    if (m_source == ProjectSource::copyFromServer) {
        // Takes the first environment whose name is inferred to mean production. If none matches,
        // the connection details are not copied to the project.
        const auto production
            = std::find_if(environments.begin(), environments.end(), [](const ProjectEnvironment *environment) {
                  return inferEnvironmentType(environment->name()) == EnvironmentType::production;
              });
        if (production != environments.end()) {
            ProjectEnvironment &environment = **production;
            environment.setSshHost(trimBlanks(m_sshCopyHost).toString());
            environment.setSshUser(trimBlanks(m_sshCopyUser).toString());
            environment.setSshPort(m_sshCopyPort);
            // A blank key path or jump host is stored as no value, not as an empty string.
            environment.setSshKeyPath(nonEmptyTrimmed(m_sshCopyKeyPath));
            environment.setSshJumpHost(nonEmptyTrimmed(m_sshCopyJumpHost));
            environment.setRemotePath(trimBlanks(m_sshCopyRemotePath).toString());
            if (const QString site = trimBlanks(m_sshCopySiteUrl).toString(); !site.isEmpty())
                environment.setRemoteUrl(site);
            if (m_clonedRemoteDb) {
                environment.setRemoteDbName(m_clonedRemoteDb->name);
                environment.setRemoteDbHost(m_clonedRemoteDb->host);
                environment.setRemoteDbUser(m_clonedRemoteDb->user);
                environment.setRemoteDbPassword(m_clonedRemoteDb->password);
            }
            // An empty password field leaves the environment's password as it is.
            if (!m_sshCopyPassword.isEmpty())
                environment.setSshPassword(m_sshCopyPassword);
            // Has to follow the database and SSH password setters, so that it works on the new
            // values.
            keychain().savePasswords(environment);
            environment.setUpdatedAt(QDateTime::currentDateTimeUtc());
        }
    }

    if (const auto saved = context.save(); !saved)
        Log::error(category, QStringLiteral("Failed to save project: ") + saved.error().message());

    // Lets go of the draft, now a full project, so that a later saveDraft inserts a new one
    // instead of changing this one.
    if (m_draftProject)
        setDraftProject(nullptr);

    Log::write(category,
        QStringLiteral("Project '%1' added to Tessary (group: %2)")
            .arg(name, m_selectedGroup ? m_selectedGroup->name() : QStringLiteral("none")),
        ActivityType::success);
    activity().record(ActivityEventKind::projectCreated, project->id(), project->name());

    // Arms the check at the top of this method.
    setAddedProject(project);
    return project;
}

} // namespace tessary
