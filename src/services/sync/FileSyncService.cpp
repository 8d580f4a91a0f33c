/*
 * Builds ssh and rsync command lines as text, runs them through a login shell and turns each
 * outcome into a SyncResult. The small option builders feed sshCommand and rsyncLine, which wrap
 * the finished line in an expect script when there is a password. executeSsh then hands that
 * password over in the environment, so line builder and executeSsh must be given the same
 * password. Both local and ssh lines end in executeCommand, which checks the permissions, prepares
 * the environment, runs the child and gathers its output. runCommand picks the local or the ssh
 * route by the environment's name.
 */
#include "services/sync/FileSyncService.h"

#include "core/CommandRun.h"
#include "core/SharedInstance.h"
#include "core/ShellQuote.h"
#include "models/ProjectEnvironment.h"
#include "services/shell/PermissionsService.h"
#include "services/shell/ShellService.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QProcessEnvironment>

#include <qcoro/qcorofuture.h>

#include <cmath>
#include <memory>

namespace tessary {

namespace {

// A runaway writer costs at most this much; what the sync commands read back is far smaller.
constexpr qsizetype kMaxOutput = 16 * 1024 * 1024;

// A value inside the double quotes of a shell word: backslash, double quote, "$" and "`" escaped.
QString doubleQuoted(const QString &value)
{
    // Double quotes are used because rsyncSshOption puts these words inside a single-quoted -e
    // argument. For example a$b"c becomes "a\$b\"c".
    QString escaped;
    for (const QChar c : value) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('"') || c == QLatin1Char('$') || c == QLatin1Char('`'))
            escaped += QLatin1Char('\\');
        escaped += c;
    }
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

bool isBlank(const std::optional<QString> &value)
{
    // Absent, empty and whitespace-only values count alike, so a key path of two blanks adds no -i
    // option.
    return !value || value->trimmed().isEmpty();
}

// The first "mysql-*.sock" in /tmp, else /tmp/mysql.sock, where the local MySQL servers of macOS put
// their socket; Debian's own server is found by the client without help.
std::optional<QString> mysqlSocketPath()
{
    // QDir::System is what makes Qt list sockets on Unix; QDir::Files alone would leave them out.
    const QStringList entries = QDir(QStringLiteral("/tmp")).entryList(QDir::System | QDir::Files | QDir::Hidden);
    for (const QString &name : entries) {
        if (name.startsWith(QLatin1String("mysql-")) && name.endsWith(QLatin1String(".sock")))
            return QStringLiteral("/tmp/") + name;
    }
    // The plain name is tried only after the loop, so a mysql-8.sock wins over a mysql.sock beside
    // it.
    if (entries.contains(QStringLiteral("mysql.sock")))
        return QStringLiteral("/tmp/mysql.sock");
    return std::nullopt;
}

} // namespace

FileSyncService &FileSyncService::shared()
{
    return SharedInstance<FileSyncService>::get();
}

QString FileSyncService::sshConnectionOptions()
{
    // The known-hosts file is named so that ssh uses the same home folder as this program does.
    return QStringLiteral("-o IPQoS=none -o StrictHostKeyChecking=accept-new -o UserKnownHostsFile=%1 "
                          "-o ConnectTimeout=30 -o ServerAliveInterval=15 -o ServerAliveCountMax=4")
        .arg(doubleQuoted(QDir::homePath() + QStringLiteral("/.ssh/known_hosts")));
}

QString FileSyncService::sshIdentityOptions(const std::optional<QString> &keyPath)
{
    if (isBlank(keyPath))
        return {};
    QString path = keyPath->trimmed();
    // The shell does not expand a tilde inside double quotes, so it is done here. With the home
    // folder /home/ann, "~/.ssh/id" becomes "/home/ann/.ssh/id"; mid(1) drops just the tilde. A
    // path such as "~bob/key" is left as it stands.
    if (path == QLatin1String("~") || path.startsWith(QLatin1String("~/")))
        path = QDir::homePath() + path.mid(1);
    // IdentitiesOnly keeps ssh from offering the other keys an agent holds, which could use up the
    // server's login attempts before this key is tried.
    return QStringLiteral("-i %1 -o IdentitiesOnly=yes ").arg(doubleQuoted(path));
}

