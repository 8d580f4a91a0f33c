/*
 * Tests the database side of FileSyncService: rewriting a WordPress site's settings, creating a
 * local database and pulling a server's database into it. The settings tests need just a temporary
 * site folder, while the fixture starts a MariaDB server and the pull tests add an SSH server on
 * this machine. A pull test creates the target database, describes the server in a
 * ProjectEnvironment, awaits the pull and then checks the rows, the message and that no temporary
 * files remain. TMPDIR and PATH belong to the whole process, so changes to them are put back.
 */
#include "services/sync/FileSyncService.h"

#include "MariaDbServer.h"
#include "SshServer.h"
#include "TestSupport.h"
#include "models/ProjectEnvironment.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tessary;
using tessary::test::await;

namespace {

// Gives an empty text when the file cannot be opened, so a missing file fails the checks for
// expected lines.
QString readText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Searches the current temporary folder, which the fixture redirects through TMPDIR, so files of
// other running programs are not counted.
QStringList optionFilesLeft()
{
    return QDir::temp().entryList({ QStringLiteral("tessary-mysql-*") }, QDir::Files | QDir::Hidden);
}

} // namespace

TEST(WordPressDatabaseSettings, PointsTheSiteAtTheLocalDatabase)
{
    struct Case
    {
        const char *name;
        const char *file;
        const char *before;
        bool success;
        const char *message;
        const char *after; // nullptr: unchanged
    };
    // Mixes double quotes, odd spacing and an escaped quote in the old password; matching that
    // stopped at the first quote would leave part of the old value behind.
    const char *standard = "<?php\ndefine( \"DB_NAME\" , \"live\" );\ndefine('DB_USER', 'live_user');\n"
                           "define('DB_PASSWORD', 'it\\'s');\ndefine('DB_HOST', 'db.internal');\n";
    const Case cases[] = {
        { "standard", "wp-config.php", standard, true, "wp-config.php updated",
            "<?php\ndefine('DB_NAME', 'shop');\ndefine('DB_USER', 'me');\ndefine('DB_PASSWORD', 'o\\'k\\\\');\n"
            "define('DB_HOST', '127.0.0.1');\n" },
        { "host not a literal", "wp-config.php",
            "<?php\ndefine('DB_NAME', 'a');\ndefine('DB_PASSWORD', 'b');\ndefine('DB_HOST', getenv('H'));\n", false,
            "wp-config.php has no define() line Tessary can update for DB_USER, DB_HOST, so it still points at the old "
            "database.",
            nullptr },
        { "no wp-config.php", "index.php", "<?php\n", false, "wp-config.php not found", nullptr },
    };
    FileSyncService service;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir site;
        const QString path = test::writeFile(site.filePath(QString::fromUtf8(c.file)), c.before);
        const FileSyncService::ConfigUpdateResult result = await(service.updateLocalDatabaseConfig(site.path(),
            QStringLiteral("shop"), QStringLiteral("me"), QStringLiteral("o'k\\"), QStringLiteral("127.0.0.1")));
        EXPECT_EQ(result.success, c.success);
        EXPECT_EQ(result.message, QString::fromUtf8(c.message));
        // Comparing the whole text shows that a refused update writes nothing, not even the lines
        // it could match.
        EXPECT_EQ(readText(path), QString::fromUtf8(c.after ? c.after : c.before));
    }
}

TEST(WordPressDatabaseSettings, RewritesABedrockEnv)
{
    QTemporaryDir site;
    // With this file present the site is handled as Bedrock. There is no .env yet, so the first
    // update reports that instead of a missing wp-config.php.
    test::writeFile(site.filePath(QStringLiteral("web/app/mu-plugins/bedrock-autoloader.php")), "<?php\n");
    FileSyncService service;
    // Run once without and once with a .env. The space in the password shows whether values are
    // quoted.
    const auto update = [&] {
        return await(service.updateLocalDatabaseConfig(site.path(), QStringLiteral("shop"), QStringLiteral("me"),
            QStringLiteral("p w"), QStringLiteral("127.0.0.1")));
    };
    EXPECT_EQ(update().message, QStringLiteral("The Bedrock site has no .env to point at the local database."));

    // Covers a quoted value, bare values, an export prefix and a DATABASE_URL, and leaves out
    // DB_PASSWORD.
    const QString env = test::writeFile(site.filePath(QStringLiteral(".env")),
        "DB_NAME='live'\nexport DB_USER=live\nDB_HOST=db\nDATABASE_URL=mysql://u:p@db/live\nWP_HOME=https://x.org\n");
    EXPECT_EQ(update().message, QStringLiteral(".env updated"));
    const QString text = readText(env);
    // The missing password line is added and the export prefix kept. DATABASE_URL is emptied
    // because Bedrock prefers it over the separate DB_ values, so the site would go on using the
    // live database. WP_HOME is not touched.
    for (const char *line : { "DB_NAME=\"shop\"", "export DB_USER=\"me\"", "DB_PASSWORD=\"p w\"",
             "DB_HOST=\"127.0.0.1\"", "DATABASE_URL=\"\"", "WP_HOME=https://x.org" })
        EXPECT_TRUE(text.contains(QString::fromUtf8(line))) << line << "\n" << text.toStdString();
}

class LocalDatabaseTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running, so the tests can count on a
        // running server.
        ASSERT_TRUE(m_database.start()) << m_database.error().toStdString();
        // A temporary folder of its own, so that what a run leaves there is this run's.
        m_previousTemp = qgetenv("TMPDIR");
        qputenv("TMPDIR", m_temp.path().toUtf8());
    }
    // Left as it was, the variable would send later tests to a folder that is deleted with this
    // fixture.
    void TearDown() override { qputenv("TMPDIR", m_previousTemp); }

    bool createDatabase(const QString &name)
    {
        return await(m_service.createLocalDatabase(
            name, QStringLiteral("127.0.0.1"), test::MariaDbServer::user(), test::MariaDbServer::password()));
    }
    // Fills in the SSH access only; the remote database or site path is up to the test.
    static void reachThrough(ProjectEnvironment &environment, const test::SshServer &server)
    {
        environment.setSshHost(QStringLiteral("127.0.0.1"));
        environment.setSshUser(server.user());
        environment.setSshPort(server.port());
        environment.setSshKeyPath(server.clientKeyPath());
    }

    test::MariaDbServer m_database;
    QTemporaryDir m_temp;
    QByteArray m_previousTemp;
    FileSyncService m_service;
};

TEST_F(LocalDatabaseTest, CreatesTheDatabaseWithThePasswordOffTheCommandLine)
{
    // MySQL quotes identifiers with backticks, so the one inside this name must be escaped for the
    // statement to work.
    EXPECT_TRUE(await(m_service.createLocalDatabase(QStringLiteral("odd`name"), QStringLiteral("127.0.0.1"),
        test::MariaDbServer::user(), test::MariaDbServer::password())));
    // Checks two things at once: a row comes back only if the name was stored exactly, and its
    // value is the character set.
    EXPECT_EQ(m_database.query(QStringLiteral("SELECT DEFAULT_CHARACTER_SET_NAME FROM information_schema.SCHEMATA "
                                              "WHERE SCHEMA_NAME = 'odd`name'")),
        std::optional<QString>(QStringLiteral("utf8mb4")));
    EXPECT_TRUE(optionFilesLeft().isEmpty());
    EXPECT_FALSE(await(m_service.createLocalDatabase(
        QStringLiteral("other"), QStringLiteral("127.0.0.1"), test::MariaDbServer::user(), QStringLiteral("wrong"))));
}

TEST_F(LocalDatabaseTest, PullsAServerDatabaseIntoTheLocalOne)
{
    // The "server" is this machine over ssh: its mysqldump reaches the same MariaDB, so the pull copies
    // one database of it into another.
    test::SshServer server;
    // The session's mysqldump takes its port from this variable, as the environment below gives a
    // database host but no port.
    server.setSessionEnvironment({ QStringLiteral("MYSQL_TCP_PORT=%1").arg(m_database.port()) });
    ASSERT_TRUE(server.start()) << server.error().toStdString();
    // The doubled quote is SQL for It's live, a text that a badly quoted dump would break. The
    // assertion only asks whether the query succeeded.
    ASSERT_TRUE(
        m_database.query(QStringLiteral("CREATE DATABASE live; CREATE TABLE live.posts (id INT PRIMARY KEY, "
                                        "title TEXT); INSERT INTO live.posts VALUES (1, 'It''s live'), (2, 'Two');")));
    ASSERT_TRUE(createDatabase(QStringLiteral("copy")));

    ProjectEnvironment production(QStringLiteral("production"), QStringLiteral("Production"), 0);
    reachThrough(production, server);
    production.setRemoteDbHost(QStringLiteral("127.0.0.1"));
    production.setRemoteDbName(QStringLiteral("live"));
    production.setRemoteDbUser(test::MariaDbServer::user());
    production.setRemoteDbPassword(test::MariaDbServer::password());
    QStringList steps;
    // The callback fills steps by reference while the pull runs, so steps has to live until
    // await() returns. The wording of the steps is left open.
    const FileSyncService::SyncResult pulled = await(m_service.pullDatabase(production, QStringLiteral("copy"),
        QStringLiteral("127.0.0.1"), test::MariaDbServer::user(), test::MariaDbServer::password(),
        [&](const QString &step) { steps.append(step); }));
    EXPECT_TRUE(pulled.success) << pulled.message.toStdString();
    EXPECT_EQ(pulled.message, QStringLiteral("Database pulled from Production"));
    EXPECT_EQ(m_database.query(QStringLiteral("SELECT title FROM copy.posts ORDER BY id")),
        std::optional<QString>(QStringLiteral("It's live\nTwo")));
    EXPECT_FALSE(steps.isEmpty());
    EXPECT_TRUE(optionFilesLeft().isEmpty());
    EXPECT_TRUE(QDir::temp().entryList({ QStringLiteral("db_dump_*") }).isEmpty());

    // From here one setting changes at a time. The login still works, so the missing name is what
    // gets reported.
    production.setRemoteDbName(QStringLiteral("absent"));
    const FileSyncService::SyncResult missing = await(m_service.pullDatabase(production, QStringLiteral("copy"),
        QStringLiteral("127.0.0.1"), test::MariaDbServer::user(), test::MariaDbServer::password()));
    EXPECT_FALSE(missing.success);
    EXPECT_EQ(missing.message, QStringLiteral("Remote database 'absent' not found."));
    // The name is still absent, but the login is refused before any database is looked up, so the
    // message changes.
    production.setRemoteDbPassword(QStringLiteral("wrong"));
    EXPECT_EQ(await(m_service.pullDatabase(production, QStringLiteral("copy"), QStringLiteral("127.0.0.1"),
                        test::MariaDbServer::user(), test::MariaDbServer::password()))
                  .message,
        QStringLiteral("Database access denied. Check remote DB credentials."));
}

