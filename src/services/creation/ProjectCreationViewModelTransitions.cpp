/*
 * Decides when the wizard may move on and prepares the configuring step. Entering that step fills
 * in a missing project name, builds the default services for the effective project type and
 * carries the PHP service's version into the configuration. The configuration is changed by
 * copying it, editing the copy and passing it to setConfiguration(). An existing target folder is
 * handled apart from the other checks, through an approval tied to one path.
 */
#include "services/creation/ProjectCreationViewModel.h"

#include "services/build/BuildConfigurationChecks.h"
#include "services/creation/steps/CreationRules.h"

#include <QFileInfo>

#include <algorithm>

namespace tessary {

namespace {

// Server folder names that say where a site is served from, not what it is.
bool isGenericFolderName(const QString &name)
{
    static const QSet<QString> generic { QStringLiteral("public"), QStringLiteral("public_html"),
        QStringLiteral("htdocs"), QStringLiteral("www"), QStringLiteral("web") };
    return generic.contains(name.toLower());
}

// Walks back from the end of the path to the first folder that isn't generic: "/srv/My
// Shop/public_html" gives "my-shop". When each piece is generic the last one is used, so
// "/www/public" gives "public". A path with no pieces gives an empty name.
QString projectNameFromServerPath(const QString &remotePath)
{
    const QStringList pieces = remotePath.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (pieces.isEmpty())
        return QString();
    QString taken = pieces.last();
    for (auto piece = pieces.crbegin(); piece != pieces.crend(); ++piece) {
        if (!isGenericFolderName(*piece)) {
            taken = *piece;
            break;
        }
    }
    return taken.toLower().replace(QLatin1Char(' '), QLatin1Char('-'));
}

} // namespace

ProjectType ProjectCreationViewModel::effectiveProjectType() const
{
    switch (m_source) {
    case ProjectSource::stack:
        // Blank mode wins even if a stack is still selected from earlier.
        if (m_startMode == ProjectStartMode::blank || !m_selectedStack)
            return m_blankProjectType;
        return m_selectedStack->projectType();
    case ProjectSource::clone:
        return ProjectType::laravel;
    case ProjectSource::copyFromServer:
        return ProjectType::wordpress;
    case ProjectSource::importFolder:
        return m_importDetectedType;
    }
    return m_blankProjectType;
}

// Each wizard step has its own condition; in the remaining states, such as a running build, there
// is nothing to advance to.
bool ProjectCreationViewModel::canAdvance() const
{
    switch (m_buildState.which()) {
    case BuildState::Case::source:
        return true;
    case BuildState::Case::choosingStack:
        return m_startMode == ProjectStartMode::blank || m_selectedStack;
    case BuildState::Case::cloningRepository:
        return isRemoteUrlValid();
    case BuildState::Case::importingFolder:
        // The second argument tells the check that the folder is being imported, as in
        // isConfigurationValid().
        return m_importFolderChosen && !targetDirectoryError(m_configuration, true);
    case BuildState::Case::copyingFromServer:
        return isSshCopyInputComplete() && (!keepsLinkedRepo() || !linkedRepoValidationMessage());
    case BuildState::Case::configuring: {
        if (!isProjectNameAcceptable())
            return false;
        const QString &name = m_configuration.projectName;
        // An existing project folder is settled by the overwrite confirmation, not here.
        if (targetDirectoryError(m_configuration, false) && !QFileInfo(m_configuration.projectFolderPath()).exists())
            return false;
        if (isWordPressStack() && m_configuration.wordpressSettings
            && m_configuration.wordpressSettings->validationMessage(name))
            return false;
        return true;
    }
    case BuildState::Case::reviewingSpecifications:
        // The configuration is checked again here because it can have become invalid since the
        // steps were generated.
        return isConfigurationValid() && !m_steps.isEmpty();
    default:
        return false;
    }
}

void ProjectCreationViewModel::advanceToConfigure()
{
    // A name already typed, restored or taken from an imported folder is never replaced.
    if (m_configuration.projectName.isEmpty()) {
        std::optional<QString> name;
        if (m_source == ProjectSource::clone)
            name = CreationRules::projectNameFromRepoUrl(m_configuration.gitSettings.remoteUrl);
        else if (m_source == ProjectSource::copyFromServer)
            name = projectNameFromServerPath(m_sshCopyRemotePath);
        if (name) {
            BuildConfiguration configuration = m_configuration;
            configuration.projectName = *name;
            setConfiguration(configuration);
        }
    }
    refreshServices();
    setBuildState(BuildState::Case::configuring);
}

void ProjectCreationViewModel::refreshServices()
{
    // A stack can stay selected after the source changes, so it is passed on only when the source
    // is a stack.
    const Stack *stack = m_source == ProjectSource::stack ? m_selectedStack.data() : nullptr;
    setServices(ServiceSpec::defaultServices(effectiveProjectType(), stack, m_availablePHPVersions));
    syncPHPVersion();
}

// The enabled PHP service decides the version. Its row holds major and minor, so a row with "8.3"
// picks an installed 8.3.12. If none matches, an entry is made from the row's own text, which
// keeps the choice. Without an enabled PHP row the configuration stays as it is.
void ProjectCreationViewModel::syncPHPVersion()
{
    const auto row = std::find_if(m_services.begin(), m_services.end(),
        [](const ServiceSpec &service) { return service.kind == ServiceSpec::Kind::php && service.isEnabled; });
    if (row == m_services.end())
        return;
    const auto installed = std::find_if(m_availablePHPVersions.begin(), m_availablePHPVersions.end(),
        [&](const PHPVersion &version) { return PHPVersion::majorMinor(version.version) == row->version; });
    BuildConfiguration configuration = m_configuration;
    if (installed != m_availablePHPVersions.end())
        configuration.phpVersion = *installed;
    else
        configuration.phpVersion = PHPVersion { row->version, row->version, false, PHPVersion::Source::herd };
    setConfiguration(configuration);
}

bool ProjectCreationViewModel::needsOverwriteApproval() const
{
    if (m_source == ProjectSource::importFolder)
        return false;
    const QString folder = m_configuration.projectFolderPath();
    if (!QFileInfo(folder).exists())
        return false;
    // Approval holds for one exact path. After approving "/sites/shop", a rename to "blog" asks
    // again if "/sites/blog" exists.
    return !(m_configuration.overwriteApprovedPath && *m_configuration.overwriteApprovedPath == folder);
}

void ProjectCreationViewModel::resetToSource()
{
    setBuildState(BuildState::Case::source);
}

// Reading gives defaults without storing them; the settings come into being in the configuration
// only through the setter.
BuildConfiguration::WordPressSettings ProjectCreationViewModel::effectiveWordPressSettings() const
{
    return m_configuration.wordpressSettings.value_or(BuildConfiguration::WordPressSettings {});
}

void ProjectCreationViewModel::setEffectiveWordPressSettings(const BuildConfiguration::WordPressSettings &settings)
{
    BuildConfiguration configuration = m_configuration;
    configuration.wordpressSettings = settings;
    setConfiguration(configuration);
}

} // namespace tessary
