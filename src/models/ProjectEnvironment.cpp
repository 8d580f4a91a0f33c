/*
 * Describes how an environment record is stored and derives values from its columns: a title, SSH
 * addresses, a setup status and two lists. The derived values are computed on each call, so they
 * follow the setters at once. Each list lives as JSON bytes in one column; its getter decodes the
 * bytes anew and its setter goes through the ordinary column setter, so changing a returned list
 * does not change the record.
 */
#include "models/ProjectEnvironment.h"

#include "models/JsonList.h"

#include <QCoreApplication>

namespace tessary {

namespace {
// Present and not the empty text; nothing is trimmed.
bool isSet(const std::optional<QString> &text)
{
    return text && !text->isEmpty();
}
} // namespace

// m_createdAt is declared before m_updatedAt, so it is initialised first and both hold the same
// instant; swapping the declarations would read it before it is constructed. Rows from the store
// use the default constructor, which leaves the port absent, not 22.
ProjectEnvironment::ProjectEnvironment(const QString &name, const QString &displayName, qint64 sortOrder)
    : m_name(name)
    , m_displayName(displayName)
    , m_sortOrder(sortOrder)
    , m_sshPort(22)
    , m_createdAt(QDateTime::currentDateTimeUtc())
    , m_updatedAt(m_createdAt)
{ }

const RecordSchema &ProjectEnvironment::entity()
{
    using E = ProjectEnvironment;
    // Built once, on the first call, and shared by all environments. The in-memory passwords have
    // no column here; adding one would write them to the store.
    static const RecordSchema schema(QStringLiteral("ProjectEnvironment"), QStringLiteral("project_environments"),
        [] { return new ProjectEnvironment; },
        {
            column("name", &E::m_name),
            column("displayName", &E::m_displayName),
            column("sortOrder", &E::m_sortOrder),
            column("sshUser", &E::m_sshUser),
            column("sshHost", &E::m_sshHost),
            column("sshPort", &E::m_sshPort),
            column("remotePath", &E::m_remotePath),
            column("sshKeyPath", &E::m_sshKeyPath),
            column("sshJumpHost", &E::m_sshJumpHost),
            column("remoteDbHost", &E::m_remoteDbHost),
            column("remoteDbName", &E::m_remoteDbName),
            column("remoteDbUser", &E::m_remoteDbUser),
            column("localDbHost", &E::m_localDbHost),
            column("localDbName", &E::m_localDbName),
            column("localDbUser", &E::m_localDbUser),
            column("localUrl", &E::m_localUrl),
            column("remoteUrl", &E::m_remoteUrl),
            column("branch", &E::m_branch),
            column("createBranchIfMissing", &E::m_createBranchIfMissing, QStringLiteral("0")),
            column("gitRemoteUrl", &E::m_gitRemoteUrl),
            column("lastDeployedAt", &E::m_lastDeployedAt),
            column("lastDeployedSha", &E::m_lastDeployedSha),
            column("lastDeployedBy", &E::m_lastDeployedBy),
            column("autoDeploy", &E::m_autoDeploy, QStringLiteral("0")),
            column("excludeFilesData", &E::m_excludeFilesData),
            column("themeRepoPath", &E::m_themeRepoPath),
            column("secretsData", &E::m_secretsData),
            column("savedCommandsData", &E::m_savedCommandsData),
            column("createdAt", &E::m_createdAt),
            column("updatedAt", &E::m_updatedAt),
            // Deleting a project deletes its environments.
            reference("project", &E::m_project, DeleteRule::cascade),
        });
    return schema;
}

QString ProjectEnvironment::displayTitle() const
{
    const EnvironmentType type = inferEnvironmentType(m_name);
    // A display name equal to the English title of its type is shown through title(type); any
    // other text is returned as stored. The type comes from m_name, so renaming an environment can
    // change the result.
    return m_displayName == englishTitle(type) ? title(type) : m_displayName;
}

bool ProjectEnvironment::hasSSHConfig() const
{
    return isSet(m_sshHost) && isSet(m_sshUser);
}

bool ProjectEnvironment::hasRemoteDatabaseConfig() const
{
    return isSet(m_remoteDbHost) && isSet(m_remoteDbName);
}

bool ProjectEnvironment::hasLocalDatabaseConfig() const
{
    return isSet(m_localDbHost) && isSet(m_localDbName);
}

std::optional<QString> ProjectEnvironment::sshTarget() const
{
    if (!isSet(m_sshHost) || !isSet(m_sshUser))
        return std::nullopt;
    return *m_sshUser + u'@' + *m_sshHost;
}

std::optional<QString> ProjectEnvironment::sshDestination() const
{
    // Presence is enough here, unlike in sshTarget(): user deploy with an empty host gives
    // "deploy@", not nullopt. With host web1, port 2222 gives "deploy@web1:2222", while port 22 or
    // no port gives "deploy@web1".
    if (!m_sshHost || !m_sshUser)
        return std::nullopt;
    QString destination = *m_sshUser + u'@' + *m_sshHost;
    if (m_sshPort && *m_sshPort != 22)
        destination += u':' + QString::number(*m_sshPort);
    return destination;
}

ProjectEnvironment::ConfigurationStatus ProjectEnvironment::configurationStatus() const
{
    // The local environment is judged by its database alone and is never notSetUp. The match is
    // exact, so "Local" is treated as a remote one.
    if (m_name == QLatin1String("local"))
        return hasLocalDatabaseConfig() ? ConfigurationStatus::configured : ConfigurationStatus::partial;
    const Project *owner = project();
    const bool ssh = hasSSHConfig();
    const bool database = hasRemoteDatabaseConfig();
    // The conditional binds last: a WordPress project needs only SSH, and every other case,
    // including no project, needs SSH and a remote database. A WordPress environment with only a
    // database is therefore partial.
    const bool configured = owner && owner->type() == ProjectType::wordpress ? ssh : ssh && database;
    if (configured)
        return ConfigurationStatus::configured;
    return ssh || database ? ConfigurationStatus::partial : ConfigurationStatus::notSetUp;
}

QStringList ProjectEnvironment::excludeFiles() const
{
    const auto decodePath = [](const QJsonValue &value) -> std::optional<QString> {
        // toString() would turn a number or other non-string into an empty text, so such an entry
        // yields nullopt instead.
        return value.isString() ? std::optional<QString>(value.toString()) : std::nullopt;
    };
    return decodeJsonList<QString>(m_excludeFilesData, "excluded paths", decodePath);
}

void ProjectEnvironment::setExcludeFiles(const QStringList &paths)
{
    setExcludeFilesData(encodeJsonList(paths, [](const QString &path) { return QJsonValue(path); }));
}

QList<SavedCommand> ProjectEnvironment::savedCommands() const
{
    return decodeJsonList<SavedCommand>(m_savedCommandsData, "saved commands", &SavedCommand::fromJson);
}

void ProjectEnvironment::setSavedCommands(const QList<SavedCommand> &commands)
{
    setSavedCommandsData(encodeJsonList(commands, [](const SavedCommand &command) { return command.toJson(); }));
}

QString title(ProjectEnvironment::ConfigurationStatus status)
{
    switch (status) {
    case ProjectEnvironment::ConfigurationStatus::configured:
        return QCoreApplication::translate("ConfigurationStatus", "Configured");
    case ProjectEnvironment::ConfigurationStatus::partial:
        return QCoreApplication::translate("ConfigurationStatus", "Partial");
    case ProjectEnvironment::ConfigurationStatus::notSetUp:
        return QCoreApplication::translate("ConfigurationStatus", "Not Setup");
    }
    // Reached only by a value outside the enumerators.
    return {};
}

} // namespace tessary
