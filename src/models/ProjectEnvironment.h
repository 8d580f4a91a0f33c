#pragma once

#include "models/EnvironmentType.h"
#include "models/Project.h"
#include "models/Record.h"
#include "models/RecordSchema.h"
#include "models/SavedCommand.h"
#include "models/ToOne.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tessary {

// One place a project lives: the local machine (named exactly "local") or a server reached over SSH.
// Its three passwords never enter the store: they live in the secret store, and the keyring service
// (KeychainService::loadPasswords) copies them into the in-memory fields below on demand.
class ProjectEnvironment final : public Record
{
    Q_OBJECT

public:
    enum class ConfigurationStatus { configured, partial, notSetUp };

    // A new environment with sshPort 22 and no project; the caller sets the project and inserts it.
    ProjectEnvironment(const QString &name, const QString &displayName, qint64 sortOrder);

    static const RecordSchema &entity();
    const RecordSchema &schema() const override { return entity(); }

    QString name() const { return m_name; }
    void setName(const QString &value) { set(m_name, value, "name"); }
    QString displayName() const { return m_displayName; }
    void setDisplayName(const QString &value) { set(m_displayName, value, "displayName"); }
    qint64 sortOrder() const { return m_sortOrder; }
    void setSortOrder(qint64 value) { set(m_sortOrder, value, "sortOrder"); }
    std::optional<QString> sshUser() const { return m_sshUser; }
    void setSshUser(const std::optional<QString> &value) { set(m_sshUser, value, "sshUser"); }
    std::optional<QString> sshHost() const { return m_sshHost; }
    void setSshHost(const std::optional<QString> &value) { set(m_sshHost, value, "sshHost"); }
    std::optional<qint64> sshPort() const { return m_sshPort; }
    void setSshPort(std::optional<qint64> value) { set(m_sshPort, value, "sshPort"); }
    std::optional<QString> remotePath() const { return m_remotePath; }
    void setRemotePath(const std::optional<QString> &value) { set(m_remotePath, value, "remotePath"); }
    std::optional<QString> sshKeyPath() const { return m_sshKeyPath; }
    void setSshKeyPath(const std::optional<QString> &value) { set(m_sshKeyPath, value, "sshKeyPath"); }
    std::optional<QString> sshJumpHost() const { return m_sshJumpHost; }
    void setSshJumpHost(const std::optional<QString> &value) { set(m_sshJumpHost, value, "sshJumpHost"); }
    std::optional<QString> remoteDbHost() const { return m_remoteDbHost; }
    void setRemoteDbHost(const std::optional<QString> &value) { set(m_remoteDbHost, value, "remoteDbHost"); }
    std::optional<QString> remoteDbName() const { return m_remoteDbName; }
    void setRemoteDbName(const std::optional<QString> &value) { set(m_remoteDbName, value, "remoteDbName"); }
    std::optional<QString> remoteDbUser() const { return m_remoteDbUser; }
    void setRemoteDbUser(const std::optional<QString> &value) { set(m_remoteDbUser, value, "remoteDbUser"); }
    std::optional<QString> localDbHost() const { return m_localDbHost; }
    void setLocalDbHost(const std::optional<QString> &value) { set(m_localDbHost, value, "localDbHost"); }
    std::optional<QString> localDbName() const { return m_localDbName; }
    void setLocalDbName(const std::optional<QString> &value) { set(m_localDbName, value, "localDbName"); }
    std::optional<QString> localDbUser() const { return m_localDbUser; }
    void setLocalDbUser(const std::optional<QString> &value) { set(m_localDbUser, value, "localDbUser"); }
    std::optional<QString> localUrl() const { return m_localUrl; }
    void setLocalUrl(const std::optional<QString> &value) { set(m_localUrl, value, "localUrl"); }
    std::optional<QString> remoteUrl() const { return m_remoteUrl; }
    void setRemoteUrl(const std::optional<QString> &value) { set(m_remoteUrl, value, "remoteUrl"); }
    std::optional<QString> branch() const { return m_branch; }
    void setBranch(const std::optional<QString> &value) { set(m_branch, value, "branch"); }
    bool createBranchIfMissing() const { return m_createBranchIfMissing; }
    void setCreateBranchIfMissing(bool value) { set(m_createBranchIfMissing, value, "createBranchIfMissing"); }
    std::optional<QString> gitRemoteUrl() const { return m_gitRemoteUrl; }
    void setGitRemoteUrl(const std::optional<QString> &value) { set(m_gitRemoteUrl, value, "gitRemoteUrl"); }
    std::optional<QDateTime> lastDeployedAt() const { return m_lastDeployedAt; }
    void setLastDeployedAt(const std::optional<QDateTime> &value) { set(m_lastDeployedAt, value, "lastDeployedAt"); }
    std::optional<QString> lastDeployedSha() const { return m_lastDeployedSha; }
    void setLastDeployedSha(const std::optional<QString> &value) { set(m_lastDeployedSha, value, "lastDeployedSha"); }
    std::optional<QString> lastDeployedBy() const { return m_lastDeployedBy; }
    void setLastDeployedBy(const std::optional<QString> &value) { set(m_lastDeployedBy, value, "lastDeployedBy"); }
    bool autoDeploy() const { return m_autoDeploy; }
    void setAutoDeploy(bool value) { set(m_autoDeploy, value, "autoDeploy"); }
    std::optional<QByteArray> excludeFilesData() const { return m_excludeFilesData; }
    void setExcludeFilesData(const std::optional<QByteArray> &value)
    {
        set(m_excludeFilesData, value, "excludeFilesData");
    }
    std::optional<QString> themeRepoPath() const { return m_themeRepoPath; }
    void setThemeRepoPath(const std::optional<QString> &value) { set(m_themeRepoPath, value, "themeRepoPath"); }
    // The stored variables: sealed bytes, or plain JSON written before sealing existed. Read and written
    // through SecretAccess::secrets() and SecretAccess::setSecrets(), which seals; nothing else writes it.
    std::optional<QByteArray> secretsData() const { return m_secretsData; }
    void setSecretsData(const std::optional<QByteArray> &value) { set(m_secretsData, value, "secretsData"); }
    std::optional<QByteArray> savedCommandsData() const { return m_savedCommandsData; }
    void setSavedCommandsData(const std::optional<QByteArray> &value)
    {
        set(m_savedCommandsData, value, "savedCommandsData");
    }
    QDateTime createdAt() const { return m_createdAt; }
    void setCreatedAt(const QDateTime &value) { set(m_createdAt, value, "createdAt"); }
    QDateTime updatedAt() const { return m_updatedAt; }
    void setUpdatedAt(const QDateTime &value) { set(m_updatedAt, value, "updatedAt"); }

