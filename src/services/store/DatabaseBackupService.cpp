/*
 * Decides where the SQLite store lives, makes and prunes timestamped copies of it, and swaps a
 * chosen copy in across a restart. Every copy goes through copyDatabase, which writes a hidden
 * partial file on a worker thread and renames it once complete. A restore has two halves:
 * restoreBackup only stages a file beside the store, and resolveStoreUrl, which must run before
 * the store is opened, puts it in place. The backup folder and the staged name both derive from
 * m_storeUrl, so they follow whichever location was settled on. m_beingRestored links restores to
 * pruning, so that a copy still being read is not deleted.
 */
#include "services/store/DatabaseBackupService.h"

#include "core/FileProbe.h"
#include "core/Log.h"
#include "core/SharedInstance.h"
#include "models/ModelContext.h"
#include "platform/AppPaths.h"
#include "platform/InstanceLock.h"
#include "platform/UserDefaults.h"
#include "services/store/SqliteBackup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFuture>
#include <QScopeGuard>
#include <QUuid>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace tessary {

namespace {

const QString kCategory = QStringLiteral("File System");
// How long a start with a staged restore waits for the previous run (which asked for the restart)
// to let go of the data folder.
constexpr int kRestartWaitMs = 5000;

void logLine(const QString &message, ActivityType type)
{
    Log::write(kCategory, message, type);
}

QString errnoText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Moves a file to a name that must still be free; the check and the move are one step, so two
// copies named for the same second cannot overwrite each other.
std::expected<void, QString> renameNoReplace(const QString &from, const QString &to)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return {};
    // EINVAL means the file system does not support the flag and ENOSYS that the kernel lacks the
    // call; only these two go on to the hard link. Any other error is final, above all EEXIST for
    // a name already taken.
    if (errno != EINVAL && errno != ENOSYS)
        return std::unexpected(errnoText(errno));
    // File systems without RENAME_NOREPLACE: a hard link fails just as atomically when the name is taken.
    if (::link(source.constData(), target.constData()) != 0)
        return std::unexpected(errnoText(errno));
    ::unlink(source.constData());
    return {};
}

// Unlike renameNoReplace, this drops whatever is at the target, in one step. It suits the staged
// restore, where the newest choice wins, and undoing a half-finished swap.
std::expected<void, QString> renameReplacing(const QString &from, const QString &to)
{
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        return std::unexpected(errnoText(errno));
    return {};
}

// Gives two spellings of one path the same text, so entries of m_beingRestored can be compared as
// strings. The clean-up is textual: "a/../b" becomes "b", but symbolic links are not resolved.
QString absolutePath(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// SQLite finds these files by appending the suffix to the database's own name, so they have to be
// moved and renamed together with the main file.
const QStringList kCompanionSuffixes = { QStringLiteral("-wal"), QStringLiteral("-shm") };

// The copy's main file must not be listed while it is being written: a hidden, unique name.
QString partialPath(const QString &folder, const QString &name)
{
    // For example "backup_2024-05-01_09-30-00.store" becomes
    // ".backup_2024-05-01_09-30-00.store.<uuid>.partial". The leading dot keeps it out of
    // listBackups, which does not ask for hidden files, and removePartials relies on both the dot
    // and the ending.
    return folder + QStringLiteral("/.") + name + QLatin1Char('.') + QUuid::createUuid().toString(QUuid::WithoutBraces)
        + QStringLiteral(".partial");
}

// Leftovers of copies cut short by a crash.
void removePartials(const QString &folder)
{
    const QDir dir(folder);
    // Without QDir::Hidden the dot names would not be returned. The pattern also matches a partial
    // that is being written right now, so call this only while no copy can be running.
    const QStringList names = dir.entryList({ QStringLiteral(".*.partial") }, QDir::Files | QDir::Hidden);
    for (const QString &name : names)
        QFile::remove(dir.filePath(name));
}

// Backups use never, so an existing copy stays untouched; staging a restore uses replace, so a
// later choice takes the place of one still waiting.
enum class Overwrite { never, replace };

// Writes the copy under a hidden name first, so that no half-written copy is ever seen under its
// real name, then moves it there.
std::expected<void, QString> copyDatabase(const QString &source, const QString &target, Overwrite overwrite)
{
    // The partial file sits in the target's own folder, which keeps the final rename within one
    // file system, where it is atomic.
    const QFileInfo info(target);
    const QString partial = partialPath(info.absolutePath(), info.fileName());
    if (auto copied = sqliteBackup(source, partial); !copied)
        return copied;
    // Narrowed to the owner before the move, so the file does not appear under its real name with
    // wider permissions.
    QFile::setPermissions(partial, QFile::ReadOwner | QFile::WriteOwner);
    auto moved = overwrite == Overwrite::never ? renameNoReplace(partial, target) : renameReplacing(partial, target);
    if (!moved)
        QFile::remove(partial);
    return moved;
}

} // namespace