QString FileSyncService::sshJumpHostOption(const std::optional<QString> &jumpHosts)
{
    if (isBlank(jumpHosts))
        return {};
    return QStringLiteral("-J %1 ").arg(doubleQuoted(jumpHosts->trimmed()));
}

QString FileSyncService::rsyncSshOption(
    int port, bool usesPassword, const std::optional<QString> &keyPath, const std::optional<QString> &jumpHosts)
{
    // A password login needs no option of its own: the expect script around rsync answers the prompt.
    Q_UNUSED(usesPassword);
    // The single quotes make the whole ssh command one argument of rsync, which splits it into
    // words itself and honours the double quotes within.
    QString option = QStringLiteral("-e 'ssh ");
    if (port != 22)
        option += QStringLiteral("-p %1 ").arg(port);
    option += sshJumpHostOption(jumpHosts);
    option += sshIdentityOptions(keyPath);
    option += sshConnectionOptions();
    // The closing blank matters: rsyncLine appends "-- " directly after this text.
    option += QStringLiteral("' ");
    return option;
}

QString FileSyncService::escapeForExpect(const QString &command)
{
    QString escaped;
    escaped.reserve(command.size() + 16);
    for (const QChar c : command) {
        // The text is read twice, first by the shell as part of the single-quoted script and then
        // by Tcl as a double-quoted string, so the escapes must satisfy both.
        switch (c.unicode()) {
        case '\\':
            // Tcl would take a lone backslash as the start of an escape. A shell \$ goes out as
            // \\\$ and Tcl turns it back into \$.
            escaped += QStringLiteral("\\\\");
            break;
        case '"':
        case '$':
        case '[':
        case ']':
            // Inside Tcl double quotes these would end the string, read a variable or run a Tcl
            // command.
            escaped += QLatin1Char('\\');
            escaped += c;
            break;
        case '\'':
            // A bare single quote would end the script's shell argument, so it goes out as the
            // octal escape Tcl reads back: echo 'hi' becomes echo \047hi\047. Octal escapes stop
            // after three digits, so a digit that follows is not swallowed.
            escaped += QStringLiteral("\\047");
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

// Spawning gives the command a terminal to prompt on. exp_continue goes back to waiting after each
// answer, so a jump host's prompt and then the server's can both be answered. At the end the
// fourth item of Tcl's wait result, the exit status, becomes expect's own, which is how
// executeCommand sees a failed command. The command and the variable name are filled in by one arg
// call, so a "%3" inside the command is not taken for a placeholder.
QString FileSyncService::wrapWithExpect(const QString &command, int expectTimeout)
{
    // The password is read from the script's own environment, so it never stands in a command line.
    return QStringLiteral("expect -c '\nset timeout %1\nspawn -noecho sh -c \"%2\"\nexpect {\n"
                          "  -re \"password:|Password:\" { send -- \"$env(%3)\\r\"; exp_continue }\n"
                          "  \"passphrase\" { send -- \"$env(%3)\\r\"; exp_continue }\n"
                          "  eof\n}\ncatch wait result\nexit [lindex $result 3]\n'")
        .arg(expectTimeout)
        .arg(escapeForExpect(command), passwordVariable);
}

QString FileSyncService::sshCommand(const QString &user, const QString &host, int port,
    const std::optional<QString> &password, const std::optional<QString> &keyPath,
    const std::optional<QString> &jumpHosts, const std::optional<QString> &remoteCommand)
{
    QString line = QStringLiteral("ssh ");
    if (port != 22)
        line += QStringLiteral("-p %1 ").arg(port);
    line += sshJumpHostOption(jumpHosts);
    line += sshIdentityOptions(keyPath);
    line += sshConnectionOptions() + QLatin1Char(' ');
    // The user and host are one argument; quoting keeps a hostile value from adding options or commands.
    line += shellQuote(user + QLatin1Char('@') + host);
    // Quoting makes the remote command a single word for the local shell; the server's shell then
    // parses it, so both halves of "cd x && ls" run over there.
    if (remoteCommand && !remoteCommand->isEmpty())
        line += QLatin1Char(' ') + shellQuote(*remoteCommand);
    // No password, or an empty one, means a login by key or agent, and the bare line is enough.
    if (!password || password->isEmpty())
        return line;
    return wrapWithExpect(line, 30);
}

QString FileSyncService::rsyncLine(const QString &options, int port, const std::optional<QString> &password,
    const std::optional<QString> &keyPath, const std::optional<QString> &jumpHosts, const QString &source,
    const QString &destination)
{
    // passwordEnvironment makes the same test. If the two disagreed, the script would read a
    // variable that was not set.
    const bool usesPassword = password && !password->isEmpty();
    // "--" ends rsync's options, so a path that begins with a dash is still taken as a path.
    const QString line = QStringLiteral("rsync ") + options + QLatin1Char(' ')
        + rsyncSshOption(port, usesPassword, keyPath, jumpHosts) + QStringLiteral("-- ") + shellQuote(source)
        + QLatin1Char(' ') + shellQuote(destination) + QStringLiteral(" 2>&1");
    return usesPassword ? wrapWithExpect(line) : line;
}

QString FileSyncService::mysqlConnectionOptions(
    const QString &host, const QString &user, const std::optional<QString> &password)
{
    QString options = QStringLiteral("-h ") + shellQuote(host) + QStringLiteral(" -u ") + shellQuote(user);
    // The password is joined to -p without a blank, because the client would take a separate word
    // as the database name.
    if (password && !password->isEmpty())
        options += QStringLiteral(" -p") + shellQuote(*password);
    return options;
}

QStringList FileSyncService::sqlErrorLines(const QString &text)
{
    QStringList lines;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("ERROR ")))
            lines.append(line);
    }
    return lines;
}

