/*
 * Tests the step that gives a copied site its own local database: it reads the site's
 * configuration, points it at a local database and clones the server's data where it can. Most
 * tests pass in a recording subclass of FileSyncService that logs requests as text and returns
 * preset results, while the files in a temporary folder are really rewritten. The helper runCopy
 * gathers the output callbacks and the outcome into one value to compare. The last test uses the
 * real service against a MariaDB server and an SSH server that it starts itself.
 */
#include "services/creation/servercopy/ServerDatabaseCopy.h"

#include "MariaDbServer.h"
#include "SshServer.h"
#include "TestSupport.h"
#include "models/ProjectEnvironment.h"
#include "services/creation/servercopy/CopiedDatabaseSettings.h"
#include "services/sync/FileSyncService.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tessary;
using tessary::test::await;

namespace {

// Records what the step asks of the server side; the configuration rewrites stay real.
class RecordingSync : public FileSyncService
{
public:
    // Logs the login in full, so the expected strings prove that the local database is made with
    // the local login and not the server's.
    QCoro::Task<bool> createLocalDatabase(
        const QString &databaseName, const QString &host, const QString &user, const QString &password) override
    {
        calls.append(QStringLiteral("create %1 %2 %3 %4").arg(databaseName, host, user, password));
        co_return createSucceeds;
    }
    // Puts the local name and user next to the server's user, host and database in one string, so
    // a mix-up of the two sides shows in a comparison. The unnamed parameters are not logged, so
    // no test here covers them.
    QCoro::Task<SyncResult> pullDatabase(const ProjectEnvironment &environment, const QString &localDatabaseName,
        const QString &, const QString &localUser, const QString &, ProgressHandler) override
    {
        calls.append(QStringLiteral("pull %1 from %2@%3 db %4 as %5")
                         .arg(localDatabaseName, environment.sshUser().value_or(QString()),
                             environment.sshHost().value_or(QString()), environment.remoteDbName().value_or(QString()),
                             localUser));
        co_return SyncResult { pullSucceeds,
            pullSucceeds ? QStringLiteral("Database pulled from Production")
                         : QStringLiteral("Failed to download database dump: no"),
            std::nullopt, false };
    }
    // Succeeds whatever commandOutput holds, so a test controls only the text the step has to
    // interpret.
    QCoro::Task<SyncResult> runCommand(
        const QString &command, const ProjectEnvironment &, const std::optional<QString> &, double) override
    {
        calls.append(QStringLiteral("run ") + command);
        co_return SyncResult { true, QStringLiteral("Command completed"), commandOutput, false };
    }
    // The wp prefix tells a WordPress pull, which also exchanges site addresses, from the plain
    // pull above.
    QCoro::Task<SyncResult> pullWordPressDatabaseInto(const ProjectEnvironment &, const QString &,
        const QString &localDatabaseName, const QString &serverSiteUrl, const QString &localSiteUrl, DatabaseSyncMode,
        const QString &, const QString &, const QString &, ProgressHandler) override
    {
        calls.append(QStringLiteral("wp %1 %2 -> %3").arg(localDatabaseName, serverSiteUrl, localSiteUrl));
        co_return SyncResult { true, QStringLiteral("Database pulled and URLs updated"), std::nullopt, false };
    }

