/*
 * Points a WordPress site's settings at a local database, and copies a server's database into the
 * local database server. pullDatabase runs in a fixed order: upload a login file, dump on the
 * server, download, adapt the dump's text, import, then remove both dumps. The server script
 * reports back through marker words in its output, which pullDatabase searches for. Remote
 * commands go through executeSsh and local clients through runLocalMysql, which keeps the password
 * in a temporary file for as long as the client runs.
 */
#include "services/sync/FileSyncService.h"

#include "core/Log.h"
#include "core/ShellQuote.h"
#include "models/ProjectEnvironment.h"
#include "services/environments/EnvFile.h"
#include "services/projects/WordPressDetection.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTemporaryFile>
#include <QUuid>

#include <memory>

// Local database settings of a WordPress site, and the database copies between a server and the local
// database server.

namespace tessary {

namespace {

const QString kCategory = QStringLiteral("File System");
// Seconds for one command, not for a whole pull, which runs several in turn and can take a
// multiple of this.
constexpr double kStepTimeout = 600;

// The error text is set only on failure, together with nullopt. An empty file is a success and
// gives an empty string.
std::optional<QString> readUtf8(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return std::nullopt;
    }
    return QString::fromUtf8(file.readAll());
}

// The result reads the other way round from readUtf8: nullopt means the file was written, and a
// string is the error.
std::optional<QString> writeAtomically(const QString &path, const QString &text)
{
    // QSaveFile writes to a temporary file and puts it in place on commit, so until then the old
    // file stays whole.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    // The result of write needs no test of its own, because commit fails after an earlier write
    // error.
    file.write(text.toUtf8());
    if (!file.commit())
        return file.errorString();
    return std::nullopt;
}

// A file that does not exist is no problem: the result is ignored, which suits a download that
// failed before creating anything.
void removeLocalFile(const QString &path)
{
    QFile::remove(path);
}

// The password line of a mysql option file: double-quoted, backslash and double quote escaped.
QByteArray optionFileText(const QString &password)
{
    // For example p"a\b is written as password="p\"a\\b". Both mysql and mysqldump read the
    // [client] group, so one format serves the local import and the remote dump.
    QString escaped;
    for (const QChar c : password) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('"'))
            escaped += QLatin1Char('\\');
        escaped += c;
    }
    return QStringLiteral("[client]\npassword=\"%1\"\n").arg(escaped).toUtf8();
}