QMap<QString, QString> FileSyncService::passwordEnvironment(const std::optional<QString> &password)
{
    if (!password || password->isEmpty())
        return {};
    return { { passwordVariable, *password } };
}

QCoro::Task<FileSyncService::SyncResult> FileSyncService::executeCommand(
    const QString &command, double timeout, const QMap<QString, QString> &extraEnvironment)
{
    // Both switches are tested before anything is prepared, so a refused call starts no process
    // and its result carries no output.
    if (!PermissionsService::isShellExecutionEnabled())
        co_return SyncResult { false, disabledMessage(PermissionsService::Permission::shellExecution), {}, false };
    if (!PermissionsService::isNetworkAccessEnabled())
        co_return SyncResult { false, disabledMessage(PermissionsService::Permission::networkAccess), {}, false };

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QStringList folders = ShellService::searchPaths(QDir::homePath(), ShellService::phpBinaryOverride());
    // The tool folders go before the inherited PATH, so a program found in both places is taken
    // from them.
    environment.insert(QStringLiteral("PATH"),
        folders.join(QLatin1Char(':')) + QLatin1Char(':') + environment.value(QStringLiteral("PATH")));
    environment.insert(QStringLiteral("WP_CLI_PHP_ARGS"), QStringLiteral("-d memory_limit=512M"));
    // The MySQL client reads its default socket from this variable; with no socket found, an
    // inherited value stays.
    if (const std::optional<QString> socket = mysqlSocketPath())
        environment.insert(QStringLiteral("MYSQL_UNIX_PORT"), *socket);
    // These go in last, so a caller's value replaces one set above under the same name.
    for (auto it = extraEnvironment.cbegin(); it != extraEnvironment.cend(); ++it)
        environment.insert(it.key(), it.value());

    Command described;
    described.executable = shellExecutable();
    described.arguments = { QStringLiteral("-l"), QStringLiteral("-c"), command };
    described.environment = environment.toStringList();
    described.mergeOutput = true;
    described.keepOutput = false;
    // The run stops the whole tree at once: nothing the command started is meant to outlive it.
    described.killGrace = std::chrono::milliseconds(0);
    // A value that is not finite, not positive or not below a million seconds leaves the field at
    // its default; 0.5 gives 500 milliseconds. The upper bound also keeps the conversion to an
    // integer in range.
    if (std::isfinite(timeout) && timeout > 0 && timeout < 1e6)
        described.timeout = std::chrono::milliseconds(qint64(timeout * 1000.0));

    // Gathered here rather than by the run, so that a timed-out command still shows what it printed.
    struct Gathered
    {
        QMutex lock;
        QByteArray bytes;
    };
    // The callback holds its own reference, so the buffer stays valid for as long as the callback
    // exists, whatever happens to this coroutine.
    const auto gathered = std::make_shared<Gathered>();
    auto onOutput = [gathered](PipePump::Stream, QByteArrayView bytes) {
        QMutexLocker locker(&gathered->lock);
        // The last piece is cut to fit: with 10 bytes of room and 64 arriving, 10 are kept. Later
        // output is dropped while the command runs on.
        if (gathered->bytes.size() < kMaxOutput)
            gathered->bytes.append(bytes.first(std::min(bytes.size(), kMaxOutput - gathered->bytes.size())));
    };
    const QFuture<CommandOutcome> finished = CommandRun::run(described, onOutput);
    const CommandOutcome outcome = co_await finished;

    if (outcome.end == CommandOutcome::End::failedToStart)
        co_return SyncResult { false, outcome.launchError, {}, false };
    QByteArray bytes;
    {
        QMutexLocker locker(&gathered->lock);
        bytes = gathered->bytes;
    }
    // Decoding waits for the whole buffer, because a multi-byte character may be split between two
    // pieces.
    const QString output = QString::fromUtf8(bytes);
    // Death by a signal takes the same branch, so timedOut is also set for a child killed in
    // another way. The seconds are cut to a whole number: 2.9 is reported as 2.
    if (outcome.end == CommandOutcome::End::timedOut || outcome.exit.signalled) {
        const qint64 seconds = std::isfinite(timeout) ? qint64(std::trunc(timeout)) : 0;
        co_return SyncResult { false, QStringLiteral("Command timed out after %1 seconds").arg(seconds), output, true };
    }
    // The command's own output serves as the message, so callers that append it to their text show
    // the tool's error. The exit code is named only when nothing was printed.
    if (outcome.exit.status != 0) {
        const QString message
            = output.isEmpty() ? QStringLiteral("Command failed with exit code %1").arg(outcome.exit.status) : output;
        co_return SyncResult { false, message, output, false };
    }
    co_return SyncResult { true, QStringLiteral("Command completed"), output, false };
}