QString DatabaseBackupError::message() const
{
    switch (kind) {
    case Kind::createFailed:
        return QStringLiteral("Could not create backup");
    case Kind::restoreFailed:
        return QStringLiteral("Could not restore from backup");
    case Kind::deleteFailed:
        return QStringLiteral("Could not delete backup");
    }
    return {};
}

DatabaseBackupService::DatabaseBackupService()
    : DatabaseBackupService(Options {})
{ }

// Null options fall back to the shared objects; the service does not own either pointer, so both
// must outlive it. m_storeUrl starts at the data folder and stays a provisional answer until
// resolveStoreUrl runs.
DatabaseBackupService::DatabaseBackupService(const Options &options)
    : m_defaults(options.defaults ? options.defaults : &UserDefaults::standard())
    , m_instanceLock(options.instanceLock ? options.instanceLock : &InstanceLock::shared())
    , m_now(options.now)
    , m_storeUrl(AppPaths::dataPath(storeFileName()))
{ }

DatabaseBackupService &DatabaseBackupService::shared()
{
    return SharedInstance<DatabaseBackupService>::get();
}

QString DatabaseBackupService::storeFileName()
{
    return ModelContext::storeFileName();
}

QString DatabaseBackupService::lastKnownProjectCountKey()
{
    return QStringLiteral("lastKnownProjectCount");
}

QString DatabaseBackupService::lastBackupDateKey()
{
    return QStringLiteral("lastBackupDate");
}

QString DatabaseBackupService::backupsFolderName()
{
    return QStringLiteral("DatabaseBackups");
}

// listBackups parses file names with this same format, so after a change older copies would be
// dated by their file times instead. Its resolution is one second, which is why two copies within
// the same second collide.
QString DatabaseBackupService::backupFileNameFormat()
{
    return QStringLiteral("yyyy-MM-dd_HH-mm-ss");
}

QString DatabaseBackupService::storeUrl() const
{
    return m_storeUrl;
}

QDateTime DatabaseBackupService::now() const
{
    return m_now ? m_now() : QDateTime::currentDateTime();
}

// ---- Where the store lives ----------------------------------------------------------------------