    Project *project() const { return m_project.get(*this); }
    void setProject(Project *value) { set(m_project, ToOne<Project>(value), "project"); }

    // Derived values.
    QString displayTitle() const;
    bool hasSSHConfig() const;
    bool hasRemoteDatabaseConfig() const;
    bool hasLocalDatabaseConfig() const;
    // "user@host" when both are set; never a port.
    std::optional<QString> sshTarget() const;
    // "user@host" when both are present (empty counts), with ":port" when the port is not 22.
    std::optional<QString> sshDestination() const;
    ConfigurationStatus configurationStatus() const;

    // The paths left out of file syncs; the whole list is read and written at once.
    QStringList excludeFiles() const;
    void setExcludeFiles(const QStringList &paths);
    QList<SavedCommand> savedCommands() const;
    void setSavedCommands(const QList<SavedCommand> &commands);

    // The three passwords, held in memory only: never stored, changes not observed. The keyring service
    // fills them ("ssh", "database", "localdb") at most once per object and writes them back.
    std::optional<QString> sshPassword() const { return m_sshPassword; }
    void setSshPassword(const std::optional<QString> &value) { m_sshPassword = value; }
    std::optional<QString> remoteDbPassword() const { return m_remoteDbPassword; }
    void setRemoteDbPassword(const std::optional<QString> &value) { m_remoteDbPassword = value; }
    std::optional<QString> localDbPassword() const { return m_localDbPassword; }
    void setLocalDbPassword(const std::optional<QString> &value) { m_localDbPassword = value; }
    // Whether this object's passwords were read from the keyring; once true it stays true.
    bool passwordsLoaded() const { return m_passwordsLoaded; }
    void markPasswordsLoaded() { m_passwordsLoaded = true; }

private:
    ProjectEnvironment() = default; // for rows read from the store

    QString m_name;
    QString m_displayName;
    qint64 m_sortOrder = 0;
    std::optional<QString> m_sshUser;
    std::optional<QString> m_sshHost;
    std::optional<qint64> m_sshPort;
    std::optional<QString> m_remotePath;
    std::optional<QString> m_sshKeyPath;
    std::optional<QString> m_sshJumpHost;
    std::optional<QString> m_remoteDbHost;
    std::optional<QString> m_remoteDbName;
    std::optional<QString> m_remoteDbUser;
    std::optional<QString> m_localDbHost;
    std::optional<QString> m_localDbName;
    std::optional<QString> m_localDbUser;
    std::optional<QString> m_localUrl;
    std::optional<QString> m_remoteUrl;
    std::optional<QString> m_branch;
    bool m_createBranchIfMissing = false;
    std::optional<QString> m_gitRemoteUrl;
    std::optional<QDateTime> m_lastDeployedAt;
    std::optional<QString> m_lastDeployedSha;
    std::optional<QString> m_lastDeployedBy;
    bool m_autoDeploy = false;
    std::optional<QByteArray> m_excludeFilesData;
    std::optional<QString> m_themeRepoPath;
    std::optional<QByteArray> m_secretsData;
    std::optional<QByteArray> m_savedCommandsData;
    QDateTime m_createdAt;
    QDateTime m_updatedAt;
    ToOne<Project> m_project;

    std::optional<QString> m_sshPassword;
    std::optional<QString> m_remoteDbPassword;
    std::optional<QString> m_localDbPassword;
    bool m_passwordsLoaded = false;
};

QString title(ProjectEnvironment::ConfigurationStatus status);

} // namespace tessary
