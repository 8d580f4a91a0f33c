#pragma once

#include "models/BackupInfo.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <expected>
#include <functional>
#include <optional>

namespace tessary {

class InstanceLock;
class UserDefaults;

// Why a copy, a restore or a deletion did not happen; message() is the sentence the settings show.
struct DatabaseBackupError
{
    enum class Kind { createFailed, restoreFailed, deleteFailed };
    Kind kind;
    // The cause, as logged ("No database to backup", SQLite's or the file system's description).
    QString detail;

    QString message() const;
};

// Where the application store lives, and its timestamped copies in "DatabaseBackups" beside it.
//
// Copies are made with SQLite's online backup API off the GUI thread: one self-contained file per
// copy, consistent while the store is open. A restore is staged beside the store and swapped in by
// resolveStoreURL() at the next start, before the store is opened; the files it replaces are renamed
// aside, never deleted. Everything is logged under "File System".
class DatabaseBackupService
{
public:
    struct Options
    {
        // UserDefaults::standard() when not given.
        UserDefaults *defaults = nullptr;
        // InstanceLock::shared() when not given.
        InstanceLock *instanceLock = nullptr;
        // The clock that names copies; the local time when not given.
        std::function<QDateTime()> now;
    };

    DatabaseBackupService();
    explicit DatabaseBackupService(const Options &options);

    // The one instance the application uses.
    static DatabaseBackupService &shared();

    static constexpr int maxBackupsToKeep = 10;
    static QString storeFileName(); // "default.store"
    static QString lastKnownProjectCountKey(); // "lastKnownProjectCount"
    static QString lastBackupDateKey(); // "lastBackupDate"
    static QString backupsFolderName(); // "DatabaseBackups"
    static QString backupFileNameFormat(); // "yyyy-MM-dd_HH-mm-ss"

    // The live store file: the data folder's "default.store" until resolveStoreURL() decides.
    QString storeUrl() const;

    // Decides, once per launch and before the store is opened, where the store lives. A store found
    // only at the older place (directly in the user's data location) is copied into the data folder
    // once, unless another instance runs or the copy fails; a staged restore is then swapped in.
    QString resolveStoreUrl();

    // True when another running instance of the program holds the data folder's lock.
    bool isAnotherInstanceRunning();

    // "DatabaseBackups" beside the live store, created (0700) when nothing is there.
    QString backupsDirectory() const;

    // Makes a copy named "backup_" + local time + ".store", records "lastBackupDate" and prunes to
    // ten. Fails when there is no store or a copy of the same second exists.
    QCoro::Task<std::expected<QString, DatabaseBackupError>> createBackup();

    // The copies, newest first; empty when there are none or the folder cannot be read.
    QList<BackupInfo> listBackups() const;

    // Deletes every copy after the ten newest, except a copy a restore is reading.
    void pruneOldBackups();

    // Takes a safety copy, then stages the chosen copy to replace the live store at the next start.
    // The caller restarts the application after success.
    QCoro::Task<std::expected<void, DatabaseBackupError>> restoreBackup(BackupInfo backup);

    // Whether a restore waits to be swapped in at the next start.
    bool hasStagedRestore() const;
    // The staged copy beside a store file: "<store>.restore".
    static QString stagedRestorePath(const QString &storePath);

    // Removes the copy's main file, then its companions.
    std::expected<void, DatabaseBackupError> deleteBackup(const BackupInfo &backup);

    // Nothing until first written; a stored 0 reads as 0.
    std::optional<qint64> lastKnownProjectCount() const;
    void setLastKnownProjectCount(qint64 count);

private:
    void applyStagedRestore(const QString &storePath);
    QDateTime now() const;

    UserDefaults *m_defaults;
    InstanceLock *m_instanceLock;
    std::function<QDateTime()> m_now;
    QString m_storeUrl;
    // The copies restores are reading now (absolute paths; one entry per restore).
    QStringList m_beingRestored;
};

} // namespace tessary