QString DatabaseBackupService::resolveStoreUrl()
{
    const QString support = AppPaths::userDataLocation();
    const QString folder = AppPaths::dataFolder();
    const QString newLocation = joinPath(folder, storeFileName());
    const QString oldLocation = joinPath(support, storeFileName());

    // Common ending for a settled location: records it, swaps in a staged restore if the data
    // folder is free, then clears leftovers.
    const auto settle = [this](const QString &location) {
        m_storeUrl = location;
        if (QFileInfo::exists(stagedRestorePath(location))) {
            // The wait applies only when a restore is staged, so an ordinary start is not delayed.
            // If the lock is still held afterwards, the staged file stays where it is.
            if (!m_instanceLock->isHeldElsewhere(kRestartWaitMs))
                applyStagedRestore(location);
            else
                logLine(QStringLiteral("The restored database was not put in place: another instance of the "
                                       "application is running. It will be at the next start."),
                    ActivityType::warning);
        }
        // Another instance could be writing a partial at this moment, so the clean-up needs the
        // lock to be free. Two folders are swept because staged restores are written beside the
        // store and backups in their own folder.
        if (!m_instanceLock->isHeldElsewhere()) {
            removePartials(QFileInfo(location).absolutePath());
            removePartials(joinPath(QFileInfo(location).absolutePath(), backupsFolderName()));
        }
        return location;
    };

    // A store in the data folder wins even if an older one still exists. With neither present, the
    // data folder is where the new store belongs.
    if (pathExists(newLocation) || !pathExists(oldLocation))
        return settle(newLocation);

    // Another process may have the older store open: use it where it is and copy nothing.
    if (isAnotherInstanceRunning()) {
        // Backups and restores of this run follow the store to the older folder, and a restore
        // staged there goes on waiting.
        m_storeUrl = oldLocation;
        return oldLocation;
    }

    // A restore staged while the store still lived at the older place goes in before the move.
    applyStagedRestore(oldLocation);

    // The store is copied, not moved, so the older files remain usable if a step fails. The empty
    // suffix stands for the main file; companions that do not exist are skipped.
    for (const QString &suffix : QStringList { QString() } + kCompanionSuffixes) {
        if (!pathExists(oldLocation + suffix))
            continue;
        if (!QFile::copy(oldLocation + suffix, newLocation + suffix)) {
            // The set must arrive whole. A main file left here without its -wal could lack recent
            // commits, and the next launch would pick it because newLocation exists. QFile::copy
            // does not overwrite, so a target already present also ends up here.
            for (const QString &partSuffix : QStringList { QString() } + kCompanionSuffixes)
                QFile::remove(newLocation + partSuffix);
            m_storeUrl = oldLocation;
            return oldLocation;
        }
    }

    const QString newBackups = joinPath(folder, backupsFolderName());
    const QString oldBackups = joinPath(support, backupsFolderName());
    // Moved as a whole, and only when the data folder has none yet, so two sets of copies are not
    // mixed.
    if (!pathExists(newBackups) && QFileInfo(oldBackups).isDir())
        QDir().rename(oldBackups, newBackups);
    return settle(newLocation);
}

bool DatabaseBackupService::isAnotherInstanceRunning()
{
    return m_instanceLock->isHeldElsewhere();
}

QString DatabaseBackupService::stagedRestorePath(const QString &storePath)
{
    return storePath + QStringLiteral(".restore");
}

bool DatabaseBackupService::hasStagedRestore() const
{
    return QFileInfo::exists(stagedRestorePath(m_storeUrl));
}

// Works in two steps: the live files are renamed aside, then the staged file takes the store's
// name. No process may have the store open meanwhile, so callers check the instance lock first.
void DatabaseBackupService::applyStagedRestore(const QString &storePath)
{
    const QString staged = stagedRestorePath(storePath);
    if (!QFileInfo::exists(staged))
        return;

    // The replaced store keeps its companions under the same new name, so it opens as it was.
    const QString stamp = now().toString(backupFileNameFormat());
    // For example "default.store.replaced_2024-05-01_09-30-00"; if that is taken, the loop tries
    // the same name with "_2", then "_3".
    QString aside = storePath + QStringLiteral(".replaced_") + stamp;
    for (int n = 2; QFileInfo::exists(aside); ++n)
        aside = storePath + QStringLiteral(".replaced_") + stamp + QLatin1Char('_') + QString::number(n);

    // Suffixes already moved aside. If the main file moved but the -wal failed, this holds just
    // the empty suffix, and undo renames only the main file back.
    QStringList moved;
    const auto undo = [&] {
        for (const QString &suffix : std::as_const(moved))
            (void)renameReplacing(aside + suffix, storePath + suffix);
    };
    for (const QString &suffix : QStringList { QString() } + kCompanionSuffixes) {
        if (!QFileInfo::exists(storePath + suffix))
            continue;
        if (auto result = renameNoReplace(storePath + suffix, aside + suffix); !result) {
            undo();
            logLine(QStringLiteral("Failed to restore backup: ") + result.error(), ActivityType::error);
            return;
        }
        moved.append(suffix);
    }
    // The old -wal and -shm must be gone by now, since SQLite could otherwise apply the old
    // store's log to the restored database. On failure the staged file remains and is tried again
    // at the next start.
    if (auto result = renameNoReplace(staged, storePath); !result) {
        undo();
        logLine(QStringLiteral("Failed to restore backup: ") + result.error(), ActivityType::error);
        return;
    }
    logLine(
        QStringLiteral("Restored database put in place; the replaced store was kept as ") + QFileInfo(aside).fileName(),
        ActivityType::success);
}

