/*
 * Copies a WordPress site's database from a server into the local one, in a fixed order of awaited
 * steps. The public entry fills in local login defaults and hands over to
 * pullWordPressDatabaseInto, which does the work. A dump file with a unique name carries the data:
 * written on the server, fetched to the temp folder, adjusted, fed to the mysql client and then
 * deleted. Steps up to the import can end the pull with an error, while the later wp commands only
 * add warnings. Success is often read from a command's output text, so the echoed words and the
 * checks for them must change together.
 */
#include "services/sync/FileSyncService.h"

#include "core/Log.h"
#include "core/ShellQuote.h"
#include "models/ProjectEnvironment.h"

#include <QDir>
#include <QFile>
#include <QUrl>
#include <QUuid>

// The WordPress database pull: wp db export on the server, the dump downloaded, pointed at and imported
// into the local database, and the site's addresses rewritten to the local one.

namespace tessary {

namespace {

const QString kCategory = QStringLiteral("File System");
// Ten minutes, given to each command separately, so a whole pull may take longer.
constexpr double kStepTimeout = 600;

// Matching is case-sensitive and finds words anywhere in the text, so callers list the exact
// spelling a tool prints.
bool containsAny(const QString &text, std::initializer_list<const char *> words)
{
    for (const char *word : words) {
        if (text.contains(QLatin1String(word)))
            return true;
    }
    return false;
}

} // namespace

QCoro::Task<FileSyncService::SyncResult> FileSyncService::pullWordPressDatabase(const ProjectEnvironment &environment,
    const QString &localProjectFolder, const QString &localDatabaseName, const QString &serverSiteUrl,
    const QString &localSiteUrl, DatabaseSyncMode mode, ProgressHandler progress)
{
    // The defaults apply only to unset values; a value that is set but empty is passed on as it
    // is.
    const QString host = environment.localDbHost().value_or(QStringLiteral("127.0.0.1"));
    const QString user = environment.localDbUser().value_or(QStringLiteral("root"));
    const QString password = environment.localDbPassword().value_or(QString());
    const ProgressHandler handler = std::move(progress);
    // The inner coroutine takes host, user and password by reference. Awaiting it here keeps this
    // frame, and with it those locals, alive until the pull ends; handing back the inner task
    // unawaited would leave the references dangling.
    co_return co_await pullWordPressDatabaseInto(environment, localProjectFolder, localDatabaseName, serverSiteUrl,
        localSiteUrl, mode, host, user, password, handler);
}

// Runs the whole pull. Once the export has been tried, each way out first awaits the removal
// command, and a new early return must do the same or the dump stays on the server. The referenced
// arguments must outlive the task.
QCoro::Task<FileSyncService::SyncResult> FileSyncService::pullWordPressDatabaseInto(
    const ProjectEnvironment &environment, const QString &localProjectFolder, const QString &localDatabaseName,
    const QString &serverSiteUrl, const QString &localSiteUrl, DatabaseSyncMode mode, const QString &localHost,
    const QString &localUser, const QString &localPassword, ProgressHandler progress)
{
    // The optionals are dereferenced further down without another check, so this test has to come
    // first.
    if (!environment.sshHost() || !environment.sshUser() || !environment.remotePath())
        co_return SyncResult { false, QStringLiteral("SSH or remote path not configured"), {}, false };
    // Only the full copy is built: a shop filter would need the dump filter, which nothing here asks for.
    if (mode != DatabaseSyncMode::full)
        co_return SyncResult { false, QStringLiteral("Only a full database pull is available."), {}, false };

    const QString sshUser = *environment.sshUser();
    const QString sshHost = *environment.sshHost();
    const QString remotePath = *environment.remotePath();
    const int port = int(environment.sshPort().value_or(22));
    const std::optional<QString> sshPassword = environment.sshPassword();
    const std::optional<QString> keyPath = environment.sshKeyPath();
    const std::optional<QString> jumpHosts = environment.sshJumpHost();

    Log::info(kCategory,
        QStringLiteral("Pulling WordPress database from ") + environment.displayName() + QStringLiteral("..."));
    if (progress)
        progress(QStringLiteral("Exporting database on %1…").arg(environment.displayTitle()));
    // A fresh UUID keeps two pulls from sharing a file on either machine. The name holds only
    // letters, digits, underscores, hyphens and a dot, which is why it can stand unquoted in the
    // export command.
    const QString fileName = QStringLiteral("wp_db_") + QUuid::createUuid().toString(QUuid::WithoutBraces).toLower()
        + QStringLiteral(".sql");
    const QString remoteDump = remotePath + QLatin1Char('/') + fileName;
    const QString localDump = QDir::temp().filePath(fileName);
    // Built before anything runs so that every exit can use it. With -f a dump that was never
    // created is not an error.
    const QString removal = sshCommand(
        sshUser, sshHost, port, sshPassword, keyPath, jumpHosts, QStringLiteral("rm -f ") + shellQuote(remoteDump));
    const QMap<QString, QString> noVariables;

    // The umask makes the dump readable by its owner alone while it lies in the site folder.
    // WP-CLI refuses to run as root without --allow-root. Sending stderr to stdout lets the checks
    // below see error messages, and ls runs only after a successful export.
    const QString exportCommand = QStringLiteral("umask 077; cd ") + shellQuote(remotePath)
        + QStringLiteral(" && wp db export ") + fileName + QStringLiteral(" --allow-root 2>&1 && ls -la ") + fileName;
    const QString exportLine = sshCommand(sshUser, sshHost, port, sshPassword, keyPath, jumpHosts, exportCommand);
    const SyncResult exported = co_await executeSsh(exportLine, kStepTimeout, sshPassword);
    const QString exportOutput = exported.output.value_or(QString());
    Log::info(kCategory, QStringLiteral("WP DB export output: ") + exportOutput.left(300));
    // The verdict comes from the output, with the most specific causes first. A timeout or dropped
    // connection that leaves no output still fails, because the last branch demands ".sql" in the
    // text.
    QString exportFailure;
    if (containsAny(exportOutput, { "command not found", "wp: not found", "bash: wp:" }))
        exportFailure = QStringLiteral("WP-CLI not found on remote server. Please install WP-CLI.");
    else if (exportOutput.toLower().contains(QLatin1String("error:"))
        || exportOutput.contains(QLatin1String("Error establishing")))
        exportFailure = QStringLiteral("WP-CLI export failed: ") + exportOutput;
    else if (containsAny(exportOutput, { "Can't create/write to file", "No such file or directory" }))
        exportFailure = QStringLiteral("Database export failed - could not create dump file: ") + exportOutput;
    else if (!exportOutput.contains(QLatin1String(".sql")) || exportOutput.contains(QLatin1String("cannot access")))
        exportFailure = QStringLiteral("Database export may have failed - no SQL file found");
    if (!exportFailure.isEmpty()) {
        // A failed export may have left a partial file behind, so the removal runs here too.
        co_await executeSsh(removal, kStepTimeout, sshPassword);
        co_return SyncResult { false, exportFailure, exported.output, false };
    }
    Log::success(kCategory, QStringLiteral("Remote dump created successfully"));

    if (progress)
        progress(QStringLiteral("Downloading database…"));
    // The same file name is used on both sides, and -z compresses the transfer, which pays off for
    // SQL text.
    const QString download = rsyncLine(QStringLiteral("-az"), port, sshPassword, keyPath, jumpHosts,
        sshUser + QLatin1Char('@') + sshHost + QLatin1Char(':') + remoteDump, localDump);
    const SyncResult downloaded = co_await executeSsh(download, kStepTimeout, sshPassword);
    if (!downloaded.success) {
        co_await executeSsh(removal, kStepTimeout, sshPassword);
        co_return SyncResult { false, QStringLiteral("Failed to download database dump: ") + downloaded.message,
            downloaded.output, false };
    }

    // The first pattern includes the closing backtick of a quoted table name, so it finds the
    // options table under any prefix. The parts are joined with semicolons so that a grep without
    // a match does not stop the rest, and the one arg() call fills both %1 places.
    const QString check = QStringLiteral("grep -q -m1 'options`' %1 && echo 'tables=ok'; grep -q -m1 'siteurl' %1 && "
                                         "echo 'siteurl=ok'; echo 'done'")
                              .arg(shellQuote(localDump));
    const SyncResult checked = co_await executeCommand(check, kStepTimeout, noVariables);
    // Only a warning: the pull goes on and leaves the verdict to the import.
    if (!checked.output.value_or(QString()).contains(QLatin1String("tables=ok")))
        Log::warning(kCategory, QStringLiteral("Warning: Dump file may be incomplete (no options table found)"));

    // The copy opens the local database even when the import below only partly succeeds.
    const ConfigUpdateResult pointed = co_await updateLocalDatabaseConfig(
        localProjectFolder, localDatabaseName, localUser, localPassword, localHost);
    // The import gets its login from the arguments and can go on without this file. The wp
    // commands near the end do read wp-config.php, so a failure here may show up there.
    if (!pointed.success)
        Log::warning(
            kCategory, QStringLiteral("Warning: Could not update wp-config.php before import: ") + pointed.message);

    // Removes SQL modes that newer MySQL servers reject, only on lines that mention sql_mode, so
    // other lines stay as they are. The later substitutions repair the commas:
    // 'A,NO_AUTO_CREATE_USER,B' becomes 'A,,B' and then 'A,B', while a mode removed at the start
    // or end loses its stray comma beside the quote. \x27 stands for a single quote, which cannot
    // appear inside the shell's single-quoted script.
    const QString modeFix
        = QStringLiteral("perl -i -pe '\n  if (/sql_mode/i) {\n    s/NO_AUTO_CREATE_USER//gi;\n"
                         "    s/NO_FIELD_OPTIONS//gi;\n    s/NO_KEY_OPTIONS//gi;\n    s/NO_TABLE_OPTIONS//gi;\n"
                         "    s/,{2,}/,/g;\n    s/=\\x27,/=\\x27/g;\n    s/,\\x27/\\x27/g;\n    s/,\\)/)/g;\n  }\n' ")
        + shellQuote(localDump) + QStringLiteral(" 2>&1");
    co_await executeCommand(modeFix, kStepTimeout, noVariables);
    // The edit's own result is not read; this test confirms that a file is still there to import
    // after the download and the in-place edit.
    if (!QFile::exists(localDump)) {
        co_await executeSsh(removal, kStepTimeout, sshPassword);
        co_return SyncResult { false, QStringLiteral("SQL dump file not found after download"), {}, false };
    }

    if (progress)
        progress(QStringLiteral("Importing database…"));
    Log::info(kCategory, QStringLiteral("Importing database..."));
    // Foreign key checks are off for the session because a dump may fill a table before the one it
    // refers to. The semicolon before echo prints the client's exit status even when it failed,
    // and stderr is merged in so that the error lines can be collected.
    const QString importArguments
        = QStringLiteral("--force --max-allowed-packet=512M --default-character-set=utf8mb4 "
                         "--init-command=\"SET SESSION sql_mode=''; SET FOREIGN_KEY_CHECKS=0; "
                         "SET UNIQUE_CHECKS=0;\" ")
        + shellQuote(localDatabaseName) + QStringLiteral(" < ") + shellQuote(localDump)
        + QStringLiteral(" 2>&1; echo \"EXIT:$?\"");
    const SyncResult imported = co_await runLocalMysql(
        QStringLiteral("mysql"), localHost, localUser, localPassword, importArguments, kStepTimeout);
    const QString text = imported.output.value_or(QString());
    // The last marker is the one echoed after the client ended; 5 is the length of "EXIT:". Output
    // ending in "EXIT:1" leaves "1", so the import does not count as a full success.
    const qsizetype marker = text.lastIndexOf(QLatin1String("EXIT:"));
    const bool importSucceeded = (marker >= 0 && text.mid(marker + 5).trimmed() == QLatin1String("0"))
        || text.contains(QLatin1String("EXIT:0"));
    // With --force the client goes on past failing statements and still ends with status 1: those are
    // skipped rows, reported with the result rather than failing the pull.
    const QStringList rowErrors = sqlErrorLines(text);
    // A missing client or a refused login is fatal whatever the exit status, since nothing was
    // imported. Messages about the database itself count only when the status was not 0.
    QString fatal;
    if (containsAny(text, { "command not found", "mysql: not found" }))
        fatal = QStringLiteral("MySQL client not found. Please ensure the MySQL client is installed.");
    else if (containsAny(text, { "Can't connect", "Access denied", "Error establishing" }))
        fatal = QStringLiteral("Failed to import database: ") + text;
    else if (!importSucceeded && containsAny(text, { "Can't create database", "Unknown database" }))
        fatal = QStringLiteral("Database import failed: ") + text.left(300);
    // From here on the local dump exists as well, so both copies are deleted before returning.
    if (!fatal.isEmpty()) {
        co_await executeSsh(removal, kStepTimeout, sshPassword);
        QFile::remove(localDump);
        co_return SyncResult { false, fatal, text, false };
    }
    if (!rowErrors.isEmpty())
        Log::warning(kCategory,
            QStringLiteral("Database imported with %1 row error(s) — those rows were skipped (--force). First: %2")
                .arg(rowErrors.size())
                .arg(rowErrors.first().left(200)));
    else
        Log::success(kCategory, QStringLiteral("Database imported successfully"));

    // Address rewrites and cache flushes only tidy up: a failure is a warning, never the pull's end.
    if (progress)
        progress(QStringLiteral("Rewriting URLs…"));
    // Each step runs as its own command and would not keep an earlier cd, so the prefix goes
    // before every one. WP-CLI finds the site by its folder.
    const QString inSite = QStringLiteral("cd ") + shellQuote(localProjectFolder) + QStringLiteral(" && ");
    // These two options hold the site's own address and are set directly, so they are right even
    // when no server address is known and the replacements are skipped.
    QStringList tidying { QStringLiteral("wp option update siteurl ") + shellQuote(localSiteUrl),
        QStringLiteral("wp option update home ") + shellQuote(localSiteUrl) };
    const QString from = serverSiteUrl.trimmed();
    // With no old address, or one equal to the local one, there is nothing to replace.
    if (!from.isEmpty() && from != localSiteUrl) {
        // Posts and their meta go first, then the next step covers all tables with the prefix.
        // WP-CLI also corrects the lengths inside serialized PHP values, which a plain SQL replace
        // would break. The guid column is skipped because feed readers use it as a permanent
        // identifier.
        tidying.append(QStringLiteral("wp search-replace ") + shellQuote(from) + QLatin1Char(' ')
            + shellQuote(localSiteUrl) + QStringLiteral(" wp_posts wp_postmeta --skip-columns=guid"));
        tidying.append(QStringLiteral("wp search-replace ") + shellQuote(from) + QLatin1Char(' ')
            + shellQuote(localSiteUrl) + QStringLiteral(" --all-tables-with-prefix --skip-columns=guid"));
    }
    // The flushes come after the replacements, so that rules and cached values built from the old
    // addresses are dropped.
    tidying.append(QStringLiteral("wp rewrite flush"));
    tidying.append(QStringLiteral("wp transient delete --all"));
    tidying.append(QStringLiteral("wp cache flush"));
    bool rewriteIncomplete = false;
    // A failed step does not stop the ones after it. Only a failed search-replace is remembered
    // for the final message, as it can leave server addresses in the pages; the others are just
    // logged.
    for (const QString &step : tidying) {
        const QString stepLine = inSite + step;
        const SyncResult done = co_await executeCommand(stepLine, kStepTimeout, noVariables);
        if (!done.success) {
            Log::warning(kCategory,
                QStringLiteral("Local site step failed (") + step + QStringLiteral("): ") + done.message.left(300));
            if (step.startsWith(QLatin1String("wp search-replace")))
                rewriteIncomplete = true;
        }
    }

    if (progress)
        progress(QStringLiteral("Wrapping up…"));
    // The outcome of the cleanup is not checked, so a dump that could not be deleted does not turn
    // a finished import into a failure.
    co_await executeSsh(removal, kStepTimeout, sshPassword);
    QFile::remove(localDump);
    QString message = QStringLiteral("Database pulled and URLs updated");
    if (rewriteIncomplete)
        message
            += QStringLiteral(" — warning: the page-content URL rewrite did not finish, so some pages may still show "
                              "production URLs (broken images/styles). Re-run the sync.");
    // The count covers all collected errors, but only the first is quoted, cut to 120 characters
    // to keep the message short; the log above keeps 200.
    if (!rowErrors.isEmpty())
        message += QStringLiteral(" — warning: %1 row(s) failed to import and were skipped, so some content may be "
                                  "missing. First error: %2")
                       .arg(rowErrors.size())
                       .arg(rowErrors.first().left(120));
    Log::success(kCategory,
        QStringLiteral("WordPress database pulled from ") + environment.displayName() + QStringLiteral(" (Full Sync)"));
    // Success is true even when rows were skipped or the rewrite was incomplete, so a caller has
    // to show the message for the user to learn of it.
    co_return SyncResult { true, message, std::nullopt, false };
}

} // namespace tessary
