/*
 * Checks how a project's variables become the description of its database sidecar: engine, image,
 * port, data folder, credentials, environment and command lines. The tests build a map of
 * variables, hand it to forProject together with a project id, and compare the fields or command
 * strings of the result with literals. Where a spec is expected for the fixed id, they go through
 * specFor, which records a failure if none comes back. The larger tests are tables with one row
 * per case, and a trace names the row when a check fails. The tests share nothing but the constant
 * id, so their order does not matter.
 */
#include "services/containers/ContainerDatabaseSpec.h"

#include <gtest/gtest.h>

using namespace tessary;

namespace {

using Variables = ContainerDatabaseSpec::Variables;
using Engine = ContainerDatabaseSpec::Engine;

// Fixed, so that the volume name can be compared with a literal. Braces and upper case are just
// one spelling: QUuid keeps the value, and the name expected further down has lower-case digits
// and no braces.
const QUuid projectId = QUuid::fromString(QStringLiteral("{6F9619FF-8B86-D011-B42D-00C04FC964FF}"));

// Uses EXPECT because ASSERT returns without a value and so cannot stand in a function that
// returns one. If no spec comes back, the failure is recorded and a default spec is handed on, so
// the caller's checks go on without reading an empty optional.
ContainerDatabaseSpec specFor(const Variables &variables)
{
    const std::optional<ContainerDatabaseSpec> spec = ContainerDatabaseSpec::forProject(variables, projectId);
    EXPECT_TRUE(spec.has_value());
    return spec.value_or(ContainerDatabaseSpec {});
}

} // namespace

TEST(ContainerDatabaseSpecTest, NoVariablesOrNoDatabaseNameMeansNoSidecar)
{
    EXPECT_FALSE(ContainerDatabaseSpec::forProject({}, projectId));
    // Choosing an engine is not enough: the name key is present here but holds a null string,
    // which has to count the same as a missing key.
    EXPECT_FALSE(ContainerDatabaseSpec::forProject(
        { { QStringLiteral("DB_CONNECTION"), QStringLiteral("mysql") }, { QStringLiteral("DB_DATABASE"), QString() } },
        projectId));
}

TEST(ContainerDatabaseSpecTest, EngineImagePortAndDataFolderFollowTheConnection)
{
    struct Case
    {
        // nullopt leaves DB_CONNECTION out of the map, while a null QString puts the key in with
        // an empty value. The table has a row for each, and both expect MySQL.
        std::optional<QString> connection;
        Engine engine;
        QString image;
        int port;
        QString dataDirectory;
    };
    // The mixed-case rows show that the connection name is matched without regard to case, and
    // "pgsql", "postgres" and "postgresql" all mean PostgreSQL. A name that is none of the known
    // ones, here "sqlite", falls back to MySQL. MariaDB shares MySQL's port and data folder but
    // has its own image, so a wrong engine choice still shows.
    const Case cases[] = {
        { std::nullopt, Engine::mysql, QStringLiteral("docker.io/library/mysql:8"), 3306,
            QStringLiteral("/var/lib/mysql") },
        { QStringLiteral("PgSQL"), Engine::postgres, QStringLiteral("docker.io/library/postgres:16"), 5432,
            QStringLiteral("/var/lib/postgresql/data") },
        { QStringLiteral("postgres"), Engine::postgres, QStringLiteral("docker.io/library/postgres:16"), 5432,
            QStringLiteral("/var/lib/postgresql/data") },
        { QStringLiteral("PostgreSQL"), Engine::postgres, QStringLiteral("docker.io/library/postgres:16"), 5432,
            QStringLiteral("/var/lib/postgresql/data") },
        { QStringLiteral("MariaDB"), Engine::mariadb, QStringLiteral("docker.io/library/mariadb:11"), 3306,
            QStringLiteral("/var/lib/mysql") },
        { QStringLiteral("sqlite"), Engine::mysql, QStringLiteral("docker.io/library/mysql:8"), 3306,
            QStringLiteral("/var/lib/mysql") },
        { QString(), Engine::mysql, QStringLiteral("docker.io/library/mysql:8"), 3306,
            QStringLiteral("/var/lib/mysql") },
    };
    for (const Case &c : cases) {
        // The database name is set in every row, because without one forProject gives no spec at
        // all.
        Variables variables { { QStringLiteral("DB_DATABASE"), QStringLiteral("app") } };
        if (c.connection)
            variables.insert(QStringLiteral("DB_CONNECTION"), *c.connection);
        const ContainerDatabaseSpec spec = specFor(variables);
        SCOPED_TRACE(c.connection.value_or(QStringLiteral("(none)")).toStdString());
        EXPECT_EQ(spec.engine, c.engine);
        EXPECT_EQ(spec.image, c.image);
        EXPECT_EQ(spec.containerPort, c.port);
        EXPECT_EQ(spec.dataDirectory, c.dataDirectory);
        // This and the two keys below are the same for all rows: the volume name follows from the
        // project id, not from the engine, and the app's host and port keys do not change with it
        // either.
        EXPECT_EQ(spec.volumeName, QStringLiteral("tessary-db-6f9619ff-8b86-d011-b42d-00c04fc964ff"));
        EXPECT_EQ(spec.appHostKey, QStringLiteral("DB_HOST"));
        EXPECT_EQ(spec.appPortKey, QStringLiteral("DB_PORT"));
    }
}

