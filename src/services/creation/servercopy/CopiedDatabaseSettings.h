#pragma once

#include <QMap>
#include <QString>

#include <optional>

namespace tessary {

// Which database a site copied from a server uses, as its .env (Laravel's DB_* keys, DB_URL or
// DATABASE_URL) says, and the rewrites that point such a copy at this computer's database server.
// Whole-file text work: read as UTF-8, change in memory, write back atomically. Nothing throws;
// failures come back as an empty map, an absent value or false.
struct CopiedDatabaseSettings
{
    // Lower case: mysql, mariadb, pgsql, sqlsrv, sqlite …
    QString connection;
    // The database name, or the database file for SQLite.
    QString database;
    QString host;
    std::optional<QString> port;
    QString username;
    QString password;

    bool operator==(const CopiedDatabaseSettings &) const = default;

    using EnvValues = QMap<QString, QString>;

    // The file's assignments; a key given twice keeps its last value. Empty when it cannot be read.
    static EnvValues readEnvFile(const QString &path);
    // Trimmed of blanks; none when missing or empty.
    static std::optional<QString> envValue(const QString &key, const EnvValues &values);
    // A database URL scheme as a connection name: postgres(ql) is pgsql, mssql is sqlsrv.
    static QString connectionName(const QString &scheme);
    // None when the file names no database (SQLite needs none).
    static std::optional<CopiedDatabaseSettings> detect(const EnvValues &values);

    // Points the .env at a local database: DB_CONNECTION, DB_HOST 127.0.0.1, the connection's usual
    // port, the database and the local login; DB_URL and DATABASE_URL emptied. True when saved.
    static bool rewriteEnvDatabaseSettings(const QString &path, const QString &databaseName, const QString &connection,
        const QString &user, const QString &password);
    // A Bedrock site's WP_HOME (and WP_ENV development, WP_SITEURL derived from WP_HOME). True when saved.
    static bool rewriteBedrockSiteUrl(const QString &path, const QString &siteUrl);
};

} // namespace tessary
