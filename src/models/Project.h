#pragma once

#include "models/BackupFrequency.h"
#include "models/DatabaseType.h"
#include "models/Predicate.h"
#include "models/ProjectGroup.h"
#include "models/ProjectType.h"
#include "models/Record.h"
#include "models/RecordSchema.h"
#include "models/Stack.h"
#include "models/ToOne.h"
#include "models/WordPressLinkedFolder.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QUuid>

#include <optional>

namespace tessary {

struct BuildConfiguration;
struct EnvironmentVariable;
class ProjectEnvironment;
struct ProjectDraftState;
struct Secret;

// The persisted record of one project: its folder, framework type, runtime and container settings,
// PHP and Node versions, group, environments, draft state, WordPress links and backup schedule.
// Creating one does not insert it; callers insert it into a ModelContext and save.
class Project final : public Record
{
    Q_OBJECT

public:
    // A new record with every property at its value at creation, except that `devicePaths` starts
    // empty: this machine's identifier lives in the settings and the keyring, which a record does not
    // reach. makeProject() (services/projects/ProjectDevicePaths.h) makes a project with this machine's
    // entry, as the creation pipeline and the import need.
    Project(const QString &name, const QString &path, ProjectType type, ProjectGroup *group = nullptr,
        Stack *stack = nullptr, bool isDraft = false);

    static const RecordSchema &entity();
    const RecordSchema &schema() const override { return entity(); }

    // The store filter that leaves drafts out of project queries.
    static const Predicate &nonDraftPredicate();

    QString name() const { return m_name; }
    void setName(const QString &value) { set(m_name, value, "name"); }
    ProjectType type() const { return m_type; }
    void setType(ProjectType value) { set(m_type, value, "type"); }
    std::optional<QString> gitRepository() const { return m_gitRepository; }
    void setGitRepository(const std::optional<QString> &value) { set(m_gitRepository, value, "gitRepository"); }
    QString path() const { return m_path; }
    void setPath(const QString &value) { set(m_path, value, "path"); }
    std::optional<QString> gitPath() const { return m_gitPath; }
    void setGitPath(const std::optional<QString> &value) { set(m_gitPath, value, "gitPath"); }
    std::optional<QString> herdUrl() const { return m_herdUrl; }
    void setHerdUrl(const std::optional<QString> &value) { set(m_herdUrl, value, "herdURL"); }
    std::optional<QString> containerImage() const { return m_containerImage; }
    void setContainerImage(const std::optional<QString> &value) { set(m_containerImage, value, "containerImage"); }
    std::optional<QString> runtimeId() const { return m_runtimeId; }
    void setRuntimeId(const std::optional<QString> &value) { set(m_runtimeId, value, "runtimeId"); }
    qint64 containerPort() const { return m_containerPort; }
    void setContainerPort(qint64 value) { set(m_containerPort, value, "containerPort"); }
    std::optional<qint64> hostPort() const { return m_hostPort; }
    void setHostPort(std::optional<qint64> value) { set(m_hostPort, value, "hostPort"); }
    QMap<QString, QString> devicePaths() const { return m_devicePaths; }
    void setDevicePaths(const QMap<QString, QString> &value) { set(m_devicePaths, value, "devicePaths"); }
    // Sets the folder of the machine `deviceId` (entries of other machines stay) and `path`; with no
    // folder, removes that machine's entry and empties `path`. Leaves `updatedAt` alone.
    void setPathForDevice(const QString &deviceId, const std::optional<QString> &folder);

    // The variable lists of older versions, kept as their stored JSON; written empty at creation.
    QList<EnvironmentVariable> environmentVariables() const;
    QList<Secret> secrets() const;
    QByteArray environmentVariablesData() const { return m_environmentVariables; }
    QByteArray secretsData() const { return m_secrets; }
    void setSecretsData(const QByteArray &value) { set(m_secrets, value, "secrets"); }

    // The project's environments in the store's order (the inverse of ProjectEnvironment::project);
    // deleting the project deletes them.
    QList<ProjectEnvironment *> projectEnvironments() const;

    QString notes() const { return m_notes; }
    void setNotes(const QString &value) { set(m_notes, value, "notes"); }
    std::optional<QByteArray> notesRTF() const { return m_notesRTF; }
    void setNotesRTF(const std::optional<QByteArray> &value) { set(m_notesRTF, value, "notesRTF"); }
    QDateTime createdAt() const { return m_createdAt; }
    void setCreatedAt(const QDateTime &value) { set(m_createdAt, value, "createdAt"); }
    QDateTime updatedAt() const { return m_updatedAt; }
    void setUpdatedAt(const QDateTime &value) { set(m_updatedAt, value, "updatedAt"); }

    ProjectGroup *group() const { return m_group.get(*this); }
    void setGroup(ProjectGroup *value) { set(m_group, ToOne<ProjectGroup>(value), "group"); }