// The server side of a plain pull: mysqldump into an owner-only file, then one marker line that says
// how it went (the error text after a failure).
// `remoteOptionFile` (owner-only, holding the password) is read first and removed at once, so the
// password stands in no command line on either machine.
QString remoteDumpScript(const ProjectEnvironment &environment, const QString &remoteDump, const QString &remoteErrors,
    const std::optional<QString> &remoteOptionFile)
{
    // No password is passed here because it comes from the option file; an unset host means the
    // server's own localhost.
    const QString options
        = FileSyncService::mysqlConnectionOptions(environment.remoteDbHost().value_or(QStringLiteral("localhost")),
            environment.remoteDbUser().value_or(QString()), std::nullopt);
    // The MySQL programs accept --defaults-extra-file only ahead of their other options, so it has
    // a place of its own before the connection options.
    const QString extraFile = remoteOptionFile
        ? QStringLiteral("--defaults-extra-file=") + shellQuote(*remoteOptionFile) + QLatin1Char(' ')
        : QString();
    QStringList lines;
    // The umask makes the dump and the error file readable by their owner alone from the moment
    // they are created. Each line ends in a backslash, so the shell reads the joined script as one
    // long line and the semicolons do the separating.
    lines << QStringLiteral("umask 077; mysqldump %1%2 %3 > %4 2>%5; \\")
                 .arg(extraFile, options, shellQuote(environment.remoteDbName().value_or(QString())), remoteDump,
                     remoteErrors);
    // rm would overwrite the status of mysqldump, so it is saved first and then restored by the
    // subshell. If the dump ends with 2, rm sets 0, "(exit 2)" sets 2 again and the next line
    // reads 2.
    if (remoteOptionFile)
        lines << QStringLiteral("EXIT_CODE=$?; rm -f %1; (exit $EXIT_CODE); \\").arg(shellQuote(*remoteOptionFile));
    // The tests run from failure through a missing and an empty file to success, so one marker is
    // printed. The error file is shown for a failed or an empty dump. The script ends with rm, so
    // its exit status says nothing about the dump; the marker does.
    lines << QStringLiteral("EXIT_CODE=$?; \\") << QStringLiteral("if [ $EXIT_CODE -ne 0 ]; then \\")
          << QStringLiteral("    echo \"DUMP_FAILED:$EXIT_CODE\"; \\")
          << QStringLiteral("    cat %1; \\").arg(remoteErrors)
          << QStringLiteral("elif [ ! -f %1 ]; then \\").arg(remoteDump)
          << QStringLiteral("    echo \"DUMP_NOFILE\"; \\")
          << QStringLiteral("elif [ ! -s %1 ]; then \\").arg(remoteDump)
          << QStringLiteral("    echo \"DUMP_EMPTY\"; \\") << QStringLiteral("    cat %1; \\").arg(remoteErrors)
          << QStringLiteral("else \\") << QStringLiteral("    echo \"DUMP_SUCCESS\"; \\") << QStringLiteral("fi; \\")
          << QStringLiteral("rm -f %1").arg(remoteErrors);
    return lines.join(QLatin1Char('\n'));
}

} // namespace

std::pair<QString, QStringList> FileSyncService::replaceWpConfigDefines(
    const QString &text, const QList<std::pair<QString, QString>> &values)
{
    QString result = text;
    QStringList missing;
    for (const auto &[key, value] : values) {
        // Either kind of quote may surround the key and the value, and an escaped quote does not
        // end the value. A computed value such as define('DB_NAME', getenv('X')) does not match
        // and is reported as missing.
        const QRegularExpression define(QStringLiteral(R"(define\s*\(\s*['"])") + QRegularExpression::escape(key)
            + QStringLiteral(R"(['"]\s*,\s*(?:'(?:[^'\\]|\\.)*'|"(?:[^"\\]|\\.)*")\s*\))"));
        // The search runs on the text as changed so far. Earlier replacements may have altered its
        // length, so positions found in the original would be off.
        const QRegularExpressionMatch match = define.match(result);
        if (!match.hasMatch()) {
            // The loop goes on after a miss, so the caller learns of all missing keys at once; the
            // returned text may then be only partly updated.
            missing.append(key);
            continue;
        }
        QString escaped = value;
        // Backslashes must be doubled before quotes are escaped. For a'b the other order would
        // give a\\'b, where the quote ends the PHP string early. In this order a'b\c becomes
        // a\'b\\c.
        escaped.replace(QLatin1String("\\"), QLatin1String("\\\\"));
        escaped.replace(QLatin1String("'"), QLatin1String("\\'"));
        // Replacing by position keeps a "\1" in a password from being read as a back-reference.
        // The new value is single-quoted, so PHP does not expand a "$" in it.
        result.replace(match.capturedStart(), match.capturedLength(),
            QStringLiteral("define('") + key + QStringLiteral("', '") + escaped + QStringLiteral("')"));
    }
    return { result, missing };
}