// ---- Copies -------------------------------------------------------------------------------------

QString DatabaseBackupService::backupsDirectory() const
{
    const QString folder = joinPath(QFileInfo(m_storeUrl).absolutePath(), backupsFolderName());
    // Anything with this name counts as present, even a plain file; listBackups then returns an
    // empty list.
    if (!QFileInfo::exists(folder))
        AppPaths::ensurePrivateFolder(folder);
    return folder;
}

QCoro::Task<std::expected<QString, DatabaseBackupError>> DatabaseBackupService::createBackup()
{
    const QString folder = backupsDirectory();
    const QString source = m_storeUrl;
    if (!pathExists(source)) {
        const QString detail = QStringLiteral("No database to backup");
        logLine(detail, ActivityType::warning);
        co_return std::unexpected(DatabaseBackupError { DatabaseBackupError::Kind::createFailed, detail });
    }

    const QDateTime time = now();
    const QString name = QStringLiteral("backup_") + time.toString(backupFileNameFormat()) + QStringLiteral(".store");
    std::expected<void, QString> copied;
    // An early check that spares a full database copy when the name is taken, with the same error
    // text. A name taken during the copy is still caught by the no-replace rename.
    if (QFileInfo::exists(joinPath(folder, name))) {
        copied = std::unexpected(errnoText(EEXIST));
    } else {
        // The lambda owns its strings and does not capture this, so the worker thread touches no
        // members.
        QFuture<std::expected<void, QString>> work = QtConcurrent::run(
            [source, target = joinPath(folder, name)] { return copyDatabase(source, target, Overwrite::never); });
        copied = co_await work;
    }
    if (!copied) {
        logLine(QStringLiteral("Failed to create backup: ") + copied.error(), ActivityType::error);
        co_return std::unexpected(DatabaseBackupError { DatabaseBackupError::Kind::createFailed, copied.error() });
    }

    // Reached only after a successful copy, so a failed backup neither changes the recorded date
    // nor costs an older copy. The date is the same clock reading that named the file.
    m_defaults->setDate(lastBackupDateKey(), time);
    pruneOldBackups();
    logLine(QStringLiteral("Database backup created: ") + name, ActivityType::success);
    co_return joinPath(folder, name);
}

QList<BackupInfo> DatabaseBackupService::listBackups() const
{
    const QDir dir(backupsDirectory());
    if (!dir.exists() || !dir.isReadable())
        return {};
    QList<BackupInfo> backups;
    const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::NoSort);
    for (const QFileInfo &entry : entries) {
        const QString name = entry.fileName();
        // The prefix is not required: any visible file ending in ".store" is listed, counts
        // towards the limit and can be pruned.
        if (entry.suffix() != QLatin1String("store") || name.contains(QLatin1String("-wal"))
            || name.contains(QLatin1String("-shm")))
            continue;
        QDateTime date;
        if (name.startsWith(QLatin1String("backup_"))) {
            QString stamp = name;
            // "backup_2024-05-01_09-30-00.store" leaves "2024-05-01_09-30-00". A name that does
            // not parse gives an invalid date and falls through to the file's own times.
            stamp.remove(QStringLiteral("backup_")).remove(QStringLiteral(".store"));
            date = QDateTime::fromString(stamp, backupFileNameFormat());
        }
        // The creation date; where the file system keeps none, the last change stands in for it.
        if (!date.isValid())
            date = entry.birthTime();
        if (!date.isValid())
            date = entry.lastModified();
        if (!date.isValid())
            continue;
        // The id is new on each call, so the same file has another id in the next listing; use the
        // path to recognise a copy.
        backups.append({ QUuid::createUuid(), entry.absoluteFilePath(), date, entry.size(), name });
    }
    std::stable_sort(
        backups.begin(), backups.end(), [](const BackupInfo &a, const BackupInfo &b) { return a.date > b.date; });
    return backups;
}

