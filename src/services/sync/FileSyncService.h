#pragma once

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <utility>

namespace tessary {

class ProjectEnvironment;

// Moves files and databases between this computer and a project's servers over SSH, and asks servers
// the small questions the creation wizard needs (folder listings, entry counts, a connection test).
// Lives on the GUI thread; every operation suspends its caller while its commands run on the pool.
// Passwords reach ssh only through an expect script's environment, never a command line.
//
// The async operations are virtual so a test can give their results. The constructor and destructor
// stay inline: the class's vtable is then only emitted where an instance is made.
class FileSyncService : public QObject
{
public:
    struct SyncResult
    {
        bool success = false;
        QString message;
        std::optional<QString> output;
        bool timedOut = false;
    };

    struct RemoteDirectoryEntry
    {
        QString name;
        QString relativePath; // relative to the listing's remote root
        bool isDirectory = false;
        QString id() const { return relativePath; }
        bool operator==(const RemoteDirectoryEntry &) const = default;
    };

    // Deliberately without an equality test: observers are told about every write.
    struct SshTestResult
    {
        bool success = false;
        QString message;
        std::optional<QString> details;
        std::optional<QString> remotePath;
        std::optional<bool> themeExists;
    };

    struct ConfigUpdateResult
    {
        bool success = false;
        QString message;
    };

    // How a WordPress database pull filters its data; `full` applies no shop filter.
    enum class DatabaseSyncMode { full, preserveOrders, preserveOrdersAndCustomers };

    using ProgressHandler = std::function<void(const QString &)>;

    explicit FileSyncService(QObject *parent = nullptr)
        : QObject(parent)
    { }
    ~FileSyncService() override = default;
    static FileSyncService &shared();

    // Shapes of the ssh and rsync command lines. Pure; never fail.
    // "-e 'ssh [-p P ][-J "hosts" ]<identity><connection options>' " for rsync's remote shell.
    static QString rsyncSshOption(
        int port, bool usesPassword, const std::optional<QString> &keyPath, const std::optional<QString> &jumpHosts);
    // Empty for no key, else -i "<path, ~ expanded>" -o IdentitiesOnly=yes (ending in a blank).
    static QString sshIdentityOptions(const std::optional<QString> &keyPath);
    // A shell command prepared for the double-quoted spawn line of a single-quoted expect script.
    static QString escapeForExpect(const QString &command);
    // The options every ssh connection carries: known hosts checked, a new key remembered on first
    // contact, a changed key refused; connect time-out and keep-alive.
    static QString sshConnectionOptions();
    // -J "hosts" and a blank for non-blank jump hosts, else nothing.
    static QString sshJumpHostOption(const std::optional<QString> &jumpHosts);
    // The ssh command line for a connection, with the remote command as one single-quoted argument.
    // With a password the line is the expect login script around it, and the caller hands the password
    // to executeCommand as passwordVariable.
    static QString sshCommand(const QString &user, const QString &host, int port,
        const std::optional<QString> &password, const std::optional<QString> &keyPath,
        const std::optional<QString> &jumpHosts, const std::optional<QString> &remoteCommand);
    // Any command line inside the expect login script that answers password and passphrase prompts
    // from passwordVariable.
    static QString wrapWithExpect(const QString &command, int expectTimeout = 300);
    // "rsync <options> -e '…' <source> <destination> 2>&1", behind the expect script when a password
    // logs in; source and destination are quoted here.
    static QString rsyncLine(const QString &options, int port, const std::optional<QString> &password,
        const std::optional<QString> &keyPath, const std::optional<QString> &jumpHosts, const QString &source,
        const QString &destination);
    // -h 'host' -u 'user'[ -p'password'] for mysql and mysqldump on a server; local clients get the
    // password through an option file instead (see runLocalMysql).
    static QString mysqlConnectionOptions(
        const QString &host, const QString &user, const std::optional<QString> &password);
    // The lines of a mysql client's output that begin with "ERROR ".
    static QStringList sqlErrorLines(const QString &text);
    // The password of an expect login, read by the script from its own environment.
    static inline const QString passwordVariable = QStringLiteral("TESSARY_SSH_PASSWORD");

