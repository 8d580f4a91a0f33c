/*
 * Turns a project's local variables into the full description of its database sidecar, and builds
 * the shell lines that dump, restore and test that database. forProject() comes first: it picks
 * the engine, and from the engine follow the image, the port, the data directory and the variables
 * the image initialises itself from. The command builders then read only the engine, the user and
 * the database name of the finished value. The password travels apart from them, through
 * commandEnvironment(), so a command that needs it must be run with that environment.
 */
#include "services/containers/ContainerDatabaseSpec.h"

#include "core/ShellQuote.h"
#include "core/UuidText.h"

namespace tessary {

namespace {

// The value of the key when it is there and not empty.
std::optional<QString> nonEmpty(const ContainerDatabaseSpec::Variables &variables, const QString &key)
{
    // An empty entry counts as a missing one, so the caller goes on to its next key: an empty
    // DB_DATABASE beside DB_NAME=shop gives "shop".
    const auto found = variables.constFind(key);
    if (found == variables.constEnd() || found->isEmpty())
        return std::nullopt;
    return *found;
}

ContainerDatabaseSpec::Engine engineNamed(const QString &connection)
{
    // Case does not matter, so "PgSQL" is postgres. Every name not listed here, the empty one
    // included, falls through to MySQL.
    const QString name = connection.toLower();
    if (name == QLatin1String("pgsql") || name == QLatin1String("postgres") || name == QLatin1String("postgresql"))
        return ContainerDatabaseSpec::Engine::postgres;
    if (name == QLatin1String("mariadb"))
        return ContainerDatabaseSpec::Engine::mariadb;
    return ContainerDatabaseSpec::Engine::mysql;
}

// MariaDB's images no longer carry the mysql-named clients, so each engine uses its own.
struct MySqlClients
{
    QString dump;
    QString client;
    QString admin;
};

MySqlClients mySqlClients(ContainerDatabaseSpec::Engine engine)
{
    if (engine == ContainerDatabaseSpec::Engine::mariadb)
        return { QStringLiteral("mariadb-dump"), QStringLiteral("mariadb"), QStringLiteral("mariadb-admin") };
    return { QStringLiteral("mysqldump"), QStringLiteral("mysql"), QStringLiteral("mysqladmin") };
}

} // namespace

std::optional<ContainerDatabaseSpec> ContainerDatabaseSpec::forProject(
    const Variables &variables, const QUuid &projectId)
{
    if (variables.isEmpty())
        return std::nullopt;
    std::optional<QString> database = nonEmpty(variables, QStringLiteral("DB_DATABASE"));
    if (!database)
        database = nonEmpty(variables, QStringLiteral("DB_NAME"));
    if (!database)
        return std::nullopt;

    ContainerDatabaseSpec spec;
    spec.engine = engineNamed(variables.value(QStringLiteral("DB_CONNECTION"), QStringLiteral("mysql")));
    spec.databaseName = *database;
    // DB_USERNAME wins over DB_USER, and "root" stands in when both are missing or empty, for
    // PostgreSQL too.
    spec.user = nonEmpty(variables, QStringLiteral("DB_USERNAME"))
                    .value_or(nonEmpty(variables, QStringLiteral("DB_USER")).value_or(QStringLiteral("root")));
    spec.password = variables.value(QStringLiteral("DB_PASSWORD"));

    switch (spec.engine) {
    case Engine::postgres:
        spec.image = QStringLiteral("docker.io/library/postgres:16");
        spec.containerPort = 5432;
        spec.dataDirectory = QStringLiteral("/var/lib/postgresql/data");
        spec.containerEnvironment.insert(QStringLiteral("POSTGRES_DB"), spec.databaseName);
        spec.containerEnvironment.insert(QStringLiteral("POSTGRES_USER"), spec.user);
        // The PostgreSQL image refuses to initialise an empty data directory without a password
        // unless the trust method is asked for by name.
        if (!spec.password.isEmpty())
            spec.containerEnvironment.insert(QStringLiteral("POSTGRES_PASSWORD"), spec.password);
        else
            spec.containerEnvironment.insert(QStringLiteral("POSTGRES_HOST_AUTH_METHOD"), QStringLiteral("trust"));
        break;
    case Engine::mysql:
    case Engine::mariadb:
        spec.image = spec.engine == Engine::mariadb ? QStringLiteral("docker.io/library/mariadb:11")
                                                    : QStringLiteral("docker.io/library/mysql:8");
        spec.containerPort = 3306;
        spec.dataDirectory = QStringLiteral("/var/lib/mysql");
        // The MariaDB image also accepts the variables with the MYSQL_ prefix, so both engines
        // share this branch.
        spec.containerEnvironment.insert(QStringLiteral("MYSQL_DATABASE"), spec.databaseName);
        // Root must not be passed as MYSQL_USER, which the images keep for an additional account;
        // its password, or the permission to have none, is set through variables of its own.
        if (spec.user == QLatin1String("root")) {
            if (!spec.password.isEmpty())
                spec.containerEnvironment.insert(rootPasswordVariable, spec.password);
            else
                spec.containerEnvironment.insert(QStringLiteral("MYSQL_ALLOW_EMPTY_PASSWORD"), QStringLiteral("yes"));
        } else {
            // The application's password doubles as the root password. For a user "app" without
            // one, only the flag is set here, and the root password is added when the sidecar is
            // created.
            if (!spec.password.isEmpty())
                spec.containerEnvironment.insert(rootPasswordVariable, spec.password);
            else
                spec.needsStoredRootPassword = true;
            spec.containerEnvironment.insert(QStringLiteral("MYSQL_USER"), spec.user);
            spec.containerEnvironment.insert(QStringLiteral("MYSQL_PASSWORD"), spec.password);
        }
        break;
    }
    // Built from the identifier alone, so the same project finds its data again when the sidecar
    // is created anew.
    spec.volumeName = volumePrefix + uuidTextLower(projectId);
    return spec;
}

QString ContainerDatabaseSpec::dumpCommand() const
{
    if (engine == Engine::postgres)
        return QStringLiteral("pg_dump -h 127.0.0.1 -U ") + shellQuote(user) + QLatin1Char(' ')
            + shellQuote(databaseName);
    return mySqlClients(engine).dump + QStringLiteral(" --no-tablespaces -h 127.0.0.1 -u ") + shellQuote(user)
        + QLatin1Char(' ') + shellQuote(databaseName);
}

QString ContainerDatabaseSpec::restoreCommand() const
{
    // psql goes on after a failing statement and still exits 0 unless told to stop.
    if (engine == Engine::postgres)
        return QStringLiteral("psql -v ON_ERROR_STOP=1 -h 127.0.0.1 -U ") + shellQuote(user) + QLatin1Char(' ')
            + shellQuote(databaseName);
    // No option is needed to stop at an error here: the client ends at the first failing statement
    // unless it is run with --force.
    return mySqlClients(engine).client + QStringLiteral(" -h 127.0.0.1 -u ") + shellQuote(user) + QLatin1Char(' ')
        + shellQuote(databaseName);
}

QString ContainerDatabaseSpec::readinessCommand() const
{
    // Success does not prove that the login works: pg_isready checks no password, and mysqladmin
    // ping succeeds even when access is denied.
    if (engine == Engine::postgres)
        return QStringLiteral("pg_isready -h 127.0.0.1 -U ") + shellQuote(user);
    return mySqlClients(engine).admin + QStringLiteral(" ping -h 127.0.0.1 -u ") + shellQuote(user)
        + QStringLiteral(" --silent");
}

ContainerDatabaseSpec::Variables ContainerDatabaseSpec::commandEnvironment() const
{
    // Leaves the variable out instead of setting it empty when there is no password.
    if (password.isEmpty())
        return {};
    const QString name = engine == Engine::postgres ? QStringLiteral("PGPASSWORD") : QStringLiteral("MYSQL_PWD");
    return { { name, password } };
}

} // namespace tessary