    qint64 sortOrder() const { return m_sortOrder; }
    void setSortOrder(qint64 value) { set(m_sortOrder, value, "sortOrder"); }

    // The stack template the project was made from. Deleting the stack leaves the project without one.
    Stack *stack() const { return m_stack.get(*this); }
    void setStack(Stack *value) { set(m_stack, ToOne<Stack>(value), "stack"); }

    std::optional<QString> phpVersion() const { return m_phpVersion; }
    void setPhpVersion(const std::optional<QString> &value) { set(m_phpVersion, value, "phpVersion"); }
    std::optional<QString> nodeVersion() const { return m_nodeVersion; }
    void setNodeVersion(const std::optional<QString> &value) { set(m_nodeVersion, value, "nodeVersion"); }
    std::optional<QString> databaseName() const { return m_databaseName; }
    void setDatabaseName(const std::optional<QString> &value) { set(m_databaseName, value, "databaseName"); }
    std::optional<DatabaseType> databaseType() const { return m_databaseType; }
    void setDatabaseType(std::optional<DatabaseType> value) { set(m_databaseType, value, "databaseType"); }
    bool isWooCommerce() const { return m_isWooCommerce; }
    void setIsWooCommerce(bool value) { set(m_isWooCommerce, value, "isWooCommerce"); }
    std::optional<QString> wordpressThemeName() const { return m_wordpressThemeName; }
    void setWordpressThemeName(const std::optional<QString> &value)
    {
        set(m_wordpressThemeName, value, "wordpressThemeName");
    }
    std::optional<QString> wordpressRepoKindRaw() const { return m_wordpressRepoKindRaw; }
    void setWordpressRepoKindRaw(const std::optional<QString> &value)
    {
        set(m_wordpressRepoKindRaw, value, "wordpressRepoKindRaw");
    }
    std::optional<QByteArray> wordpressLinkedFoldersData() const { return m_wordpressLinkedFoldersData; }
    void setWordpressLinkedFoldersData(const std::optional<QByteArray> &value)
    {
        set(m_wordpressLinkedFoldersData, value, "wordpressLinkedFoldersData");
    }
    // plugin only for the exact text "plugin"; theme otherwise.
    WordPressLinkedFolderKind wordpressRepoKind() const;
    // The linked folders: the stored JSON list when it holds any, else the single folder of the compact
    // form (theme name and kind), else none.
    QList<WordPressLinkedFolder> wordpressLinkedFolders() const;
    // One folder at the repository root is kept in the compact form; anything else as JSON.
    void setWordpressLinkedFolders(const QList<WordPressLinkedFolder> &folders);
    std::optional<QString> preferredPackageManager() const { return m_preferredPackageManager; }
    void setPreferredPackageManager(const std::optional<QString> &value)
    {
        set(m_preferredPackageManager, value, "preferredPackageManager");
    }
    std::optional<QString> preferredBundler() const { return m_preferredBundler; }
    void setPreferredBundler(const std::optional<QString> &value)
    {
        set(m_preferredBundler, value, "preferredBundler");
    }
    std::optional<QString> preferredRuntime() const { return m_preferredRuntime; }
    void setPreferredRuntime(const std::optional<QString> &value)
    {
        set(m_preferredRuntime, value, "preferredRuntime");
    }
    std::optional<QString> preferredEditor() const { return m_preferredEditor; }
    void setPreferredEditor(const std::optional<QString> &value) { set(m_preferredEditor, value, "preferredEditor"); }
    bool isDraft() const { return m_isDraft; }
    void setIsDraft(bool value) { set(m_isDraft, value, "isDraft"); }
    std::optional<qint64> lastCompletedBuildStep() const { return m_lastCompletedBuildStep; }
    void setLastCompletedBuildStep(std::optional<qint64> value)
    {
        set(m_lastCompletedBuildStep, value, "lastCompletedBuildStep");
    }
    std::optional<QUuid> buildStackId() const { return m_buildStackId; }
    void setBuildStackId(const std::optional<QUuid> &value) { set(m_buildStackId, value, "buildStackId"); }

    // The wizard's values of a draft as their JSON bytes; the project touches none of their fields.
    std::optional<QByteArray> draftConfigurationData() const { return m_draftConfigurationData; }
    void setDraftConfigurationData(const std::optional<QByteArray> &value)
    {
        set(m_draftConfigurationData, value, "draftConfigurationData");
    }
    std::optional<QByteArray> draftWizardStateData() const { return m_draftWizardStateData; }
    void setDraftWizardStateData(const std::optional<QByteArray> &value)
    {
        set(m_draftWizardStateData, value, "draftWizardStateData");
    }
    // The decoded values; absent when the bytes are absent or do not decode. Writing absent clears the
    // bytes.
    std::optional<BuildConfiguration> draftConfiguration() const;
    void setDraftConfiguration(const std::optional<BuildConfiguration> &configuration);
    std::optional<ProjectDraftState> draftWizardState() const;
    void setDraftWizardState(const std::optional<ProjectDraftState> &state);

