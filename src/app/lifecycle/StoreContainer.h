#pragma once

#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>

namespace tessary {

class DatabaseBackupService;
class ModelContext;

// Opens the one store of the process before any window exists: in memory under tests and previews,
// else at the place the copies service resolves (a staged restore is swapped in first). When the
// file will not open, asks whether to quit or to set the old files aside and start fresh.
class StoreContainer
{
public:
    struct Options
    {
        DatabaseBackupService *backups = nullptr; // DatabaseBackupService::shared() when null
        bool inMemory = false;
        // The clock that stamps a set-aside; the local time when not given.
        std::function<QDateTime()> now;
    };

    struct Opened
    {
        std::unique_ptr<ModelContext> context;
        // The old files were set aside and this is a fresh store.
        bool startedFresh = false;
    };

    // An open store, or nothing: the process should end with status 1 (the user chose to quit, or
    // even a fresh store would not open; the alerts have said so).
    static std::optional<Opened> open(const Options &options);

    // The three files a store is made of: the file itself, then "-shm" and "-wal".
    static QStringList storeFiles(const QString &storePath);
    // Renames each file that exists to its name + ".backup-" + `stamp`; a failed rename is skipped.
    static void setAside(const QString &storePath, const QString &stamp);
    // "yyyyMMdd_HHmmss"
    static QString setAsideStamp(const QDateTime &when);
};

} // namespace tessary
