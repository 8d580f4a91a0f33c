/*
 * Defines how a project record is created, mapped to its table and read through typed views of its
 * stored values. The schema ties each stored name to a member. Several members hold JSON bytes or
 * raw text, which the typed getters decode on each call and the typed setters encode before
 * passing them to the plain property setters. Linked WordPress folders have two stored forms, and
 * their getter and setter must agree on which one counts.
 */
#include "models/Project.h"

#include "models/BuildConfiguration.h"
#include "models/EnvironmentVariable.h"
#include "models/JsonList.h"
#include "models/ModelContext.h"
#include "models/ProjectDraftState.h"
#include "models/ProjectEnvironment.h"
#include "models/Secret.h"

namespace tessary {

// A project named "shop" starts with the address "shop.test"; setName does not update it later.
// Both variable lists start as empty JSON arrays, and notes as an empty rather than a null string.
// m_updatedAt copies m_createdAt, so both hold the same instant; this relies on m_createdAt being
// declared first in the class.
Project::Project(
    const QString &name, const QString &path, ProjectType type, ProjectGroup *group, Stack *stack, bool isDraft)
    : m_name(name)
    , m_type(type)
    , m_path(path)
    , m_herdUrl(name + QStringLiteral(".test"))
    , m_environmentVariables("[]")
    , m_secrets("[]")
    , m_notes(QStringLiteral(""))
    , m_createdAt(QDateTime::currentDateTimeUtc())
    , m_updatedAt(m_createdAt)
    , m_group(group)
    , m_stack(stack)
    , m_isDraft(isDraft)
{ }

// The path follows the given folder whatever deviceId is, so the identifier of another machine
// would make path point at that machine's folder. With entries A and B, clearing B leaves A's
// entry in the map but still empties path.
void Project::setPathForDevice(const QString &deviceId, const std::optional<QString> &folder)
{
    QMap<QString, QString> paths = m_devicePaths;
    // An empty string counts as a folder and is inserted; only an absent value removes the entry.
    if (folder)
        paths.insert(deviceId, *folder);
    else
        paths.remove(deviceId);
    setDevicePaths(paths);
    setPath(folder.value_or(QString()));
}

// The list is decoded anew on each call, so changing the result does not change the record.
QList<EnvironmentVariable> Project::environmentVariables() const
{
    return decodeJsonList<EnvironmentVariable>(
        m_environmentVariables, QStringLiteral("project variables"), &EnvironmentVariable::fromJson);
}

QList<Secret> Project::secrets() const
{
    return decodeJsonList<Secret>(m_secrets, QStringLiteral("project secrets"), &Secret::fromJson);
}

const RecordSchema &Project::entity()
{
    // Built once, on the first call, and shared from then on. The names here must match those the
    // setters pass to set and those used in predicates. The factory uses the private default
    // constructor, so a row being loaded gets no fresh timestamps or address. The optional third
    // argument is SQL text, hence the inner quotes in "'{}'"; its values agree with the member
    // initialisers, such as 80 for the container port.
    static const RecordSchema schema(QStringLiteral("Project"), QStringLiteral("projects"), [] { return new Project; },
        {
            column("name", &Project::m_name),
            column("type", &Project::m_type),
            column("gitRepository", &Project::m_gitRepository),
            column("path", &Project::m_path, QStringLiteral("''")),
            column("gitPath", &Project::m_gitPath),
            column("herdURL", &Project::m_herdUrl),
            column("containerImage", &Project::m_containerImage),
            column("runtimeId", &Project::m_runtimeId),
            column("containerPort", &Project::m_containerPort, QStringLiteral("80")),
            column("hostPort", &Project::m_hostPort),
            column("devicePaths", &Project::m_devicePaths, QStringLiteral("'{}'")),
            column("environmentVariables", &Project::m_environmentVariables),
            column("secrets", &Project::m_secrets),
            column("notes", &Project::m_notes),
            column("notesRTF", &Project::m_notesRTF),
            column("createdAt", &Project::m_createdAt),
            column("updatedAt", &Project::m_updatedAt),
            reference("group", &Project::m_group, DeleteRule::nullify),
            column("sortOrder", &Project::m_sortOrder, QStringLiteral("0")),
            // Nothing in the record settles what a project's stack reads once the stack is gone;
            // nullify keeps the reference from pointing at a row that no longer exists.
            reference("stack", &Project::m_stack, DeleteRule::nullify),
            column("phpVersion", &Project::m_phpVersion),
            column("nodeVersion", &Project::m_nodeVersion),
            column("databaseName", &Project::m_databaseName),
            column("databaseType", &Project::m_databaseType),
            column("isWooCommerce", &Project::m_isWooCommerce, QStringLiteral("0")),
            column("wordpressThemeName", &Project::m_wordpressThemeName),
            column("wordpressRepoKindRaw", &Project::m_wordpressRepoKindRaw),
            column("wordpressLinkedFoldersData", &Project::m_wordpressLinkedFoldersData),
            column("preferredPackageManager", &Project::m_preferredPackageManager),
            column("preferredBundler", &Project::m_preferredBundler),
            column("preferredRuntime", &Project::m_preferredRuntime),
            column("preferredEditor", &Project::m_preferredEditor),
            column("isDraft", &Project::m_isDraft),
            column("lastCompletedBuildStep", &Project::m_lastCompletedBuildStep),
            column("buildStackId", &Project::m_buildStackId),
            column("draftConfigurationData", &Project::m_draftConfigurationData),
            column("draftWizardStateData", &Project::m_draftWizardStateData),
            column("backupStorageQuotaBytes", &Project::m_backupStorageQuotaBytes),
            column("backupAutoScheduleTime", &Project::m_backupAutoScheduleTime),
            column("backupRetentionDays", &Project::m_backupRetentionDays),
            column("backupFrequency", &Project::m_backupFrequency),
            column("backupSnapshotBeforeDeploys", &Project::m_backupSnapshotBeforeDeploys, QStringLiteral("0")),
            column("backupSkipWhenUnchanged", &Project::m_backupSkipWhenUnchanged, QStringLiteral("0")),
            column("backupWeeklyDayOfWeek", &Project::m_backupWeeklyDayOfWeek),
            column("backupLastAutoRunAt", &Project::m_backupLastAutoRunAt),
        });
    return schema;
}

// Shared by all callers; combining it with && makes a new predicate and leaves this one unchanged.
// In SQL it becomes "isDraft" = ? with 0 bound.
const Predicate &Project::nonDraftPredicate()
{
    static const Predicate predicate = Predicate::equal(QStringLiteral("isDraft"), false);
    return predicate;
}

// The name is that of the reference on the environment's side, so it must change together with
// that property.
QList<ProjectEnvironment *> Project::projectEnvironments() const
{
    return relatedRecords<ProjectEnvironment>(QStringLiteral("project"));
}

// The comparison is case-sensitive and an absent value equals no text, so both "Plugin" and a
// missing kind give theme.
WordPressLinkedFolderKind Project::wordpressRepoKind() const
{
    return m_wordpressRepoKindRaw == QStringLiteral("plugin") ? WordPressLinkedFolderKind::plugin
                                                              : WordPressLinkedFolderKind::theme;
}

QList<WordPressLinkedFolder> Project::wordpressLinkedFolders() const
{
    if (m_wordpressLinkedFoldersData) {
        const auto folders = decodeJsonList<WordPressLinkedFolder>(
            m_wordpressLinkedFoldersData, QStringLiteral("WordPress linked folders"), &WordPressLinkedFolder::fromJson);
        // An empty list does not end the search; the compact form below still gets its turn.
        if (!folders.isEmpty())
            return folders;
    }
    // With the theme name "shop", the raw kind "plugin" and no list, the result is one plugin
    // folder "shop" with an empty subpath.
    if (m_wordpressThemeName && !m_wordpressThemeName->isEmpty())
        return { WordPressLinkedFolder { wordpressRepoKind(), *m_wordpressThemeName, QString() } };
    return {};
}

void Project::setWordpressLinkedFolders(const QList<WordPressLinkedFolder> &folders)
{
    // The compact form has no place for a subpath, so even a single folder with one goes to JSON.
    if (folders.size() == 1 && folders.constFirst().repoSubpath.isEmpty()) {
        const WordPressLinkedFolder &folder = folders.constFirst();
        setWordpressThemeName(folder.name);
        setWordpressRepoKindRaw(
            folder.kind == WordPressLinkedFolderKind::plugin ? QStringLiteral("plugin") : QStringLiteral("theme"));
        // The getter prefers the list, so an old one left here would hide the folder just written.
        setWordpressLinkedFoldersData(std::nullopt);
        return;
    }
    // Without this, saving an empty list would bring the old compact folder back on the next read.
    // The raw kind may stay, because the folder getter uses it only with a non-empty theme name.
    setWordpressThemeName(std::nullopt);
    setWordpressLinkedFoldersData(
        folders.isEmpty() ? std::nullopt : std::optional(WordPressLinkedFolder::encodeList(folders)));
}

// A decoding error is dropped, so callers that must tell broken bytes from absent ones need
// draftConfigurationData. The result is a separate value; changes to it are kept only by passing
// it to setDraftConfiguration.
std::optional<BuildConfiguration> Project::draftConfiguration() const
{
    if (!m_draftConfigurationData)
        return std::nullopt;
    auto decoded = BuildConfiguration::fromJsonBytes(*m_draftConfigurationData);
    return decoded ? std::optional(std::move(*decoded)) : std::nullopt;
}

void Project::setDraftConfiguration(const std::optional<BuildConfiguration> &configuration)
{
    setDraftConfigurationData(configuration ? std::optional(configuration->toJsonBytes()) : std::nullopt);
}

// Independent of the draft configuration: either one can be absent or fail to decode while the
// other is still returned.
std::optional<ProjectDraftState> Project::draftWizardState() const
{
    if (!m_draftWizardStateData)
        return std::nullopt;
    auto decoded = ProjectDraftState::fromJsonBytes(*m_draftWizardStateData);
    return decoded ? std::optional(std::move(*decoded)) : std::nullopt;
}

void Project::setDraftWizardState(const std::optional<ProjectDraftState> &state)
{
    setDraftWizardStateData(state ? std::optional(state->toJsonBytes()) : std::nullopt);
}

// The stored text stays as it is when it names no case; only the returned value falls back, so
// backupFrequency can differ from what is used here.
BackupFrequency Project::backupFrequencyValue() const
{
    if (!m_backupFrequency)
        return BackupFrequency::daily;
    return fromRawValue<BackupFrequency>(*m_backupFrequency).value_or(BackupFrequency::daily);
}

} // namespace tessary