void DatabaseBackupService::pruneOldBackups()
{
    const QList<BackupInfo> backups = listBackups();
    if (backups.size() <= maxBackupsToKeep)
        return;
    int pruned = 0;
    // The list is newest first, so with 12 copies indexes 10 and 11 go. A skipped copy is not made
    // up for by deleting a newer one; it stays as an extra until a later pruning.
    for (qsizetype i = maxBackupsToKeep; i < backups.size(); ++i) {
        if (m_beingRestored.contains(absolutePath(backups.at(i).url)))
            continue;
        (void)deleteBackup(backups.at(i));
        ++pruned;
    }
    if (pruned > 0)
        logLine(QStringLiteral("Pruned %1 old backup(s)").arg(pruned), ActivityType::info);
}

// The backup is taken by value because the coroutine uses it after suspending, when a caller's
// reference might no longer be valid.
QCoro::Task<std::expected<void, DatabaseBackupError>> DatabaseBackupService::restoreBackup(BackupInfo backup)
{
    // Until the chosen copy is staged, no pruning deletes it: neither the one after the safety copy
    // nor that of another copy finishing meanwhile.
    const QString chosen = absolutePath(backup.url);
    // With ten copies and the oldest chosen, the safety copy makes eleven and puts the chosen one
    // at index 10, where pruning would delete it before it was read.
    m_beingRestored.append(chosen);
    // Runs on failure as well as success. It removes a single entry, so a second restore of the
    // same copy keeps its own protection.
    const auto release = qScopeGuard([this, chosen] { m_beingRestored.removeOne(chosen); });

    // The safety copy may fail (no live store yet); the restore goes on without it.
    (void)co_await createBackup();

    const QString source = backup.url;
    const QString staged = stagedRestorePath(m_storeUrl);
    QFuture<std::expected<void, QString>> work
        = QtConcurrent::run([source, staged] { return copyDatabase(source, staged, Overwrite::replace); });
    // The live store stays in use until the restart. Changes made after the safety copy end up
    // only in the files that applyStagedRestore renames aside.
    const std::expected<void, QString> result = co_await work;
    if (!result) {
        // Nothing of the live store was touched, so there is nothing to put back.
        logLine(QStringLiteral("Failed to restore backup: ") + result.error(), ActivityType::error);
        co_return std::unexpected(DatabaseBackupError { DatabaseBackupError::Kind::restoreFailed, result.error() });
    }
    logLine(QStringLiteral("Database restored from backup: ") + backup.fileName, ActivityType::success);
    co_return std::expected<void, DatabaseBackupError> {};
}

std::expected<void, DatabaseBackupError> DatabaseBackupService::deleteBackup(const BackupInfo &backup)
{
    QFile file(backup.url);
    // The main file goes first: if it cannot be removed, the companions are left alone and the
    // copy stays complete.
    if (!file.remove()) {
        const QString detail = file.errorString();
        logLine(QStringLiteral("Failed to delete backup: ") + detail, ActivityType::error);
        return std::unexpected(DatabaseBackupError { DatabaseBackupError::Kind::deleteFailed, detail });
    }
    const QFileInfo info(backup.url);
    // completeBaseName drops only the last suffix, so "backup_X.store" gives "backup_X" and then
    // "backup_X.store-wal". The companions often do not exist, so the results of these removals
    // are ignored.
    const QString base = joinPath(info.absolutePath(), info.completeBaseName());
    QFile::remove(base + QStringLiteral(".store-wal"));
    QFile::remove(base + QStringLiteral(".store-shm"));
    logLine(QStringLiteral("Deleted backup: ") + backup.fileName, ActivityType::info);
    return {};
}

// ---- Remembered values --------------------------------------------------------------------------

std::optional<qint64> DatabaseBackupService::lastKnownProjectCount() const
{
    if (!m_defaults->contains(lastKnownProjectCountKey()))
        return std::nullopt;
    return m_defaults->integerValue(lastKnownProjectCountKey());
}

// The count is kept in the settings rather than in the database, so swapping in a restored store
// does not change it.
void DatabaseBackupService::setLastKnownProjectCount(qint64 count)
{
    m_defaults->setInteger(lastKnownProjectCountKey(), count);
}

} // namespace tessary