    // Runs a zsh login-shell command line with the tool search path, standard error merged into the
    // output. Checks the shell-execution and network switches first. The child and everything it
    // started are killed at the time-out; `extraEnvironment` is set for this child alone.
    QCoro::Task<SyncResult> executeCommand(
        const QString &command, double timeout, const QMap<QString, QString> &extraEnvironment = {});

    // Runs `command` locally for the environment named "local" (in `localFolder`), else over ssh in
    // the environment's remote path.
    virtual QCoro::Task<SyncResult> runCommand(const QString &command, const ProjectEnvironment &environment,
        const std::optional<QString> &localFolder, double timeout);

    // The folder's entries over ssh, folders first then by name; none when the listing fails.
    virtual QCoro::Task<std::optional<QList<RemoteDirectoryEntry>>> listRemoteDirectory(const QString &host,
        const QString &user, int port, const std::optional<QString> &password, const std::optional<QString> &keyPath,
        const std::optional<QString> &jumpHosts, const QString &remoteRoot, const QString &relativePath);

    // Files and folders under `remotePath` that `excludes` do not prune; none on failure or time-out.
    virtual QCoro::Task<std::optional<int>> countRemoteEntries(const QString &host, const QString &user, int port,
        const std::optional<QString> &password, const std::optional<QString> &keyPath,
        const std::optional<QString> &jumpHosts, const QString &remotePath, const QStringList &excludes,
        double timeout);

    virtual QCoro::Task<SshTestResult> testSshConnection(const QString &host, const QString &user, int port,
        const std::optional<QString> &password, const std::optional<QString> &keyPath,
        const std::optional<QString> &jumpHosts, const QString &remotePath, const std::optional<QString> &themeName);

    // Points a WordPress site's wp-config.php (or a Bedrock site's .env) at a local database.
    virtual QCoro::Task<ConfigUpdateResult> updateLocalDatabaseConfig(const QString &projectFolder,
        const QString &databaseName, const QString &user, const QString &password, const QString &host);

    // CREATE DATABASE IF NOT EXISTS with utf8mb4; true when mysql succeeded.
    virtual QCoro::Task<bool> createLocalDatabase(
        const QString &databaseName, const QString &host, const QString &user, const QString &password);

    // mysqldump on the server, downloaded and imported into the local database.
    virtual QCoro::Task<SyncResult> pullDatabase(const ProjectEnvironment &environment,
        const QString &localDatabaseName, const QString &localHost, const QString &localUser,
        const QString &localPassword, ProgressHandler progress = {});

    // wp db export on the server, imported locally, URLs rewritten to `localSiteUrl`. The local login is
    // the environment's own local database login (127.0.0.1 and root with no password where unset).
    virtual QCoro::Task<SyncResult> pullWordPressDatabase(const ProjectEnvironment &environment,
        const QString &localProjectFolder, const QString &localDatabaseName, const QString &serverSiteUrl,
        const QString &localSiteUrl, DatabaseSyncMode mode, ProgressHandler progress = {});
    // The same with the local database login given.
    virtual QCoro::Task<SyncResult> pullWordPressDatabaseInto(const ProjectEnvironment &environment,
        const QString &localProjectFolder, const QString &localDatabaseName, const QString &serverSiteUrl,
        const QString &localSiteUrl, DatabaseSyncMode mode, const QString &localHost, const QString &localUser,
        const QString &localPassword, ProgressHandler progress = {});

    // Replaces the string-literal define() of each key; the keys without one, in order.
    static std::pair<QString, QStringList> replaceWpConfigDefines(
        const QString &text, const QList<std::pair<QString, QString>> &values);

private:
    // "<program> <connection options> <arguments>" run locally, the password in a 0600 client option file
    // that is removed once the command has returned.
    QCoro::Task<SyncResult> runLocalMysql(const QString &program, const QString &host, const QString &user,
        const QString &password, const QString &arguments, double timeout);
    static QMap<QString, QString> passwordEnvironment(const std::optional<QString> &password);
    // executeCommand for an ssh line, with the password handed over as passwordVariable and the home
    // folder's .ssh folder made first (ssh remembers a new host key there).
    QCoro::Task<SyncResult> executeSsh(const QString &line, double timeout, const std::optional<QString> &password);
};

} // namespace tessary