QCoro::Task<FileSyncService::SyncResult> FileSyncService::runCommand(const QString &command,
    const ProjectEnvironment &environment, const std::optional<QString> &localFolder, double timeout)
{
    const QString trimmed = command.trimmed();
    if (trimmed.isEmpty())
        co_return SyncResult { false, QStringLiteral("Empty command"), {}, false };
    if (environment.name() == QLatin1String("local")) {
        // With "&&" a folder that cannot be entered stops the command from running elsewhere.
        const QString line = localFolder && !localFolder->isEmpty()
            ? QStringLiteral("cd ") + shellQuote(*localFolder) + QStringLiteral(" && ") + trimmed
            : trimmed;
        // executeCommand takes its arguments by reference and suspends, so the map and the line
        // stay in this frame until it is done.
        const QMap<QString, QString> noVariables;
        co_return co_await executeCommand(line, timeout, noVariables);
    }
    if (isBlank(environment.sshHost()) || isBlank(environment.sshUser())) {
        co_return SyncResult { false,
            QStringLiteral("SSH is not configured for %1. Set host and user in the environment settings.")
                .arg(environment.displayTitle()),
            {}, false };
    }
    const std::optional<QString> remotePath = environment.remotePath();
    // Here ";" lets the command run in the login folder when cd fails, and the exit status is the
    // command's own.
    const QString remote = remotePath && !remotePath->isEmpty()
        ? QStringLiteral("cd ") + shellQuote(*remotePath) + QStringLiteral(" 2>/dev/null; ") + trimmed
        : trimmed;
    const QString line
        = sshCommand(*environment.sshUser(), *environment.sshHost(), int(environment.sshPort().value_or(22)),
            environment.sshPassword(), environment.sshKeyPath(), environment.sshJumpHost(), remote);
    const std::optional<QString> password = environment.sshPassword();
    co_return co_await executeSsh(line, timeout, password);
}

QCoro::Task<FileSyncService::SyncResult> FileSyncService::executeSsh(
    const QString &line, double timeout, const std::optional<QString> &password)
{
    const QString sshFolder = QDir::homePath() + QStringLiteral("/.ssh");
    // Only a folder made here gets owner-only permissions; an existing one keeps its own. If it
    // cannot be made, the command is still tried.
    if (!QFileInfo::exists(sshFolder) && QDir().mkpath(sshFolder))
        QFile::setPermissions(sshFolder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QMap<QString, QString> extra = passwordEnvironment(password);
    co_return co_await executeCommand(line, timeout, extra);
}

} // namespace tessary
