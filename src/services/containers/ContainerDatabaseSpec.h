#pragma once

#include <QMap>
#include <QString>
#include <QUuid>

#include <optional>

namespace tessary {

// The database sidecar of a container project, decided from the project's local variables alone: the
// engine's official image with a persistent data volume, the sidecar's environment, the credentials the
// application uses, and the command lines that run inside the sidecar to dump, restore and test the
// database. A plain value; it runs nothing.
//
// No password ever stands in a command line: the commands read it from the variable that
// commandEnvironment() gives, which the exec hands to the command in its environment.
struct ContainerDatabaseSpec
{
    enum class Engine { mysql, mariadb, postgres };

    using Variables = QMap<QString, QString>;

    Engine engine = Engine::mysql;
    QString image;
    int containerPort = 3306;
    QString dataDirectory;
    // Also the sidecar container's name.
    QString volumeName;
    Variables containerEnvironment;
    QString databaseName;
    QString user;
    // Empty when none is set.
    QString password;
    QString appHostKey = QStringLiteral("DB_HOST");
    QString appPortKey = QStringLiteral("DB_PORT");
    // A MySQL or MariaDB sidecar whose application user is not root and has no password still needs a
    // root password to initialise its volume. The one kept for the volume in the secret store goes in
    // "MYSQL_ROOT_PASSWORD" (rootPasswordVariable) when the sidecar is created; it is not part of
    // containerEnvironment.
    bool needsStoredRootPassword = false;

    static inline const QString rootPasswordVariable = QStringLiteral("MYSQL_ROOT_PASSWORD");
    static inline const QString volumePrefix = QStringLiteral("tessary-db-");

    // Nothing when the variables are empty or name no database: such a project has no sidecar.
    static std::optional<ContainerDatabaseSpec> forProject(const Variables &variables, const QUuid &projectId);

    // Standard output is a dump of the database.
    QString dumpCommand() const;
    // Reads SQL on standard input into the database; stops at the first failing statement.
    QString restoreCommand() const;
    // Exit status 0 when the engine accepts connections.
    QString readinessCommand() const;
    // The password variable the three commands read ("MYSQL_PWD" or "PGPASSWORD"); empty without a
    // password.
    Variables commandEnvironment() const;

    bool operator==(const ContainerDatabaseSpec &) const = default;
};

} // namespace tessary