    std::optional<qint64> backupStorageQuotaBytes() const { return m_backupStorageQuotaBytes; }
    void setBackupStorageQuotaBytes(std::optional<qint64> value)
    {
        set(m_backupStorageQuotaBytes, value, "backupStorageQuotaBytes");
    }
    std::optional<QString> backupAutoScheduleTime() const { return m_backupAutoScheduleTime; }
    void setBackupAutoScheduleTime(const std::optional<QString> &value)
    {
        set(m_backupAutoScheduleTime, value, "backupAutoScheduleTime");
    }
    std::optional<qint64> backupRetentionDays() const { return m_backupRetentionDays; }
    void setBackupRetentionDays(std::optional<qint64> value)
    {
        set(m_backupRetentionDays, value, "backupRetentionDays");
    }
    std::optional<QString> backupFrequency() const { return m_backupFrequency; }
    void setBackupFrequency(const std::optional<QString> &value) { set(m_backupFrequency, value, "backupFrequency"); }
    // The stored frequency; daily when it is absent or names no case.
    BackupFrequency backupFrequencyValue() const;
    bool backupSnapshotBeforeDeploys() const { return m_backupSnapshotBeforeDeploys; }
    void setBackupSnapshotBeforeDeploys(bool value)
    {
        set(m_backupSnapshotBeforeDeploys, value, "backupSnapshotBeforeDeploys");
    }
    bool backupSkipWhenUnchanged() const { return m_backupSkipWhenUnchanged; }
    void setBackupSkipWhenUnchanged(bool value) { set(m_backupSkipWhenUnchanged, value, "backupSkipWhenUnchanged"); }
    std::optional<qint64> backupWeeklyDayOfWeek() const { return m_backupWeeklyDayOfWeek; }
    void setBackupWeeklyDayOfWeek(std::optional<qint64> value)
    {
        set(m_backupWeeklyDayOfWeek, value, "backupWeeklyDayOfWeek");
    }
    std::optional<QDateTime> backupLastAutoRunAt() const { return m_backupLastAutoRunAt; }
    void setBackupLastAutoRunAt(const std::optional<QDateTime> &value)
    {
        set(m_backupLastAutoRunAt, value, "backupLastAutoRunAt");
    }

private:
    Project() = default; // for rows read from the store

    QString m_name;
    ProjectType m_type = ProjectType::laravel;
    std::optional<QString> m_gitRepository;
    QString m_path;
    std::optional<QString> m_gitPath;
    std::optional<QString> m_herdUrl;
    std::optional<QString> m_containerImage;
    std::optional<QString> m_runtimeId;
    qint64 m_containerPort = 80;
    std::optional<qint64> m_hostPort;
    QMap<QString, QString> m_devicePaths;
    QByteArray m_environmentVariables;
    QByteArray m_secrets;
    QString m_notes;
    std::optional<QByteArray> m_notesRTF;
    QDateTime m_createdAt;
    QDateTime m_updatedAt;
    ToOne<ProjectGroup> m_group;
    qint64 m_sortOrder = 0;
    ToOne<Stack> m_stack;
    std::optional<QString> m_phpVersion;
    std::optional<QString> m_nodeVersion;
    std::optional<QString> m_databaseName;
    std::optional<DatabaseType> m_databaseType;
    bool m_isWooCommerce = false;
    std::optional<QString> m_wordpressThemeName;
    std::optional<QString> m_wordpressRepoKindRaw;
    std::optional<QByteArray> m_wordpressLinkedFoldersData;
    std::optional<QString> m_preferredPackageManager;
    std::optional<QString> m_preferredBundler;
    std::optional<QString> m_preferredRuntime;
    std::optional<QString> m_preferredEditor;
    bool m_isDraft = false;
    std::optional<qint64> m_lastCompletedBuildStep;
    std::optional<QUuid> m_buildStackId;
    std::optional<QByteArray> m_draftConfigurationData;
    std::optional<QByteArray> m_draftWizardStateData;
    std::optional<qint64> m_backupStorageQuotaBytes;
    std::optional<QString> m_backupAutoScheduleTime;
    std::optional<qint64> m_backupRetentionDays;
    std::optional<QString> m_backupFrequency;
    bool m_backupSnapshotBeforeDeploys = false;
    bool m_backupSkipWhenUnchanged = false;
    std::optional<qint64> m_backupWeeklyDayOfWeek;
    std::optional<QDateTime> m_backupLastAutoRunAt;
};

} // namespace tessary
