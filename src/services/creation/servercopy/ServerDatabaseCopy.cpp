/*
 * Gives a site copied from a server its own local database: finds out what kind of site it is,
 * points its configuration at the local database, creates that database and fills it through
 * FileSyncService. The server's settings have to be read from .env before the rewrite, because the
 * later dump still needs them. A step that fails before the transfer ends the run with exit code
 * 1, so nothing is pulled into a database that was not created. Progress goes out through the
 * Output callbacks, and the result comes back in the Outcome.
 */
#include "services/creation/servercopy/ServerDatabaseCopy.h"

#include "core/Log.h"
#include "models/ProjectEnvironment.h"
#include "services/creation/servercopy/CopiedDatabaseSettings.h"
#include "services/projects/WordPressDetection.h"
#include "services/sync/FileSyncService.h"

#include <QDir>
#include <QFileInfo>

namespace tessary {

namespace {

const QString kLocalHost = QStringLiteral("127.0.0.1");

// Turns a field left blank into none, so an optional key path or jump host is not passed on as an
// empty string.
std::optional<QString> nonEmptyTrimmed(const QString &value)
{
    const QString trimmed = value.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

// For messages only; the calls to the sync service get the bare name.
QString backquoted(const QString &name)
{
    return QStringLiteral("`") + name + QStringLiteral("`");
}

// The copy still names the production database: said in the step, the transcript and a notice that stays.
void reportConfigFailure(
    const QString &configName, const ServerDatabaseCopy::Output &output, ServerDatabaseCopy::Outcome &outcome)
{
    const QString message = QStringLiteral("Couldn't point %1 at the local database, so it still names the "
                                           "production one. Edit it before opening the site.")
                                .arg(configName);
    output.appendStepOutput(message);
    output.appendOutput(QStringLiteral("❌ ") + message + QLatin1Char('\n'));
    // Only this callback may be left unset. The other two are called without a check, and calling
    // an empty std::function throws.
    if (output.showErrorNotice)
        output.showErrorNotice(QStringLiteral("Local site still uses the production database"), message);
    outcome.exitCode = 1;
}

} // namespace

// "My Shop-2" becomes my_shop_2, and "Café" becomes caf because only ASCII letters and digits are
// kept. Different project names can share a result: "My Shop" and "my-shop" both give my_shop.
QString ServerDatabaseCopy::localDatabaseName(const QString &projectName)
{
    QString name;
    for (const QChar c : projectName.toLower()) {
        if (c == QLatin1Char(' ') || c == QLatin1Char('-') || c == QLatin1Char('_'))
            name += QLatin1Char('_');
        else if ((c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9')))
            name += c;
    }
    return name.isEmpty() ? QStringLiteral("project") : name;
}

// Without Herd settings the host is the database name plus .test, so "My Shop" is served as
// my_shop.test over http. With them, the domain and the choice of https come from the settings.
QString ServerDatabaseCopy::localSiteUrl(
    const QString &projectName, const std::optional<BuildConfiguration::HerdSettings> &herd)
{
    if (!herd)
        return QStringLiteral("http://") + localDatabaseName(projectName) + QStringLiteral(".test");
    return (herd->secureWithSSL ? QStringLiteral("https://") : QStringLiteral("http://")) + herd->domain(projectName);
}

std::optional<QString> ServerDatabaseCopy::siteUrlFromOutput(const QString &output)
{
    const QStringList lines = output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Searches from the end, so a URL in a notice printed before the answer does not win. The line
    // has to start with the scheme; a URL in the middle of a sentence is passed over.
    for (auto it = lines.crbegin(); it != lines.crend(); ++it) {
        const QString line = it->trimmed();
        if (line.startsWith(QLatin1String("http://")) || line.startsWith(QLatin1String("https://")))
            return line;
    }
    return std::nullopt;
}

// Input and Output are taken by value because the coroutine goes on using them after each
// co_await, when the caller's own objects may be gone. This object and the sync service it refers
// to have to outlive the task.
QCoro::Task<ServerDatabaseCopy::Outcome> ServerDatabaseCopy::run(Input input, Output output)
{
    Outcome outcome;
    const QString folder = input.projectFolder;
    // Bedrock is recognised by its layout and keeps its settings in .env; any other WordPress site
    // is recognised by a wp-config.php directly in the project folder.
    const WordPressLayout layout = detectWordPressLayout(folder);
    const bool isWordPress = layout == WordPressLayout::bedrock
        || QFileInfo::exists(QDir(folder).filePath(QStringLiteral("wp-config.php")));
    const QString configName
        = isWordPress && layout != WordPressLayout::bedrock ? QStringLiteral("wp-config.php") : QStringLiteral(".env");
    const QString envPath = QDir(folder).filePath(QStringLiteral(".env"));
    // Read before any rewrite, as afterwards the file names the local database. For a WordPress
    // site the result is not used, so finding nothing here does not stop it.
    const std::optional<CopiedDatabaseSettings> copied
        = CopiedDatabaseSettings::detect(CopiedDatabaseSettings::readEnvFile(envPath));

    if (!isWordPress) {
        if (!copied) {
            output.appendOutput(QStringLiteral("No database detected — nothing to pull.\n"));
            output.appendStepOutput(QStringLiteral("No database detected for this project."));
            co_return outcome;
        }
        if (copied->connection == QLatin1String("sqlite")) {
            const QString line = QStringLiteral("SQLite: the copied database file is used as it is.");
            output.appendOutput(line + QLatin1Char('\n'));
            output.appendStepOutput(line);
            outcome.resultDetail = QStringLiteral("SQLite — the copied database file is used");
            // A relative path is left without a warning. An absolute one, such as
            // /srv/app/data.sqlite, was written for the server and may not exist here.
            if (QDir::isAbsolutePath(copied->database) && !QFileInfo::exists(copied->database))
                outcome.completionWarning = QStringLiteral(".env points at %1, which isn't on this computer. Point "
                                                           "DB_DATABASE at the copied file.")
                                                .arg(copied->database);
            co_return outcome;
        }
    }

    const QString localName = localDatabaseName(input.projectName);
    const LocalDatabaseLogin::Login login = input.localLogin;
    // Describes the server for the sync calls below; it lives only as long as this run.
    ProjectEnvironment production(QStringLiteral("production"), QStringLiteral("Production"), 0);
    production.setSshHost(input.sshHost.trimmed());
    production.setSshUser(input.sshUser.trimmed());
    production.setSshPort(input.sshPort);
    // Unlike the other fields the password is not trimmed, since blanks may be part of it.
    production.setSshPassword(input.sshPassword.isEmpty() ? std::nullopt : std::optional<QString>(input.sshPassword));
    production.setSshKeyPath(nonEmptyTrimmed(input.sshKeyPath));
    production.setSshJumpHost(nonEmptyTrimmed(input.sshJumpHost));
    production.setRemotePath(input.sshRemotePath.trimmed());

    // On this path the server's database login is not filled in on production; only the .env
    // branch below sets it.
    if (isWordPress) {
        const FileSyncService::ConfigUpdateResult pointed
            = co_await m_sync.updateLocalDatabaseConfig(folder, localName, login.user, login.password, kLocalHost);
        if (!pointed.success) {
            Log::warning(QStringLiteral("Project Creation"), pointed.message);
            reportConfigFailure(configName, output, outcome);
            co_return outcome;
        }
        output.appendOutput(QStringLiteral("Pointed %1 at the local database.\n").arg(configName));
    } else {
        production.setRemoteDbName(copied->database);
        production.setRemoteDbHost(copied->host);
        production.setRemoteDbUser(copied->username);
        production.setRemoteDbPassword(copied->password);
        // Keeps the server's login for the caller before the rewrite replaces it in .env, so the
        // outcome carries it even when the rewrite fails.
        outcome.clonedRemoteDb = ClonedDatabase { copied->database, copied->host, copied->username, copied->password };
        if (!CopiedDatabaseSettings::rewriteEnvDatabaseSettings(
                envPath, localName, copied->connection, login.user, login.password)) {
            reportConfigFailure(configName, output, outcome);
            co_return outcome;
        }
        output.appendOutput(QStringLiteral("Pointed .env at the local database.\n"));
        // Only MySQL and MariaDB go on to the dump. For pgsql, say, .env is already rewritten, but
        // the user still has to create and fill the database, hence exit code 1.
        if (copied->connection != QLatin1String("mysql") && copied->connection != QLatin1String("mariadb")) {
            const QString message = QStringLiteral("%1 databases aren't cloned. .env now points at a local database "
                                                   "named %2; create it and import a dump to use the site.")
                                        .arg(copied->connection, localName);
            output.appendStepOutput(message);
            output.appendOutput(QStringLiteral("⚠️ ") + message + QLatin1Char('\n'));
            outcome.exitCode = 1;
            co_return outcome;
        }
    }

    output.appendOutput(QStringLiteral("Creating local database ") + backquoted(localName) + QStringLiteral("…\n"));
    // The configuration already names the local database by now, so a failure here leaves a site
    // that points at a database still to be created.
    const bool created = co_await m_sync.createLocalDatabase(localName, kLocalHost, login.user, login.password);
    if (!created) {
        output.appendStepOutput(
            QStringLiteral("Could not create the local database ") + backquoted(localName) + QLatin1Char('.'));
        output.appendOutput(QStringLiteral("⚠️ Could not create the local database.\n"));
        outcome.exitCode = 1;
        co_return outcome;
    }

    FileSyncService::SyncResult transfer;
    if (!isWordPress) {
        output.appendOutput(QStringLiteral("Cloning the database (mysqldump → import)…\n"));
        const FileSyncService::ProgressHandler noProgress;
        transfer
            = co_await m_sync.pullDatabase(production, localName, kLocalHost, login.user, login.password, noProgress);
    } else {
        output.appendOutput(QStringLiteral("Cloning the WordPress database (export → import → rewrite URLs)…\n"));
        // One address for the whole site: http unless the local host serves it over https.
        const QString siteUrl = localSiteUrl(input.projectName, input.herdSettings);
        // In a Bedrock site the address also stands in .env, so changing it in the database alone
        // would not be enough. A failure here only sets a warning, and the clone goes on.
        if (layout == WordPressLayout::bedrock) {
            if (CopiedDatabaseSettings::rewriteBedrockSiteUrl(envPath, siteUrl)) {
                output.appendOutput(QStringLiteral("Pointed .env's WP_HOME at %1.\n").arg(siteUrl));
            } else {
                output.appendOutput(QStringLiteral(
                    "⚠️ Couldn't update WP_HOME in .env; the site still names the live URL there.\n"));
                outcome.completionWarning = QStringLiteral("Couldn't point WP_HOME in .env at the local site, so it "
                                                           "still names the live site. Set it to %1.")
                                                .arg(siteUrl);
            }
        }
        // The address the user typed wins; the server is asked only when that field is blank.
        QString serverUrl = input.siteUrl.trimmed();
        if (serverUrl.isEmpty()) {
            // Bedrock's siteurl carries an extra /wp, as rewriteBedrockSiteUrl writes it, while
            // the local address is the bare home. Asking for home makes the old and new addresses
            // correspond.
            const QString option
                = layout == WordPressLayout::bedrock ? QStringLiteral("home") : QStringLiteral("siteurl");
            // Plugins and themes are skipped and error output is dropped so that less gets printed
            // around the value; siteUrlFromOutput copes with what remains.
            const QString command = QStringLiteral("wp option get ") + option
                + QStringLiteral(" --skip-plugins --skip-themes 2>/dev/null");
            const std::optional<QString> noFolder;
            const FileSyncService::SyncResult asked = co_await m_sync.runCommand(command, production, noFolder, 60);
            // Whether the command succeeded is not looked at: only a URL in its output counts.
            // Without one serverUrl stays empty, and the database is still pulled.
            if (const std::optional<QString> found = siteUrlFromOutput(asked.output.value_or(QString()))) {
                serverUrl = *found;
                output.appendOutput(QStringLiteral("Using the server's site URL: ") + serverUrl + QLatin1Char('\n'));
            } else {
                output.appendOutput(
                    QStringLiteral("⚠️ Couldn't read the server's site URL; links will still point at "
                                   "the live site until you rewrite them.\n"));
                outcome.completionWarning = QStringLiteral("Couldn't read the server's site URL, so links still point "
                                                           "at the live site. Add the production URL and pull the "
                                                           "database again.");
            }
        }
        const FileSyncService::ProgressHandler noProgress;
        transfer = co_await m_sync.pullWordPressDatabaseInto(production, folder, localName, serverUrl, siteUrl,
            FileSyncService::DatabaseSyncMode::full, kLocalHost, login.user, login.password, noProgress);
    }

    // A transfer without output of its own shows its message in the step instead.
    output.appendStepOutput(transfer.output.value_or(transfer.message));
    output.appendOutput(
        (transfer.success ? QStringLiteral("✓ ") : QStringLiteral("⚠️ ")) + transfer.message + QLatin1Char('\n'));
    // The exit code reflects the transfer alone. A warning set above can therefore come with exit
    // code 0, for a clone that finished but left something for the user to do.
    outcome.exitCode = transfer.success ? 0 : 1;
    co_return outcome;
}

} // namespace tessary
