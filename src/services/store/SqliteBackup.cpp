#include "services/store/SqliteBackup.h"

#include <QFile>

#include <memory>
#include <sqlite3.h>

namespace tessary {

namespace {

struct ConnectionCloser
{
    void operator()(sqlite3 *db) const { sqlite3_close_v2(db); }
};
using Connection = std::unique_ptr<sqlite3, ConnectionCloser>;

QString describe(sqlite3 *db, int code)
{
    if (db)
        return QString::fromUtf8(sqlite3_errmsg(db));
    return QString::fromUtf8(sqlite3_errstr(code));
}

std::expected<Connection, QString> open(const QString &path, int flags)
{
    sqlite3 *raw = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &raw, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    Connection db(raw);
    if (rc != SQLITE_OK)
        return std::unexpected(describe(raw, rc));
    sqlite3_extended_result_codes(raw, 1);
    // Another connection may be checkpointing; wait for it rather than fail.
    sqlite3_busy_timeout(raw, 10000);
    return db;
}

std::expected<void, QString> copyInto(sqlite3 *source, sqlite3 *target)
{
    sqlite3_backup *backup = sqlite3_backup_init(target, "main", source, "main");
    if (!backup)
        return std::unexpected(describe(target, sqlite3_errcode(target)));
    // One step holds a single read transaction for the whole copy: a consistent snapshot, and in WAL
    // mode the writers are never blocked by it.
    int rc = sqlite3_backup_step(backup, -1);
    while (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
        sqlite3_sleep(20);
        rc = sqlite3_backup_step(backup, -1);
    }
    const int finish = sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE)
        return std::unexpected(QString::fromUtf8(sqlite3_errstr(rc)));
    if (finish != SQLITE_OK)
        return std::unexpected(describe(target, finish));
    // The copied header keeps the source's WAL mode; a copy must stand on its own.
    char *error = nullptr;
    if (sqlite3_exec(target, "PRAGMA journal_mode=DELETE", nullptr, nullptr, &error) != SQLITE_OK) {
        const QString message = QString::fromUtf8(error ? error : "journal mode could not be set");
        sqlite3_free(error);
        return std::unexpected(message);
    }
    return {};
}

} // namespace

std::expected<void, QString> sqliteBackup(const QString &sourcePath, const QString &targetPath)
{
    if (QFile::exists(targetPath))
        return std::unexpected(QStringLiteral("A file named \"%1\" already exists").arg(targetPath));

    // Read-write lets SQLite recover a store left with a write-ahead log; a source we may not write
    // (a copy kept read-only) is still read.
    auto source = open(sourcePath, SQLITE_OPEN_READWRITE);
    if (!source)
        source = open(sourcePath, SQLITE_OPEN_READONLY);
    if (!source)
        return std::unexpected(source.error());

    std::expected<void, QString> result;
    {
        auto target = open(targetPath, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        if (!target)
            result = std::unexpected(target.error());
        else
            result = copyInto(source->get(), target->get());
    }
    if (!result) {
        QFile::remove(targetPath);
        QFile::remove(targetPath + QStringLiteral("-journal"));
    }
    return result;
}

} // namespace tessary