TEST_F(LocalDatabaseTest, PullsAWordPressDatabaseAndPointsTheSiteAtIt)
{
    // WP-CLI on the server and in the local site is a stand-in; ssh, rsync and MariaDB are real.
    const QString fakes = test::fakesDir() + QStringLiteral("/wpcli");
    const QString log = m_temp.filePath(QStringLiteral("wp.log"));
    // This process and the ssh session write to the same log, so calls from both sides can be
    // checked in one file.
    qputenv("FAKE_WPCLI_LOG", log.toUtf8());
    const QByteArray previousPath = qgetenv("PATH");
    // Added at the end, so ssh, rsync and other programs found earlier in PATH stay the real ones.
    qputenv("PATH", previousPath + ':' + fakes.toUtf8());
    test::SshServer server;
    // The ssh session does not inherit this process's environment, so both variables are handed
    // over explicitly.
    server.setSessionEnvironment(
        { QStringLiteral("PATH=%1:/usr/bin:/bin").arg(fakes), QStringLiteral("FAKE_WPCLI_LOG=%1").arg(log) });
    ASSERT_TRUE(server.start()) << server.error().toStdString();
    // The space in the name shows whether the remote path is quoted on its way through ssh and
    // rsync.
    const QString remoteSite = server.path(QStringLiteral("live site"));
    ASSERT_TRUE(QDir().mkpath(remoteSite));
    QTemporaryDir site;
    const QString config = test::writeFile(site.filePath(QStringLiteral("wp-config.php")),
        "<?php\ndefine('DB_NAME', 'live');\ndefine('DB_USER', 'u');\ndefine('DB_PASSWORD', 'p');\ndefine('DB_HOST', "
        "'db');\n");
    ASSERT_TRUE(createDatabase(QStringLiteral("site")));

    ProjectEnvironment production(QStringLiteral("production"), QStringLiteral("Production"), 0);
    reachThrough(production, server);
    // No remote database name or login is given, unlike in the plain pull: the site's path is
    // enough, because WP-CLI makes the dump there.
    production.setRemotePath(remoteSite);
    const FileSyncService::SyncResult pulled = await(m_service.pullWordPressDatabaseInto(production, site.path(),
        QStringLiteral("site"), QStringLiteral("https://live.example"), QStringLiteral("http://site.test"),
        FileSyncService::DatabaseSyncMode::full, QStringLiteral("127.0.0.1"), test::MariaDbServer::user(),
        test::MariaDbServer::password(), {}));
    qputenv("PATH", previousPath);
    EXPECT_TRUE(pulled.success) << pulled.message.toStdString();
    EXPECT_EQ(pulled.message, QStringLiteral("Database pulled and URLs updated"));
    // The live address is still in the database because the fake WP-CLI records its calls without
    // changing any rows. The row proves the import, and the log below proves the URL update.
    EXPECT_EQ(m_database.query(QStringLiteral("SELECT option_value FROM site.wp_options WHERE option_name = 'home'")),
        std::optional<QString>(QStringLiteral("https://live.example")));
    EXPECT_TRUE(readText(config).contains(QLatin1String("define('DB_NAME', 'site');")));
    const QString calls = readText(log);
    EXPECT_TRUE(calls.contains(QLatin1String("wp option update home http://site.test"))) << calls.toStdString();
    EXPECT_TRUE(calls.contains(QLatin1String("wp search-replace https://live.example http://site.test")));
    // The dump exists on both machines for a while, so the server's site folder and the local
    // temporary folder are both checked.
    EXPECT_TRUE(QDir(remoteSite).entryList(QDir::Files).isEmpty()) << "the server's dump stayed behind";
    EXPECT_TRUE(QDir::temp().entryList({ QStringLiteral("wp_db_*") }).isEmpty());
}