QCoro::Task<FileSyncService::ConfigUpdateResult> FileSyncService::updateLocalDatabaseConfig(
    const QString &projectFolder, const QString &databaseName, const QString &user, const QString &password,
    const QString &host)
{
    QString error;
    // The layout decides which file holds the login: .env for Bedrock, wp-config.php for the
    // others.
    if (detectWordPressLayout(projectFolder) == WordPressLayout::bedrock) {
        const QString path = QDir(projectFolder).filePath(QStringLiteral(".env"));
        const std::optional<QString> text = readUtf8(path, &error);
        if (!text)
            co_return ConfigUpdateResult { false,
                QStringLiteral("The Bedrock site has no .env to point at the local database.") };
        const QList<QPair<QString, QString>> values { { QStringLiteral("DB_NAME"), databaseName },
            { QStringLiteral("DB_USER"), user }, { QStringLiteral("DB_PASSWORD"), password },
            { QStringLiteral("DB_HOST"), host }, { QStringLiteral("DATABASE_URL"), QString() } };
        const auto replaced = envFileReplacingValues(values, *text);
        // A failed replacement returns before the write, so .env stays as it was.
        if (!replaced)
            co_return ConfigUpdateResult { false, replaced.error().message() };
        if (const std::optional<QString> failed = writeAtomically(path, *replaced))
            co_return ConfigUpdateResult { false, *failed };
        co_return ConfigUpdateResult { true, QStringLiteral(".env updated") };
    }

    const QString path = QDir(projectFolder).filePath(QStringLiteral("wp-config.php"));
    // A missing file gets its own message; other read failures show the system's error below.
    if (!QFileInfo::exists(path))
        co_return ConfigUpdateResult { false, QStringLiteral("wp-config.php not found") };
    const std::optional<QString> text = readUtf8(path, &error);
    if (!text)
        co_return ConfigUpdateResult { false, error };
    const std::pair<QString, QStringList> replaced = replaceWpConfigDefines(*text,
        { { QStringLiteral("DB_NAME"), databaseName }, { QStringLiteral("DB_USER"), user },
            { QStringLiteral("DB_PASSWORD"), password }, { QStringLiteral("DB_HOST"), host } });
    // Half an update would leave a site that names two databases: write all four or nothing.
    const QString &updated = replaced.first;
    const QStringList &missing = replaced.second;
    // The names are listed in the order they were passed in, and the function returns before the
    // file is touched.
    if (!missing.isEmpty())
        co_return ConfigUpdateResult { false,
            QStringLiteral("wp-config.php has no define() line Tessary can update for ")
                + missing.join(QStringLiteral(", ")) + QStringLiteral(", so it still points at the old database.") };
    if (const std::optional<QString> failed = writeAtomically(path, updated))
        co_return ConfigUpdateResult { false, *failed };
    co_return ConfigUpdateResult { true, QStringLiteral("wp-config.php updated") };
}

QCoro::Task<FileSyncService::SyncResult> FileSyncService::runLocalMysql(const QString &program, const QString &host,
    const QString &user, const QString &password, const QString &arguments, double timeout)
{
    // A local client never sees its password on the command line: it reads it from an owner-only file.
    std::unique_ptr<QTemporaryFile> optionFile;
    QString line = program;
    // With an empty password there is no option file and no -p either, so the client does not ask
    // for one.
    if (!password.isEmpty()) {
        // QTemporaryFile creates the file for its owner only and deletes it when destroyed. The
        // pointer lives in the coroutine's frame, so the file is still there while the client
        // runs.
        optionFile
            = std::make_unique<QTemporaryFile>(QDir::temp().filePath(QStringLiteral("tessary-mysql-XXXXXX.cnf")));
        // The client opens the file by name in another process, so the bytes must have left Qt's
        // buffer before the command starts.
        if (!optionFile->open() || optionFile->write(optionFileText(password)) < 0 || !optionFile->flush())
            co_return SyncResult { false,
                QStringLiteral("Could not write the database login file: ") + optionFile->errorString(), {}, false };
        // This follows the program name directly, since the client wants it before its other
        // options.
        line += QStringLiteral(" --defaults-extra-file=") + shellQuote(optionFile->fileName());
    }
    // The arguments come last and are not quoted again, because they may hold shell syntax such as
    // the "< dump 2>&1" of an import.
    line += QLatin1Char(' ') + mysqlConnectionOptions(host, user, std::nullopt) + QLatin1Char(' ') + arguments;
    const QMap<QString, QString> noVariables;
    // The result is awaited into a local, so the option file is released only after the client has
    // ended.
    const SyncResult result = co_await executeCommand(line, timeout, noVariables);
    co_return result;
}