    // Grows over all runs that share one object, in call order. Tests that compare the list
    // therefore use a new object for the run.
    QStringList calls;
    bool createSucceeds = true;
    bool pullSucceeds = true;
    QString commandOutput;
};

// Keeps the transcript and the step output apart, because the step reports some failures in one
// and some in the other. Of a notice only the title is kept.
struct CopyRun
{
    ServerDatabaseCopy::Outcome outcome;
    QString transcript;
    QString stepOutput;
    QStringList notices;
};

// The project name has a capital, a space and a hyphen, so the derived names differ visibly: the
// database becomes my_shop_2 and the Herd address my-shop-2.test. The second Herd flag is off,
// which gives http addresses. The spaces around the host must be trimmed before it is used.
ServerDatabaseCopy::Input copyInput(const QString &folder)
{
    ServerDatabaseCopy::Input input;
    input.projectFolder = folder;
    input.projectName = QStringLiteral("My Shop-2");
    input.herdSettings = BuildConfiguration::HerdSettings { true, false, std::nullopt };
    input.sshHost = QStringLiteral(" live.example ");
    input.sshUser = QStringLiteral("deploy");
    input.sshRemotePath = QStringLiteral("/srv/site");
    input.localLogin = { QStringLiteral("dev"), QStringLiteral("devpw") };
    return input;
}

// The callbacks write into the local run by reference, so await has to drive the copy to its end
// before this function returns.
CopyRun runCopy(FileSyncService &sync, ServerDatabaseCopy::Input input)
{
    CopyRun run;
    ServerDatabaseCopy::Output output;
    output.appendOutput = [&](const QString &text) { run.transcript += text; };
    output.appendStepOutput = [&](const QString &text) { run.stepOutput += text; };
    output.showErrorNotice = [&](const QString &title, const QString &) { run.notices.append(title); };
    ServerDatabaseCopy copy(sync);
    run.outcome = await(copy.run(std::move(input), std::move(output)));
    return run;
}

// An unreadable file gives an empty string, which then fails the text check in the test.
QString readText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

TEST(ServerDatabaseCopy, ChoosesWhatToCloneFromTheCopiedSite)
{
    struct Case
    {
        const char *name;
        const char *file;
        const char *contents;
        int exitCode;
        // Looked up with contains, because the transcript may hold other lines around it.
        const char *transcriptPart;
        // Compared as a whole, so an empty list means that no database was created and nothing was
        // pulled.
        QStringList calls;
    };
    // Having nothing to clone and using SQLite both count as success. Postgres ends with 1
    // although .env has been pointed at the local name, because the data is still missing. In the
    // last case DB_HOST comes from getenv, so there is no literal to replace and the step stops
    // before it makes a database.
    const Case cases[] = {
        { "nothing to clone", "index.html", "<p>", 0, "No database detected — nothing to pull.\n", {} },
        { "sqlite", ".env", "DB_CONNECTION=sqlite\nDB_DATABASE=/nowhere/app.sqlite\n", 0,
            "SQLite: the copied database file is used as it is.", {} },
        { "postgres is not cloned", ".env", "DB_URL=postgresql://app:pw@db:6000/shop\n", 1,
            "⚠️ pgsql databases aren't cloned. .env now points at a local database named my_shop_2", {} },
        { "mysql over ssh", ".env", "DB_CONNECTION=mysql\nDB_DATABASE=live\nDB_USERNAME=app\nDB_PASSWORD=pw\n", 0,
            "✓ Database pulled from Production",
            { QStringLiteral("create my_shop_2 127.0.0.1 dev devpw"),
                QStringLiteral("pull my_shop_2 from deploy@live.example db live as dev") } },
        { "wp-config.php without a DB_HOST literal", "wp-config.php",
            "<?php\ndefine('DB_NAME','a');\ndefine('DB_USER','b');\ndefine('DB_PASSWORD','c');\ndefine('DB_HOST', "
            "getenv('X'));\n",
            1, "❌ Couldn't point wp-config.php at the local database", {} },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder and a new recorder for each case keep an earlier .env or wp-config.php from
        // deciding a later one.
        QTemporaryDir folder;
        test::writeFile(folder.filePath(QString::fromUtf8(c.file)), c.contents);
        RecordingSync sync;
        const CopyRun run = runCopy(sync, copyInput(folder.path()));
        EXPECT_EQ(run.outcome.exitCode, c.exitCode);
        EXPECT_TRUE(run.transcript.contains(QString::fromUtf8(c.transcriptPart))) << run.transcript.toStdString();
        EXPECT_EQ(sync.calls, c.calls);
    }
}

TEST(ServerDatabaseCopy, RecordsWhatItFoundAndWarnsAboutWhatNeedsTheUser)
{
    QTemporaryDir folder;
    test::writeFile(folder.filePath(QStringLiteral(".env")), "DB_CONNECTION=sqlite\nDB_DATABASE=/nowhere/app.sqlite\n");
    RecordingSync sync;
    const CopyRun sqlite = runCopy(sync, copyInput(folder.path()));
    EXPECT_EQ(sqlite.outcome.resultDetail,
        std::optional<QString>(QStringLiteral("SQLite — the copied database file is used")));
    // The absolute path from the server lies outside the copied folder, so the step succeeds but
    // has to tell the user about it.
    EXPECT_TRUE(sqlite.outcome.completionWarning.value_or(QString()).startsWith(
        QStringLiteral(".env points at /nowhere/app.sqlite")));

    // The copy names the local login, never the server's, and keeps the server's for the project.
    test::writeFile(
        folder.filePath(QStringLiteral(".env")), "DB_DATABASE=live\nDB_HOST=db\nDB_USERNAME=app\nDB_PASSWORD=pw\n");
    // The recorder is reused with a failing pull, while creating the database still succeeds.
    sync.pullSucceeds = false;
    const CopyRun failed = runCopy(sync, copyInput(folder.path()));
    EXPECT_EQ(failed.outcome.exitCode, 1);
    // The server's login is kept even though the pull failed. It has to be read before the
    // rewrite, since afterwards .env holds only the local login, as the checks below show.
    ASSERT_TRUE(failed.outcome.clonedRemoteDb.has_value());
    EXPECT_EQ(failed.outcome.clonedRemoteDb->host, QStringLiteral("db"));
    EXPECT_EQ(failed.outcome.clonedRemoteDb->password, QStringLiteral("pw"));
    const auto env = CopiedDatabaseSettings::readEnvFile(folder.filePath(QStringLiteral(".env")));
    EXPECT_EQ(env.value(QStringLiteral("DB_USERNAME")), QStringLiteral("dev"));
    EXPECT_EQ(env.value(QStringLiteral("DB_PASSWORD")), QStringLiteral("devpw"));
    EXPECT_EQ(env.value(QStringLiteral("DB_DATABASE")), QStringLiteral("my_shop_2"));
    EXPECT_TRUE(failed.transcript.contains(QStringLiteral("⚠️ Failed to download database dump: no")));

    // The previous run already rewrote .env, so this one starts from my_shop_2 with the local
    // login and must arrive at the same database name again.
    sync.createSucceeds = false;
    const CopyRun notCreated = runCopy(sync, copyInput(folder.path()));
    EXPECT_EQ(notCreated.outcome.exitCode, 1);
    EXPECT_EQ(notCreated.stepOutput, QStringLiteral("Could not create the local database `my_shop_2`."));
}

TEST(ServerDatabaseCopy, ConfigurationThatCannotBePointedStopsWithANotice)
{
    QTemporaryDir folder;
    // There is no DB_HOST define at all here, so only three of the four needed constants could be
    // replaced.
    const QString config = test::writeFile(folder.filePath(QStringLiteral("wp-config.php")),
        "<?php\ndefine('DB_NAME','a');\ndefine('DB_USER','b');\ndefine('DB_PASSWORD','c');\n");
    RecordingSync sync;
    const CopyRun run = runCopy(sync, copyInput(folder.path()));
    EXPECT_EQ(run.outcome.exitCode, 1);
    EXPECT_EQ(run.notices, QStringList { QStringLiteral("Local site still uses the production database") });
    EXPECT_TRUE(sync.calls.isEmpty()) << "a database was made for a site that still names the live one";
    // The rewrite is all or nothing: the name could have been changed, but the file keeps its old
    // value because the host could not be set.
    EXPECT_TRUE(readText(config).contains(QLatin1String("define('DB_NAME','a')")));
}

TEST(ServerDatabaseCopy, WordPressSiteUsesOneLocalAddressScheme)
{
    QTemporaryDir folder;
    // The autoloader under web/app/mu-plugins together with WP_HOME in .env gives the folder the
    // layout of a Bedrock site.
    test::writeFile(folder.filePath(QStringLiteral("web/app/mu-plugins/bedrock-autoloader.php")), "<?php\n");
    test::writeFile(folder.filePath(QStringLiteral(".env")), "DB_NAME=live\nWP_HOME=https://live.example\n");
    RecordingSync sync;
    // WP-CLI output can carry PHP notices after the address. Only the address line may reach the
    // replacement, as the expected wp call shows.
    sync.commandOutput = QStringLiteral("https://live.example\nPHP Notice: something\n");
    const CopyRun run = runCopy(sync, copyInput(folder.path()));
    EXPECT_EQ(run.outcome.exitCode, 0) << run.transcript.toStdString();
    // Served without https here, so neither the .env nor the database rewrite names an https address.
    EXPECT_EQ(
        CopiedDatabaseSettings::readEnvFile(folder.filePath(QStringLiteral(".env"))).value(QStringLiteral("WP_HOME")),
        QStringLiteral("http://my-shop-2.test"));
    // Reading starts at index 1, after the call that creates the database. For a missing entry
    // value() returns an empty string, so a shorter list fails the comparison and does not index
    // out of range.
    EXPECT_EQ(sync.calls.value(1), QStringLiteral("run wp option get home --skip-plugins --skip-themes 2>/dev/null"));
    EXPECT_EQ(sync.calls.value(2), QStringLiteral("wp my_shop_2 https://live.example -> http://my-shop-2.test"));

    // Without Herd settings the address uses the underscore form of the name, as the database
    // does. With them a custom domain replaces the derived one, and the second flag switches to
    // https.
    EXPECT_EQ(ServerDatabaseCopy::localSiteUrl(QStringLiteral("My Shop-2"), std::nullopt),
        QStringLiteral("http://my_shop_2.test"));
    EXPECT_EQ(ServerDatabaseCopy::localSiteUrl(QStringLiteral("Shop"),
                  BuildConfiguration::HerdSettings { true, true, QStringLiteral("shop.local") }),
        QStringLiteral("https://shop.local"));
}

TEST(ServerDatabaseCopy, ClonesAServerDatabaseIntoTheLocalServer)
{
    test::MariaDbServer database;
    ASSERT_TRUE(database.start()) << database.error().toStdString();
    test::SshServer server;
    // MariaDB clients take their default port from this variable. The .env below names no port, so
    // commands run in the SSH session find the test server through it.
    server.setSessionEnvironment({ QStringLiteral("MYSQL_TCP_PORT=%1").arg(database.port()) });
    ASSERT_TRUE(server.start()) << server.error().toStdString();
    ASSERT_TRUE(database.query(QStringLiteral("CREATE DATABASE live; CREATE TABLE live.orders (id INT); "
                                              "INSERT INTO live.orders VALUES (7);")));
    QTemporaryDir folder;
    // The server's login as its .env has it: single quotes around a password full of shell and SQL quoting.
    const QString env = QStringLiteral("DB_CONNECTION=mariadb\nDB_HOST=127.0.0.1\nDB_DATABASE=live\nDB_USERNAME=%1\n"
                                       "DB_PASSWORD='%2'\n")
                            .arg(test::MariaDbServer::user(), test::MariaDbServer::password());
    test::writeFile(folder.filePath(QStringLiteral(".env")), env.toUtf8());

    ServerDatabaseCopy::Input input = copyInput(folder.path());
    input.projectName = QStringLiteral("Copy Test");
    input.sshHost = QStringLiteral("127.0.0.1");
    input.sshUser = server.user();
    input.sshPort = server.port();
    input.sshKeyPath = server.clientKeyPath();
    // One MariaDB server plays both sides, so the logins are equal and only the database name
    // separates the source live from the clone copy_test.
    input.localLogin = { test::MariaDbServer::user(), test::MariaDbServer::password() };
    // The real service this time, so the dump, the transfer and the import are actually carried
    // out.
    FileSyncService sync;
    const CopyRun run = runCopy(sync, input);
    EXPECT_EQ(run.outcome.exitCode, 0) << run.transcript.toStdString() << run.stepOutput.toStdString();
    // Reading back the 7 proves that rows arrived and not just the table definition. Copy Test has
    // become copy_test.
    EXPECT_EQ(
        database.query(QStringLiteral("SELECT id FROM copy_test.orders")), std::optional<QString>(QStringLiteral("7")));
    const auto values = CopiedDatabaseSettings::readEnvFile(folder.filePath(QStringLiteral(".env")));
    EXPECT_EQ(values.value(QStringLiteral("DB_DATABASE")), QStringLiteral("copy_test"));
}
