/*
 * Checks how database settings are read from a copied site's .env and how that file is rewritten
 * for local use. The cases write a real .env into a temporary folder, pass its path to static
 * functions of CopiedDatabaseSettings and compare the parsed values or the text left on disk.
 * Detection has two stages: readEnvFile turns the file into keys and values, and detect turns
 * those into settings or nullopt. Both rewrite tests read the file back through the same parser,
 * so what is written must also be readable.
 */
#include "services/creation/servercopy/CopiedDatabaseSettings.h"

#include "TestSupport.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tessary;

namespace {

QString readText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

TEST(CopiedDatabaseSettings, ReadsWhichDatabaseTheCopiedSiteUses)
{
    using Settings = CopiedDatabaseSettings;
    struct Case
    {
        const char *name;
        const char *env;
        std::optional<Settings> expected;
    };
    const Case cases[] = {
        { "quoted value keeps its hash, plain value loses its comment",
            "export DB_DATABASE=\"shop #1\"\nDB_USERNAME=app # the app\nDB_PASSWORD='\n",
            Settings { "mysql", "shop #1", "127.0.0.1", std::nullopt, "app", "'" } },
        { "connection lower-cased", "DB_CONNECTION=MySQL\r\nDB_DATABASE=shop\r\nDB_HOST=db\r\nDB_PORT=3307\n",
            Settings { "mysql", "shop", "db", QStringLiteral("3307"), "root", "" } },
        { "no database", "DB_CONNECTION=mysql\n", std::nullopt },
        { "sqlite needs none", "DB_CONNECTION=sqlite\n",
            Settings { "sqlite", "", "127.0.0.1", std::nullopt, "root", "" } },
        { "url wins over the keys",
            "DB_CONNECTION=mysql\nDB_DATABASE=other\nDATABASE_URL=postgres://app:p%40ss@db:6543/shop\n",
            Settings { "pgsql", "shop", "db", QStringLiteral("6543"), "app", "p@ss" } },
        { "sqlite url path loses its slashes", "DB_URL=sqlite:///data/app.sqlite\n",
            Settings { "sqlite", "data/app.sqlite", "127.0.0.1", std::nullopt, "root", "" } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        const QString path = test::writeFile(folder.filePath(QStringLiteral(".env")), c.env);
        EXPECT_EQ(Settings::detect(Settings::readEnvFile(path)), c.expected);
    }
    EXPECT_TRUE(Settings::readEnvFile(QStringLiteral("/nonexistent/.env")).isEmpty());
}

TEST(CopiedDatabaseSettings, PointsTheEnvAtTheLocalDatabase)
{
    QTemporaryDir folder;
    const QString path = test::writeFile(folder.filePath(QStringLiteral(".env")),
        "APP_NAME=Shop\nexport DB_DATABASE=live\nDB_HOST=db1\nDB_HOST=db2\nDB_URL=mysql://u:p@db/live\n");
    ASSERT_TRUE(CopiedDatabaseSettings::rewriteEnvDatabaseSettings(
        path, QStringLiteral("shop"), QStringLiteral("pgsql"), QStringLiteral("me"), QStringLiteral("p #w")));
    // Existing keys change where they stand and missing ones are appended. Only the first DB_HOST
    // is rewritten. DB_URL is blanked because a url wins over the separate keys and would still
    // lead to the live database.
    EXPECT_EQ(readText(path),
        QStringLiteral("APP_NAME=Shop\nDB_DATABASE=shop\nDB_HOST=127.0.0.1\nDB_HOST=db2\nDB_URL=\nDB_CONNECTION=pgsql\n"
                       "DB_PORT=5432\nDB_USERNAME=me\nDB_PASSWORD=\"p #w\"\n"));
    // Unquoted, the reader would take everything from the hash on as a comment and return just p.
    EXPECT_EQ(CopiedDatabaseSettings::readEnvFile(path).value(QStringLiteral("DB_PASSWORD")), QStringLiteral("p #w"));
    EXPECT_FALSE(CopiedDatabaseSettings::rewriteEnvDatabaseSettings(QStringLiteral("/nonexistent/.env"),
        QStringLiteral("shop"), QStringLiteral("mysql"), QStringLiteral("me"), QString()));
}

TEST(CopiedDatabaseSettings, PointsABedrockSiteAtItsLocalAddress)
{
    struct Case
    {
        const char *before;
        const char *siteUrlLine;
    };
    // A WP_SITEURL that already refers to WP_HOME is kept, while one that spells out the live
    // address becomes a reference with its /wp path.
    const Case cases[] = {
        { "WP_HOME=https://live.example\nWP_SITEURL=\"${WP_HOME}/wp\"\n", "WP_SITEURL=\"${WP_HOME}/wp\"" },
        { "WP_HOME=https://live.example\nWP_SITEURL=https://live.example/wp\n", "WP_SITEURL=\"${WP_HOME}/wp\"" },
    };
    for (const Case &c : cases) {
        QTemporaryDir folder;
        const QString path = test::writeFile(folder.filePath(QStringLiteral(".env")), c.before);
        ASSERT_TRUE(CopiedDatabaseSettings::rewriteBedrockSiteUrl(path, QStringLiteral("http://shop.test")));
        const auto values = CopiedDatabaseSettings::readEnvFile(path);
        EXPECT_EQ(values.value(QStringLiteral("WP_HOME")), QStringLiteral("http://shop.test"));
        EXPECT_EQ(values.value(QStringLiteral("WP_ENV")), QStringLiteral("development"));
        EXPECT_TRUE(readText(path).contains(QString::fromUtf8(c.siteUrlLine))) << readText(path).toStdString();
        EXPECT_FALSE(readText(path).contains(QLatin1String("live.example")));
    }
}
