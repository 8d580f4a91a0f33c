#include "models/Project.h"

#include "models/ModelContext.h"
#include "models/ProjectEnvironment.h"

namespace tessary {

Project::Project(const QString &name, const QString &path, ProjectType type, ProjectGroup *group, bool isDraft)
    : m_name(name)
    , m_type(type)
    , m_path(path)
    , m_herdURL(name + QStringLiteral(".test"))
    , m_environmentVariables("[]")
    , m_secrets("[]")
    , m_notes(QStringLiteral(""))
    , m_createdAt(QDateTime::currentDateTimeUtc())
    , m_updatedAt(m_createdAt)
    , m_group(group)
    , m_isDraft(isDraft)
{
}

const RecordSchema &Project::entity()
{
    static const RecordSchema schema(
        QStringLiteral("Project"), QStringLiteral("projects"), [] { return new Project; },
        {
            column("name", &Project::m_name),
            column("type", &Project::m_type),
            column("gitRepository", &Project::m_gitRepository),
            column("path", &Project::m_path, QStringLiteral("''")),
            column("gitPath", &Project::m_gitPath),
            column("herdURL", &Project::m_herdURL),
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

const Predicate &Project::nonDraftPredicate()
{
    static const Predicate predicate = Predicate::equal(QStringLiteral("isDraft"), false);
    return predicate;
}

QList<ProjectEnvironment *> Project::projectEnvironments() const
{
    return relatedRecords<ProjectEnvironment>(QStringLiteral("project"));
}

BackupFrequency Project::backupFrequencyValue() const
{
    if (!m_backupFrequency)
        return BackupFrequency::daily;
    return fromRawValue<BackupFrequency>(*m_backupFrequency).value_or(BackupFrequency::daily);
}

} // namespace tessary