QCoro::Task<bool> FileSyncService::createLocalDatabase(
    const QString &databaseName, const QString &host, const QString &user, const QString &password)
{
    QString name = databaseName;
    // Inside a backtick-quoted name MySQL reads a doubled backtick as one, so a`b is sent as
    // `a``b`.
    name.replace(QLatin1Char('`'), QStringLiteral("``"));
    // A database that already exists counts as success and keeps its own character set.
    const QString statement = QStringLiteral("CREATE DATABASE IF NOT EXISTS `") + name
        + QStringLiteral("` CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci");
    // Unquoted, the shell would run the text between the backticks as a command.
    const QString arguments = QStringLiteral("-e ") + shellQuote(statement);
    const SyncResult result
        = co_await runLocalMysql(QStringLiteral("mysql"), host, user, password, arguments, kStepTimeout);
    co_return result.success;
}

QCoro::Task<FileSyncService::SyncResult> FileSyncService::pullDatabase(const ProjectEnvironment &environment,
    const QString &localDatabaseName, const QString &localHost, const QString &localUser, const QString &localPassword,
    ProgressHandler progress)
{
    // The database password is not demanded here, because an account may have none.
    if (!environment.sshHost() || !environment.sshUser() || !environment.remoteDbName() || !environment.remoteDbUser())
        co_return SyncResult { false, QStringLiteral("Remote SSH or database not configured"), {}, false };

    const QString sshUser = *environment.sshUser();
    const QString sshHost = *environment.sshHost();
    const int port = int(environment.sshPort().value_or(22));
    const std::optional<QString> sshPassword = environment.sshPassword();
    const std::optional<QString> keyPath = environment.sshKeyPath();
    const std::optional<QString> jumpHosts = environment.sshJumpHost();
    const QString title = environment.displayTitle();

    Log::info(kCategory, QStringLiteral("Pulling database from ") + environment.displayName() + QStringLiteral("..."));
    const QString exporting = QStringLiteral("Exporting database on %1…").arg(title);
    // An empty handler is allowed, but calling an empty std::function throws, so each call is
    // preceded by this test.
    if (progress)
        progress(exporting);

    // The time alone would give two pulls from one server within a second the same dump file.
    const QString stamp = QString::number(QDateTime::currentSecsSinceEpoch()) + QLatin1Char('_')
        + QUuid::createUuid().toString(QUuid::Id128).left(12);
    // The stamp is made of digits, an underscore and hexadecimal letters, for example
    // 1700000000_3f2a9c0b1d4e, so the remote paths can go into shell lines unquoted.
    const QString remoteDump = QStringLiteral("/tmp/db_dump_") + stamp + QStringLiteral(".sql");
    const QString remoteErrors = QStringLiteral("/tmp/db_dump_") + stamp + QStringLiteral("_err.txt");
    const QString localDump = QDir::temp().filePath(QStringLiteral("db_dump_") + stamp + QStringLiteral(".sql"));

    // The database password travels in an owner-only option file, copied over rsync, never in a
    // command line that any user of either machine could read.
    std::optional<QString> remoteOptionFile;
    // Without a password remoteOptionFile stays empty, and remoteDumpScript then leaves out both
    // the option and the removal.
    if (const QString password = environment.remoteDbPassword().value_or(QString()); !password.isEmpty()) {
        // The local copy is deleted at the end of this block, which comes after the upload has
        // been awaited.
        QTemporaryFile optionFile(QDir::temp().filePath(QStringLiteral("tessary-mysql-XXXXXX.cnf")));
        if (!optionFile.open() || optionFile.write(optionFileText(password)) < 0 || !optionFile.flush())
            co_return SyncResult { false, QStringLiteral("Failed to export remote database"), {}, false };
        remoteOptionFile = QStringLiteral("/tmp/db_dump_") + stamp + QStringLiteral(".cnf");
        // --chmod=F600 sets the permissions of the uploaded file itself, so they do not depend on
        // the server's umask.
        const QString upload = rsyncLine(QStringLiteral("-q --chmod=F600"), port, sshPassword, keyPath, jumpHosts,
            optionFile.fileName(), sshUser + QLatin1Char('@') + sshHost + QLatin1Char(':') + *remoteOptionFile);
        const SyncResult uploaded = co_await executeSsh(upload, kStepTimeout, sshPassword);
        if (!uploaded.success)
            co_return SyncResult { false, QStringLiteral("Failed to export remote database: ") + uploaded.message,
                uploaded.output, false };
    }
    const QString dumpScript = remoteDumpScript(environment, remoteDump, remoteErrors, remoteOptionFile);
    // The outer redirection brings in what ssh itself says, such as a refused connection, so it
    // can end up in the error message.
    const QString dumpLine
        = sshCommand(sshUser, sshHost, port, sshPassword, keyPath, jumpHosts, dumpScript) + QStringLiteral(" 2>&1");
    const SyncResult dump = co_await executeSsh(dumpLine, kStepTimeout, sshPassword);
    const QString dumpOutput = dump.output.value_or(QString());
    // The marker decides rather than dump.success, because the script ends with rm. A time-out or
    // a failed login prints no marker and so counts as a failure too.
    if (!dumpOutput.contains(QLatin1String("DUMP_SUCCESS"))) {
        QString cleaned = dumpOutput;
        // The markers are for this code only. "DUMP_FAILED:2" followed by the mysqldump error
        // leaves just the error for the user.
        cleaned.remove(QRegularExpression(QStringLiteral("DUMP_FAILED:\\d+")));
        cleaned.remove(QStringLiteral("DUMP_NOFILE"));
        cleaned.remove(QStringLiteral("DUMP_EMPTY"));
        cleaned = cleaned.trimmed();
        QString message;
        // The first match wins, so the known causes come before the general ones. The empty and
        // missing markers are looked for in dumpOutput, since they have been cut from the cleaned
        // text.
        if (cleaned.contains(QLatin1String("Access denied")))
            message = QStringLiteral("Database access denied. Check remote DB credentials.");
        else if (cleaned.contains(QLatin1String("Unknown database")))
            message = QStringLiteral("Remote database '%1' not found.").arg(*environment.remoteDbName());
        else if (cleaned.contains(QLatin1String("not found")))
            message = QStringLiteral("mysqldump not found on remote server.");
        else if (dumpOutput.contains(QLatin1String("DUMP_EMPTY")) || dumpOutput.contains(QLatin1String("DUMP_NOFILE")))
            message = QStringLiteral("Database dump failed or was empty. Check database configuration.");
        else if (!cleaned.isEmpty())
            message = QStringLiteral("Database export failed: ") + cleaned;
        else
            message = QStringLiteral("Failed to export remote database");
        co_return SyncResult { false, message, dump.output, false };
    }

    // Built once because two places need it: after a failed download and after the import.
    const QString removal
        = sshCommand(sshUser, sshHost, port, sshPassword, keyPath, jumpHosts, QStringLiteral("rm -f ") + remoteDump);

    if (progress)
        progress(QStringLiteral("Downloading database…"));
    const QString download = rsyncLine(QStringLiteral("-az"), port, sshPassword, keyPath, jumpHosts,
        sshUser + QLatin1Char('@') + sshHost + QLatin1Char(':') + remoteDump, localDump);
    const SyncResult downloaded = co_await executeSsh(download, kStepTimeout, sshPassword);
    // Both sides are cleaned up, as a broken transfer may leave part of a file here. The result of
    // the remote removal is ignored, so the download's error is the one reported.
    if (!downloaded.success) {
        co_await executeSsh(removal, kStepTimeout, sshPassword);
        removeLocalFile(localDump);
        co_return SyncResult { false, QStringLiteral("Failed to download database dump: ") + downloaded.message,
            downloaded.output, false };
    }

    // Modes that MySQL 8 and MariaDB no longer know would fail the whole import.
    const QString fixing = QStringLiteral("Fixing MySQL compatibility issues in dump file...");
    Log::info(kCategory, fixing);
    if (progress)
        progress(fixing);
    // Each mode is removed along with a comma that may follow it:
    // 'NO_AUTO_CREATE_USER,NO_ENGINE_SUBSTITUTION' becomes 'NO_ENGINE_SUBSTITUTION'. The file is
    // edited in place, so the import reads the same path.
    const QString fix
        = QStringLiteral("sed -i -e 's/NO_AUTO_CREATE_USER,\\{0,1\\}//g' -e 's/NO_FIELD_OPTIONS,\\{0,1\\}//g'"
                         " -e 's/NO_KEY_OPTIONS,\\{0,1\\}//g' -e 's/NO_TABLE_OPTIONS,\\{0,1\\}//g'"
                         " -e 's/,,/,/g' -e \"s/=',/='/g\" -e \"s/,')/)/g\" ")
        + shellQuote(localDump);
    const QMap<QString, QString> noVariables;
    // The result is not looked at: if sed fails, the import is still tried with the dump as it
    // stands.
    co_await executeCommand(fix, kStepTimeout, noVariables);

    if (progress)
        progress(QStringLiteral("Importing database…"));
    // --force makes the client go on after a failed statement instead of stopping at the first.
    // The redirected error output is what later lets sqlErrorLines find those statements. The
    // larger packet size leaves room for long INSERT lines.
    const QString importArguments = QStringLiteral("--force --max-allowed-packet=512M --default-character-set=utf8mb4 ")
        + shellQuote(localDatabaseName) + QStringLiteral(" < ") + shellQuote(localDump) + QStringLiteral(" 2>&1");
    const SyncResult imported = co_await runLocalMysql(
        QStringLiteral("mysql"), localHost, localUser, localPassword, importArguments, kStepTimeout);
    // The cleanup comes before the success test, so a failed import leaves neither dump behind on
    // purpose; another try starts from a new export.
    co_await executeSsh(removal, kStepTimeout, sshPassword);
    removeLocalFile(localDump);
    if (!imported.success)
        co_return SyncResult { false, QStringLiteral("Failed to import database locally: ") + imported.message,
            imported.output, false };

    // Reached only when the client itself reported success; what --force skipped shows up solely
    // as ERROR lines in the output.
    const QStringList rowErrors = sqlErrorLines(imported.output.value_or(QString()));
    QString message = QStringLiteral("Database pulled from ") + title;
    if (!rowErrors.isEmpty()) {
        // Only the first error is quoted, cut to 120 characters, since it may contain a long piece
        // of the statement.
        message += QStringLiteral(" — warning: %1 row(s) failed to import and were skipped, so some content may be "
                                  "missing. First error: %2")
                       .arg(rowErrors.size())
                       .arg(rowErrors.first().left(120));
        Log::warning(kCategory,
            QStringLiteral("Database pulled from %1 with %2 skipped row(s)").arg(title).arg(rowErrors.size()));
    } else {
        Log::success(kCategory, QStringLiteral("Database pulled from ") + title);
    }
    // Skipped statements still count as success, so a caller must show the message for the warning
    // to be seen. The raw output is not passed on.
    co_return SyncResult { true, message, std::nullopt, false };
}

} // namespace tessary