TEST(ContainerDatabaseSpecTest, CredentialsAndSidecarEnvironment)
{
    struct Case
    {
        const char *what;
        Variables variables;
        QString databaseName;
        QString user;
        // Compared as a whole map, so a variable too many fails as well as a missing one. The
        // second row thereby also proves that the "trust" setting is gone once there is a
        // password.
        Variables environment;
        // True in the last row alone, where a MySQL user other than root has no password. The
        // environment then holds no MYSQL_ROOT_PASSWORD, and this flag tells the caller that one
        // has to be supplied.
        bool needsStoredRootPassword;
    };
    const QString db = QStringLiteral("DB_DATABASE");
    // The user is DB_USERNAME, then DB_USER, then "root", with empty values passed over: "laravel"
    // wins over "ignored", but "web" is taken when DB_USERNAME is empty. For root the MySQL rows
    // expect no MYSQL_USER, since the official image refuses to create a regular user of that
    // name.
    const Case cases[] = {
        { "PostgreSQL without a password trusts its network",
            { { QStringLiteral("DB_CONNECTION"), QStringLiteral("PgSQL") }, { db, QStringLiteral("app") } },
            QStringLiteral("app"), QStringLiteral("root"),
            { { QStringLiteral("POSTGRES_DB"), QStringLiteral("app") },
                { QStringLiteral("POSTGRES_USER"), QStringLiteral("root") },
                { QStringLiteral("POSTGRES_HOST_AUTH_METHOD"), QStringLiteral("trust") } },
            false },
        { "PostgreSQL with a password",
            { { QStringLiteral("DB_CONNECTION"), QStringLiteral("pgsql") }, { db, QStringLiteral("app") },
                { QStringLiteral("DB_USER"), QStringLiteral("web") },
                { QStringLiteral("DB_PASSWORD"), QStringLiteral("pw") } },
            QStringLiteral("app"), QStringLiteral("web"),
            { { QStringLiteral("POSTGRES_DB"), QStringLiteral("app") },
                { QStringLiteral("POSTGRES_USER"), QStringLiteral("web") },
                { QStringLiteral("POSTGRES_PASSWORD"), QStringLiteral("pw") } },
            false },
        { "an empty DB_DATABASE gives way to DB_NAME",
            { { db, QString() }, { QStringLiteral("DB_NAME"), QStringLiteral("wp") } }, QStringLiteral("wp"),
            QStringLiteral("root"),
            { { QStringLiteral("MYSQL_DATABASE"), QStringLiteral("wp") },
                { QStringLiteral("MYSQL_ALLOW_EMPTY_PASSWORD"), QStringLiteral("yes") } },
            false },
        { "root with a password",
            { { db, QStringLiteral("app") }, { QStringLiteral("DB_USERNAME"), QStringLiteral("root") },
                { QStringLiteral("DB_PASSWORD"), QStringLiteral("secret") } },
            QStringLiteral("app"), QStringLiteral("root"),
            { { QStringLiteral("MYSQL_DATABASE"), QStringLiteral("app") },
                { QStringLiteral("MYSQL_ROOT_PASSWORD"), QStringLiteral("secret") } },
            false },
        { "a user with a password is also the root password",
            { { db, QStringLiteral("app") }, { QStringLiteral("DB_USERNAME"), QStringLiteral("laravel") },
                { QStringLiteral("DB_USER"), QStringLiteral("ignored") },
                { QStringLiteral("DB_PASSWORD"), QStringLiteral("pw") } },
            QStringLiteral("app"), QStringLiteral("laravel"),
            { { QStringLiteral("MYSQL_DATABASE"), QStringLiteral("app") },
                { QStringLiteral("MYSQL_ROOT_PASSWORD"), QStringLiteral("pw") },
                { QStringLiteral("MYSQL_USER"), QStringLiteral("laravel") },
                { QStringLiteral("MYSQL_PASSWORD"), QStringLiteral("pw") } },
            false },
        { "a user without a password gets an empty one and the volume's stored root password",
            { { db, QStringLiteral("app") }, { QStringLiteral("DB_USERNAME"), QString() },
                { QStringLiteral("DB_USER"), QStringLiteral("web") }, { QStringLiteral("DB_PASSWORD"), QString() } },
            QStringLiteral("app"), QStringLiteral("web"),
            { { QStringLiteral("MYSQL_DATABASE"), QStringLiteral("app") },
                { QStringLiteral("MYSQL_USER"), QStringLiteral("web") },
                { QStringLiteral("MYSQL_PASSWORD"), QString() } },
            true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const ContainerDatabaseSpec spec = specFor(c.variables);
        EXPECT_EQ(spec.databaseName, c.databaseName);
        EXPECT_EQ(spec.user, c.user);
        EXPECT_EQ(spec.containerEnvironment, c.environment);
        EXPECT_EQ(spec.needsStoredRootPassword, c.needsStoredRootPassword);
    }
}

TEST(ContainerDatabaseSpecTest, CommandLinesQuoteEveryValueAndNeverCarryThePassword)
{
    struct Case
    {
        const char *connection;
        const char *password;
        QString dump;
        QString restore;
        QString readiness;
        Variables commandEnvironment;
    };
    const Case cases[] = {
        { "mysql", "p'w", QStringLiteral("mysqldump --no-tablespaces -h 127.0.0.1 -u 'd'\\''Arcy' 'O'\\''Brien'"),
            QStringLiteral("mysql -h 127.0.0.1 -u 'd'\\''Arcy' 'O'\\''Brien'"),
            QStringLiteral("mysqladmin ping -h 127.0.0.1 -u 'd'\\''Arcy' --silent"),
            { { QStringLiteral("MYSQL_PWD"), QStringLiteral("p'w") } } },
        { "mariadb", "", QStringLiteral("mariadb-dump --no-tablespaces -h 127.0.0.1 -u 'd'\\''Arcy' 'O'\\''Brien'"),
            QStringLiteral("mariadb -h 127.0.0.1 -u 'd'\\''Arcy' 'O'\\''Brien'"),
            QStringLiteral("mariadb-admin ping -h 127.0.0.1 -u 'd'\\''Arcy' --silent"), {} },
        { "pgsql", "p'w", QStringLiteral("pg_dump -h 127.0.0.1 -U 'd'\\''Arcy' 'O'\\''Brien'"),
            QStringLiteral("psql -v ON_ERROR_STOP=1 -h 127.0.0.1 -U 'd'\\''Arcy' 'O'\\''Brien'"),
            QStringLiteral("pg_isready -h 127.0.0.1 -U 'd'\\''Arcy'"),
            { { QStringLiteral("PGPASSWORD"), QStringLiteral("p'w") } } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.connection);
        const ContainerDatabaseSpec spec = specFor({ { QStringLiteral("DB_CONNECTION"), QLatin1String(c.connection) },
            { QStringLiteral("DB_DATABASE"), QStringLiteral("O'Brien") },
            { QStringLiteral("DB_USERNAME"), QStringLiteral("d'Arcy") },
            { QStringLiteral("DB_PASSWORD"), QLatin1String(c.password) } });
        EXPECT_EQ(spec.dumpCommand(), c.dump);
        EXPECT_EQ(spec.restoreCommand(), c.restore);
        EXPECT_EQ(spec.readinessCommand(), c.readiness);
        // The password p'w is expected here unquoted, as no shell parses an environment value. An
        // empty password gives an empty map, not a variable with an empty value, as the MariaDB
        // row shows.
        EXPECT_EQ(spec.commandEnvironment(), c.commandEnvironment);
    }
}

TEST(ContainerDatabaseSpecTest, TheVolumeIsTheSameForEverySpecOfAProject)
{
    // The two maps differ in engine and in database name, so an equal volume name cannot come from
    // either.
    const Variables first { { QStringLiteral("DB_DATABASE"), QStringLiteral("a") } };
    const Variables second { { QStringLiteral("DB_CONNECTION"), QStringLiteral("pgsql") },
        { QStringLiteral("DB_DATABASE"), QStringLiteral("b") } };
    EXPECT_EQ(specFor(first).volumeName, specFor(second).volumeName);
    // A new random id with the same variables must lead to another volume, or two projects would
    // share their data.
    EXPECT_NE(ContainerDatabaseSpec::forProject(first, QUuid::createUuid())->volumeName, specFor(first).volumeName);
}
