/*
 * Runs the backup service against real files on disk: choosing where the store lives, copying it
 * while it is open, pruning and listing copies, staging a restore and deleting. The fixture clears
 * both possible places, then builds a service on its own defaults, lock and clock; a test that
 * needs another application start builds a second service and resolves the store again. Copy names
 * come from the settable m_now, so tests move that clock whenever two copies must not collide.
 * Outcomes are checked in the files themselves and in the process-wide activity log. The last test
 * exercises InstanceLock alone.
 */
#include "services/store/DatabaseBackupService.h"
#include "platform/AppPaths.h"
#include "platform/InstanceLock.h"
#include "platform/UserDefaults.h"
#include "services/activity/ActivityService.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

using namespace tessary;

namespace {

// A real SQLite store in WAL mode, held open the way the application holds its store.
class Store
{
public:
    // The random connection name lets several stores and readers exist side by side in Qt's
    // process-wide connection registry. A failed open is reported but does not stop the
    // constructor.
    explicit Store(const QString &path)
        : m_name(QUuid::createUuid().toString())
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(path);
        EXPECT_TRUE(db.open()) << db.lastError().text().toStdString();
        // WAL mode is recorded in the database file and outlives this connection, while the
        // autocheckpoint setting below holds for this connection only.
        exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        // Keep what is written in the write-ahead log, as a running store does.
        exec(QStringLiteral("PRAGMA wal_autocheckpoint=0"));
        exec(QStringLiteral("CREATE TABLE IF NOT EXISTS items (name TEXT)"));
    }
    ~Store() { close(); }

    void close()
    {
        // An empty name marks a closed store, so the destructor does nothing after an explicit
        // close().
        if (m_name.isEmpty())
            return;
        // The handle returned here is a temporary that dies with the statement, so none is left
        // when removeDatabase() runs; Qt requires that. Closing the last connection also makes
        // SQLite fold the log into the main file.
        QSqlDatabase::database(m_name).close();
        QSqlDatabase::removeDatabase(m_name);
        m_name.clear();
    }

    // Looks the connection up by name each time, because a QSqlDatabase kept as a member would
    // still be in use when close() removes the connection. Needs a store that is still open.
    void exec(const QString &sql)
    {
        QSqlQuery query(QSqlDatabase::database(m_name));
        EXPECT_TRUE(query.exec(sql)) << sql.toStdString() << ": " << query.lastError().text().toStdString();
    }
    // The name goes into the SQL text as it is, so pass one without a single quote.
    void insert(const QString &name) { exec(QStringLiteral("INSERT INTO items VALUES ('%1')").arg(name)); }

private:
    QString m_name;
};

// The names stored in the database file at the path, read through a connection of its own.
QStringList itemsIn(const QString &path)
{
    // Stays empty when the file cannot be opened or has no items table, so the caller's comparison
    // reports the problem.
    QStringList names;
    const QString connection = QUuid::createUuid().toString();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(path);
        // A normal open would create an empty database at a missing path; read-only makes that a
        // failure instead.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            QSqlQuery query(QStringLiteral("SELECT name FROM items ORDER BY rowid"), db);
            while (query.next())
                names.append(query.value(0).toString());
        }
        db.close();
    }
    // The block above has ended the lifetimes of the query and the handle, which must be gone
    // before the connection is removed.
    QSqlDatabase::removeDatabase(connection);
    return names;
}

// A file that cannot be opened gives the same empty array as an empty file.
QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Needs the exact status text and the type, at any position in the log. For messages that end in a
// varying detail use loggedCount().
bool logged(const QString &message, ActivityType type)
{
    for (const ActivityEntry &entry : ActivityService::shared().entries())
        if (entry.thread == QLatin1String("File System") && entry.status == message && entry.type == type)
            return true;
    return false;
}

// Matches the start of the status and ignores the type, so it can show that something was logged
// once or not at all.
int loggedCount(const QString &prefix)
{
    int count = 0;
    for (const ActivityEntry &entry : ActivityService::shared().entries())
        if (entry.thread == QLatin1String("File System") && entry.status.startsWith(prefix))
            ++count;
    return count;
}

// The service receives raw pointers to m_defaults and m_lock. It is declared after them and so
// destroyed before them; keep that order.
class DatabaseBackupServiceTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Every test starts without a store at either place.
        QDir(AppPaths::dataFolder()).removeRecursively();
        QDir(support() + QStringLiteral("/DatabaseBackups")).removeRecursively();
        for (const char *suffix : { "", "-wal", "-shm" })
            QFile::remove(support() + QStringLiteral("/default.store") + QLatin1String(suffix));
        // The log is shared by the whole process, so entries of an earlier test could satisfy
        // logged() or raise a count.
        ActivityService::shared().clearEntries();
        m_defaults = std::make_unique<UserDefaults>(m_temp.path() + QStringLiteral("/defaults.json"));
        m_lock = std::make_unique<InstanceLock>(m_temp.path() + QStringLiteral("/instance.lock"));
        m_service = makeService();
        // Comes after the clearing above: with no store at either place, this settles on the newer
        // folder and creates it, which liveStore() and the tests that open a store there rely on.
        m_service->resolveStoreUrl();
    }

    // Takes whatever m_defaults and m_lock hold at this moment, so a test that wants another lock
    // replaces it first. The store is not resolved here; callers do that, as an application start
    // would.
    std::unique_ptr<DatabaseBackupService> makeService()
    {
        DatabaseBackupService::Options options;
        options.defaults = m_defaults.get();
        options.instanceLock = m_lock.get();
        // Reads m_now at each call, so moving the clock also affects services already built.
        options.now = [this] { return m_now; };
        return std::make_unique<DatabaseBackupService>(options);
    }

    // support() is the older place of the store and folder() the newer one.
    static QString support() { return AppPaths::userDataLocation(); }
    static QString folder() { return AppPaths::dataFolder(); }
    QString liveStore() const { return m_service->storeUrl(); }

    std::expected<QString, DatabaseBackupError> backUp() { return test::await(m_service->createBackup()); }

    QTemporaryDir m_temp;
    std::unique_ptr<UserDefaults> m_defaults;
    std::unique_ptr<InstanceLock> m_lock;
    std::unique_ptr<DatabaseBackupService> m_service;
    // A fixed start makes names predictable: the first copy is backup_2025-01-31_09-15-00.store.
    QDateTime m_now = QDateTime(QDate(2025, 1, 31), QTime(9, 15, 0));
};

} // namespace

// ---- Where the store lives --------------------------------------------------------------------------

TEST_F(DatabaseBackupServiceTest, FirstLaunchCopiesTheOlderStoreOnceAndMovesItsCopies)
{
    const QString old = support() + QStringLiteral("/default.store");
    // Plain bytes are enough, since resolving copies these files without opening them as a
    // database. Different contents show that each file lands under its own suffix.
    test::writeFile(old, "main-bytes");
    test::writeFile(old + QStringLiteral("-wal"), "wal-bytes");
    test::writeFile(old + QStringLiteral("-shm"), "shm-bytes");
    test::writeFile(support() + QStringLiteral("/DatabaseBackups/backup_2024-12-01_10-00-00.store"), "copy");

    // SetUp resolved m_service before these files existed, so a new service plays the launch that
    // finds them.
    auto service = makeService();
    const QString resolved = service->resolveStoreUrl();
    EXPECT_EQ(resolved, folder() + QStringLiteral("/default.store"));
    EXPECT_EQ(service->storeUrl(), resolved);
    EXPECT_EQ(bytesOf(resolved), "main-bytes");
    EXPECT_EQ(bytesOf(resolved + QStringLiteral("-wal")), "wal-bytes");
    EXPECT_EQ(bytesOf(resolved + QStringLiteral("-shm")), "shm-bytes");
    EXPECT_TRUE(QFileInfo::exists(folder() + QStringLiteral("/DatabaseBackups/backup_2024-12-01_10-00-00.store")));
    EXPECT_FALSE(QFileInfo::exists(support() + QStringLiteral("/DatabaseBackups")));
    // The older files are copied, not moved.
    EXPECT_EQ(bytesOf(old), "main-bytes");
    EXPECT_EQ(bytesOf(old + QStringLiteral("-wal")), "wal-bytes");

    // The next launch uses the new place and copies nothing.
    test::writeFile(old, "changed-later");
    // Had the files been copied again, the resolved store would now read changed-later.
    EXPECT_EQ(makeService()->resolveStoreUrl(), resolved);
    EXPECT_EQ(bytesOf(resolved), "main-bytes");
}

TEST_F(DatabaseBackupServiceTest, AnotherInstanceKeepsTheStoreAtTheOlderPlace)
{
    const QString old = support() + QStringLiteral("/default.store");
    // A real database is needed here, because createBackup() reads it further down.
    Store store(old);
    store.insert(QStringLiteral("a"));

    // This process plays the other instance; the service under test gets a lock object of its own.
    QLockFile other(m_temp.path() + QStringLiteral("/other.lock"));
    ASSERT_TRUE(other.tryLock());
    // Points the next service at the path locked above. It has to happen before makeService(),
    // which takes the pointer out of m_lock.
    m_lock = std::make_unique<InstanceLock>(m_temp.path() + QStringLiteral("/other.lock"));
    auto service = makeService();
    EXPECT_TRUE(service->isAnotherInstanceRunning());
    EXPECT_EQ(service->resolveStoreUrl(), old);
    EXPECT_FALSE(QFileInfo::exists(folder() + QStringLiteral("/default.store")));
    // Copies follow the store.
    EXPECT_EQ(service->backupsDirectory(), support() + QStringLiteral("/DatabaseBackups"));
    const auto copy = test::await(service->createBackup());
    ASSERT_TRUE(copy.has_value());
    EXPECT_EQ(QFileInfo(*copy).absolutePath(), support() + QStringLiteral("/DatabaseBackups"));
    EXPECT_EQ(itemsIn(*copy), QStringList { QStringLiteral("a") });
}

TEST_F(DatabaseBackupServiceTest, NewPlaceWinsAndAFreshStartCreatesTheFolder)
{
    // SetUp's resolving already made this folder, so it is removed to see it made again. Resolving
    // creates the folder only; the store file appears when something opens it.
    QDir(folder()).removeRecursively();
    auto fresh = makeService();
    EXPECT_EQ(fresh->resolveStoreUrl(), folder() + QStringLiteral("/default.store"));
    EXPECT_TRUE(QFileInfo(folder()).isDir());
    EXPECT_FALSE(QFileInfo::exists(folder() + QStringLiteral("/default.store")));

    // Now both places hold a store. The newer one is used as it is, and the copies at the older
    // place stay there, unlike on a launch that brings the store over.
    test::writeFile(folder() + QStringLiteral("/default.store"), "new");
    test::writeFile(support() + QStringLiteral("/default.store"), "old");
    test::writeFile(support() + QStringLiteral("/DatabaseBackups/backup_2024-12-01_10-00-00.store"), "copy");
    EXPECT_EQ(makeService()->resolveStoreUrl(), folder() + QStringLiteral("/default.store"));
    EXPECT_EQ(bytesOf(folder() + QStringLiteral("/default.store")), "new");
    EXPECT_TRUE(QFileInfo::exists(support() + QStringLiteral("/DatabaseBackups/backup_2024-12-01_10-00-00.store")));
    EXPECT_FALSE(QFileInfo::exists(folder() + QStringLiteral("/DatabaseBackups/backup_2024-12-01_10-00-00.store")));
}

TEST_F(DatabaseBackupServiceTest, AFailedCopyOfTheOlderStoreFallsBackWithoutLeftovers)
{
    const QString old = support() + QStringLiteral("/default.store");
    test::writeFile(old, "main");
    // A companion that cannot be copied (a folder where a file should be).
    QDir().mkpath(old + QStringLiteral("-shm"));
    // All or nothing: the main file could be copied, but it must not remain in the new folder
    // without its companion, because the next start would take it for the store.
    EXPECT_EQ(makeService()->resolveStoreUrl(), old);
    for (const char *suffix : { "", "-wal", "-shm" })
        EXPECT_FALSE(QFileInfo::exists(folder() + QStringLiteral("/default.store") + QLatin1String(suffix))) << suffix;
    // SetUp clears this path with QFile::remove(), which does not delete folders, so it would
    // otherwise reach later tests.
    QDir(old + QStringLiteral("-shm")).removeRecursively();
}

// ---- Copies --------------------------------------------------------------------------------------

TEST_F(DatabaseBackupServiceTest, ACopyIsOneSelfContainedFileOfTheOpenStore)
{
    Store store(liveStore());
    store.insert(QStringLiteral("first"));
    store.insert(QStringLiteral("second"));
    // Guards the test itself: with an empty log, a plain copy of the main file would pass as well.
    ASSERT_TRUE(QFileInfo(liveStore() + QStringLiteral("-wal")).size() > 0); // the rows are still in the log

    const auto copy = backUp();
    ASSERT_TRUE(copy.has_value());
    EXPECT_EQ(*copy, folder() + QStringLiteral("/DatabaseBackups/backup_2025-01-31_09-15-00.store"));
    EXPECT_EQ(itemsIn(*copy), (QStringList { QStringLiteral("first"), QStringLiteral("second") }));
    // The rows came out of the log, yet the copy has no log of its own: they were written into the
    // one file.
    EXPECT_FALSE(QFileInfo::exists(*copy + QStringLiteral("-wal")));
    EXPECT_FALSE(QFileInfo::exists(folder() + QStringLiteral("/DatabaseBackups/backup_2025-01-31_09-15-00.store-wal")));
    // Masks out the group and other read bits; neither may be set on a copy of the user's data.
    EXPECT_EQ(QFileInfo(*copy).permissions() & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
    // The date is taken from the injected clock, so it can be compared exactly.
    EXPECT_EQ(m_defaults->date(DatabaseBackupService::lastBackupDateKey()), m_now);
    EXPECT_TRUE(
        logged(QStringLiteral("Database backup created: backup_2025-01-31_09-15-00.store"), ActivityType::success));

    // The store goes on working while and after it is copied.
    store.insert(QStringLiteral("third"));
    // The live store has three rows, while the copy keeps the two that existed when it was made.
    EXPECT_EQ(itemsIn(liveStore()).size(), 3);
    EXPECT_EQ(itemsIn(*copy).size(), 2);
}

TEST_F(DatabaseBackupServiceTest, ASecondCopyWithinTheSameSecondFails)
{
    Store store(liveStore());
    store.insert(QStringLiteral("first"));
    const auto first = backUp();
    ASSERT_TRUE(first.has_value());
    const QByteArray before = bytesOf(*first);

    // The clock has not moved, so the next copy asks for the same name. The extra row would make
    // an overwrite show up in the bytes compared below.
    store.insert(QStringLiteral("second"));
    const auto second = backUp();
    ASSERT_FALSE(second.has_value());
    // message() carries the general text, while the cause goes to the activity log.
    EXPECT_EQ(second.error().message(), QStringLiteral("Could not create backup"));
    EXPECT_TRUE(logged(QStringLiteral("Failed to create backup: File exists"), ActivityType::error));
    EXPECT_EQ(bytesOf(*first), before);
    EXPECT_EQ(m_service->listBackups().size(), 1);

    // Two copies racing for the same name: exactly one is made, the other is refused.
    m_now = m_now.addSecs(1);
    // Both are started before either is awaited, with the clock standing still, so they want the
    // same name. Which one wins is left open.
    auto a = m_service->createBackup();
    auto b = m_service->createBackup();
    const auto resultA = test::await(std::move(a));
    const auto resultB = test::await(std::move(b));
    EXPECT_NE(resultA.has_value(), resultB.has_value());
    EXPECT_EQ(m_service->listBackups().size(), 2);
    // QDir::Hidden is needed to notice a leftover working file whose name starts with a dot.
    EXPECT_TRUE(QDir(m_service->backupsDirectory())
                    .entryList(QDir::Hidden | QDir::Files)
                    .filter(QStringLiteral(".partial"))
                    .isEmpty());
}

TEST_F(DatabaseBackupServiceTest, NoStoreNoCopy)
{
    // SetUp resolved a path, but no Store has opened it, so there is no file to copy. That is
    // logged as a warning and leaves the last backup date unset.
    const auto copy = backUp();
    ASSERT_FALSE(copy.has_value());
    EXPECT_EQ(copy.error().detail, QStringLiteral("No database to backup"));
    EXPECT_TRUE(logged(QStringLiteral("No database to backup"), ActivityType::warning));
    EXPECT_FALSE(m_defaults->contains(DatabaseBackupService::lastBackupDateKey()));
    EXPECT_TRUE(QFileInfo(m_service->backupsDirectory()).isDir());
}

TEST_F(DatabaseBackupServiceTest, AtMostTenCopiesRemain)
{
    Store store(liveStore());
    store.insert(QStringLiteral("x"));
    // Names are exact to the second, so the clock must move between copies. These run from
    // 09-15-00 to 09-24-00 and leave m_now at 09:25:00.
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(backUp().has_value());
        m_now = m_now.addSecs(60);
    }
    // Ten is still within the limit; pruning starts with the eleventh.
    EXPECT_EQ(m_service->listBackups().size(), 10);
    EXPECT_EQ(loggedCount(QStringLiteral("Pruned")), 0);

    // The oldest copy goes, with the companions an older version wrote beside it.
    const QString oldest = m_service->backupsDirectory() + QStringLiteral("/backup_2025-01-31_09-15-00");
    test::writeFile(oldest + QStringLiteral(".store-wal"), "w");
    test::writeFile(oldest + QStringLiteral(".store-shm"), "s");
    ASSERT_TRUE(backUp().has_value());
    // Newest first: the new copy, 09-25-00, leads, and with 09-15-00 gone the last is 09-16-00.
    const QList<BackupInfo> backups = m_service->listBackups();
    ASSERT_EQ(backups.size(), 10);
    EXPECT_EQ(backups.first().fileName, QStringLiteral("backup_2025-01-31_09-25-00.store"));
    EXPECT_EQ(backups.last().fileName, QStringLiteral("backup_2025-01-31_09-16-00.store"));
    for (const char *suffix : { ".store", ".store-wal", ".store-shm" })
        EXPECT_FALSE(QFileInfo::exists(oldest + QLatin1String(suffix))) << suffix;
    EXPECT_TRUE(logged(QStringLiteral("Pruned 1 old backup(s)"), ActivityType::info));
    EXPECT_TRUE(logged(QStringLiteral("Deleted backup: backup_2025-01-31_09-15-00.store"), ActivityType::info));
    // The pruning is logged before the copy it follows.
    const QList<ActivityEntry> &entries = ActivityService::shared().entries();
    // The log lists its newest entry first, so index 1 was written before index 0.
    EXPECT_EQ(entries.at(0).status, QStringLiteral("Database backup created: backup_2025-01-31_09-25-00.store"));
    EXPECT_EQ(entries.at(1).status, QStringLiteral("Pruned 1 old backup(s)"));
}

TEST_F(DatabaseBackupServiceTest, ListingRules)
{
    const QString dir = m_service->backupsDirectory();
    // Four of these nine names are listed. The log companion, notes-shm.store despite its ending,
    // the text file and the hidden file are left out, and the upper-case ending gets no entry of
    // its own.
    for (const char *name : { "backup_2025-01-31_09-15-00.store", "backup_2025-02-01_08-00-00.store",
             "backup_2025-01-31_09-15-00.store-wal", "notes-shm.store", "notes.txt", ".hidden.store", "manual.store",
             "backup_garbage.store", "backup_2025-01-31_09-15-00.STORE" })
        test::writeFile(dir + QLatin1Char('/') + QLatin1String(name), "12345");
    // Has the right ending but is a folder, so it must be skipped.
    QDir().mkpath(dir + QStringLiteral("/folder.store"));

    const QList<BackupInfo> first = m_service->listBackups();
    QStringList names;
    for (const BackupInfo &backup : first)
        names.append(backup.fileName);
    // The two undated files carry their creation date, which is now: newer than the named ones.
    ASSERT_EQ(names.size(), 4);
    // The two undated files were created moments apart and may come in either order, so only the
    // positions after them are compared.
    EXPECT_EQ(names.mid(2),
        (QStringList {
            QStringLiteral("backup_2025-02-01_08-00-00.store"), QStringLiteral("backup_2025-01-31_09-15-00.store") }));
    EXPECT_TRUE(names.contains(QStringLiteral("manual.store")));
    EXPECT_TRUE(names.contains(QStringLiteral("backup_garbage.store")));
    // The date is read from the name: the file was written just now, yet it counts as January
    // 2025.
    EXPECT_EQ(first.at(3).date, QDateTime(QDate(2025, 1, 31), QTime(9, 15, 0)));
    EXPECT_EQ(first.at(3).fileSize, 5);
    EXPECT_EQ(first.at(3).url, dir + QStringLiteral("/backup_2025-01-31_09-15-00.store"));
    // Undated files go by the real clock, not m_now, so a minute of tolerance is allowed.
    EXPECT_LE(qAbs(first.at(0).date.secsTo(QDateTime::currentDateTime())), 60);

    // Identifiers are new on every listing.
    const QList<BackupInfo> second = m_service->listBackups();
    // An id therefore cannot find the same copy in a later listing; the file name or url can.
    for (const BackupInfo &a : first)
        for (const BackupInfo &b : second)
            EXPECT_NE(a.id, b.id);
}

TEST_F(DatabaseBackupServiceTest, RestoreIsStagedAndSwappedInAtTheNextStart)
{
    auto store = std::make_unique<Store>(liveStore());
    store->insert(QStringLiteral("kept"));
    const auto chosen = backUp();
    ASSERT_TRUE(chosen.has_value());
    // Written after the copy, this row tells the two apart: the copy holds kept, the live store
    // kept and later.
    store->insert(QStringLiteral("later"));

    // Restoring first makes a safety copy named from the clock. Without this step it would want
    // the chosen copy's name and be refused.
    m_now = m_now.addSecs(5);
    const BackupInfo info = m_service->listBackups().first();
    const auto restored = test::await(m_service->restoreBackup(info));
    ASSERT_TRUE(restored.has_value());
    EXPECT_TRUE(logged(
        QStringLiteral("Database restored from backup: backup_2025-01-31_09-15-00.store"), ActivityType::success));
    // A safety copy of the store as it was, and the open store untouched until the next start.
    EXPECT_EQ(itemsIn(m_service->backupsDirectory() + QStringLiteral("/backup_2025-01-31_09-15-05.store")),
        (QStringList { QStringLiteral("kept"), QStringLiteral("later") }));
    EXPECT_EQ(itemsIn(liveStore()).size(), 2);
    EXPECT_TRUE(m_service->hasStagedRestore());

    // The next start: the application has quit and closed the store; companions it left behind
    // belong to the replaced store.
    store->close();
    test::writeFile(liveStore() + QStringLiteral("-wal"), "wal-bytes");
    test::writeFile(liveStore() + QStringLiteral("-shm"), "shm-bytes");
    // The clock goes from 09:15:05 to 09:16:05, which is the time in the name of the store set
    // aside below.
    m_now = m_now.addSecs(60);
    auto next = makeService();
    // The swap happens inside this call, so an application start has to make it before opening the
    // store.
    const QString location = next->resolveStoreUrl();
    EXPECT_EQ(location, folder() + QStringLiteral("/default.store"));
    EXPECT_FALSE(next->hasStagedRestore());
    // SQLite would take a log left here for the restored file's own, so both companions must leave
    // with the old store.
    EXPECT_FALSE(QFileInfo::exists(location + QStringLiteral("-wal")));
    EXPECT_FALSE(QFileInfo::exists(location + QStringLiteral("-shm")));
    EXPECT_EQ(itemsIn(location), QStringList { QStringLiteral("kept") });
    // The replaced store was renamed aside with its companions, not deleted.
    const QString aside = folder() + QStringLiteral("/default.store.replaced_2025-01-31_09-16-05");
    EXPECT_EQ(bytesOf(aside + QStringLiteral("-wal")), "wal-bytes");
    EXPECT_EQ(bytesOf(aside + QStringLiteral("-shm")), "shm-bytes");
    // These bytes are no real SQLite log, so they are removed before the store set aside is opened
    // for reading.
    QFile::remove(aside + QStringLiteral("-wal"));
    QFile::remove(aside + QStringLiteral("-shm"));
    EXPECT_EQ(itemsIn(aside), (QStringList { QStringLiteral("kept"), QStringLiteral("later") }));
}

TEST_F(DatabaseBackupServiceTest, AStagedRestoreWaitsWhileAnotherInstanceRunsAndSaysSo)
{
    auto store = std::make_unique<Store>(liveStore());
    store->insert(QStringLiteral("kept"));
    ASSERT_TRUE(backUp().has_value());
    store->insert(QStringLiteral("later"));
    m_now = m_now.addSecs(5);
    ASSERT_TRUE(test::await(m_service->restoreBackup(m_service->listBackups().last())).has_value());
    store->close();

    // The previous run never lets go of the data folder: the store it has open is not swapped.
    QLockFile other(m_temp.path() + QStringLiteral("/other.lock"));
    // Taken only now, so the restore was staged under the fixture's usual lock and just the next
    // start meets a held one.
    ASSERT_TRUE(other.tryLock());
    m_lock = std::make_unique<InstanceLock>(m_temp.path() + QStringLiteral("/other.lock"));
    auto next = makeService();
    // A held lock does not send the service to the older place here, because the store already
    // lives in the new folder. The staged file is kept for a later start.
    EXPECT_EQ(next->resolveStoreUrl(), liveStore());
    EXPECT_TRUE(next->hasStagedRestore());
    EXPECT_EQ(itemsIn(liveStore()).size(), 2);
    EXPECT_EQ(loggedCount(QStringLiteral("The restored database was not put in place")), 1);
}

TEST_F(DatabaseBackupServiceTest, ARestoreThatCannotBeReadLeavesTheStoreAlone)
{
    Store store(liveStore());
    store.insert(QStringLiteral("live"));
    // The name ends in .store, so it is listed, but the content has no SQLite header and fails
    // once it is read.
    const QString garbage
        = test::writeFile(m_service->backupsDirectory() + QStringLiteral("/manual.store"), QByteArray(4096, 'x'));
    BackupInfo info = m_service->listBackups().first();
    ASSERT_EQ(info.url, garbage);

    const auto restored = test::await(m_service->restoreBackup(info));
    ASSERT_FALSE(restored.has_value());
    EXPECT_EQ(restored.error().message(), QStringLiteral("Could not restore from backup"));
    EXPECT_EQ(loggedCount(QStringLiteral("Failed to restore backup: ")), 1);
    // A staged file left behind would be swapped in at the next start, so a failed restore may
    // leave neither that nor a working file.
    EXPECT_FALSE(m_service->hasStagedRestore());
    EXPECT_EQ(itemsIn(liveStore()), QStringList { QStringLiteral("live") });
    EXPECT_TRUE(QDir(folder()).entryList(QDir::Hidden | QDir::Files).filter(QStringLiteral(".partial")).isEmpty());

    // A copy can disappear between listing and restoring; the call must then return an error.
    info.url = m_service->backupsDirectory() + QStringLiteral("/missing.store");
    EXPECT_FALSE(test::await(m_service->restoreBackup(info)).has_value());
}

TEST_F(DatabaseBackupServiceTest, TheCopyBeingRestoredIsNeverPruned)
{
    Store store(liveStore());
    store.insert(QStringLiteral("oldest"));
    // Each copy is made before its round's row is added, so the first holds oldest alone and the
    // second holds oldest and row0.
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(backUp().has_value());
        store.insert(QStringLiteral("row%1").arg(i));
        m_now = m_now.addSecs(60);
    }
    const BackupInfo oldest = m_service->listBackups().last();
    ASSERT_EQ(oldest.fileName, QStringLiteral("backup_2025-01-31_09-15-00.store"));
    // Ten copies exist, so the safety copy is the eleventh, and ordinary pruning would remove the
    // oldest, the very one being restored.
    ASSERT_TRUE(test::await(m_service->restoreBackup(oldest)).has_value());
    EXPECT_TRUE(QFileInfo::exists(oldest.url));
    // One row, where the live store has eleven by now, shows that the staged file comes from the
    // chosen copy.
    EXPECT_EQ(itemsIn(DatabaseBackupService::stagedRestorePath(liveStore())), QStringList { QStringLiteral("oldest") });
    // The next copy prunes as usual.
    m_now = m_now.addSecs(60);
    // The exemption ends with the restore, so the list is back to ten after this copy.
    ASSERT_TRUE(backUp().has_value());
    EXPECT_EQ(m_service->listBackups().size(), 10);
}

TEST_F(DatabaseBackupServiceTest, APruningWhileARestoreRunsSparesTheCopyBeingRestored)
{
    Store store(liveStore());
    store.insert(QStringLiteral("oldest"));
    ASSERT_TRUE(backUp().has_value());
    const QString first = m_service->listBackups().first().url;
    store.insert(QStringLiteral("newer"));
    // Nine more copies, all with the newer row, make ten in total; only the first holds oldest
    // alone.
    for (int i = 1; i < 10; ++i) {
        m_now = m_now.addSecs(60);
        ASSERT_TRUE(backUp().has_value());
    }
    // An eleventh, older copy (left by an earlier version), which is the one chosen.
    const QString chosenPath = m_service->backupsDirectory() + QStringLiteral("/backup_2025-01-31_09-00-00.store");
    // Dated 09-00-00, this duplicate of the first copy becomes the oldest, so it is the one
    // pruning would pick.
    ASSERT_TRUE(QFile::copy(first, chosenPath));
    const BackupInfo chosen = m_service->listBackups().last();
    ASSERT_EQ(chosen.url, chosenPath);

    // The restore is under way (its safety copy runs off the GUI thread) when another copy finishes
    // and prunes, as the start-up copy or the settings' copy button may.
    m_now = m_now.addSecs(60);
    auto restoring = m_service->restoreBackup(chosen);
    // Called before the restore is awaited. More than ten copies exist, so there is something to
    // prune, but the chosen one must be passed over.
    m_service->pruneOldBackups();
    EXPECT_TRUE(QFileInfo::exists(chosenPath));

    const auto restored = test::await(std::move(restoring));
    ASSERT_TRUE(restored.has_value()) << restored.error().detail.toStdString();
    EXPECT_EQ(itemsIn(DatabaseBackupService::stagedRestorePath(liveStore())), QStringList { QStringLiteral("oldest") });
}

TEST_F(DatabaseBackupServiceTest, DeleteRemovesTheCopyAndItsCompanions)
{
    // No rows are needed: opening the store already creates the file to copy.
    Store store(liveStore());
    const auto copy = backUp();
    ASSERT_TRUE(copy.has_value());
    const QString base = m_service->backupsDirectory() + QStringLiteral("/backup_2025-01-31_09-15-00");
    // The service's own copies have no companions, so one is written by hand to see it removed
    // too.
    test::writeFile(base + QStringLiteral(".store-wal"), "w");
    const BackupInfo info = m_service->listBackups().first();

    EXPECT_TRUE(m_service->deleteBackup(info).has_value());
    EXPECT_FALSE(QFileInfo::exists(*copy));
    EXPECT_FALSE(QFileInfo::exists(base + QStringLiteral(".store-wal")));
    EXPECT_TRUE(logged(QStringLiteral("Deleted backup: backup_2025-01-31_09-15-00.store"), ActivityType::info));
    EXPECT_TRUE(m_service->listBackups().isEmpty());

    // info still describes the copy deleted above. A second deletion is reported as an error
    // rather than passing as already done.
    const auto again = m_service->deleteBackup(info);
    ASSERT_FALSE(again.has_value());
    EXPECT_EQ(again.error().message(), QStringLiteral("Could not delete backup"));
    EXPECT_EQ(loggedCount(QStringLiteral("Failed to delete backup: ")), 1);
}

TEST_F(DatabaseBackupServiceTest, LastKnownProjectCount)
{
    // No value means that no count was ever stored, which must stay different from a stored 0, set
    // next.
    EXPECT_EQ(m_service->lastKnownProjectCount(), std::nullopt);
    m_service->setLastKnownProjectCount(0);
    EXPECT_EQ(m_service->lastKnownProjectCount(), 0);
    m_service->setLastKnownProjectCount(42);
    EXPECT_EQ(m_service->lastKnownProjectCount(), 42);
    // The count is kept in the user defaults under this key; renaming the key would lose counts
    // already saved.
    EXPECT_EQ(m_defaults->integerValue(QStringLiteral("lastKnownProjectCount")), 42);
}

TEST(InstanceLock, HeldByALiveProcessOnlyAndTakenWhenFree)
{
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/instance.lock");
    {
        // QLockFile refuses a second lock on one path even within a process, so no other process
        // is needed here. The block's end releases the path for the next part.
        QLockFile other(path);
        ASSERT_TRUE(other.tryLock());
        InstanceLock lock(path);
        EXPECT_TRUE(lock.isHeldElsewhere());
        EXPECT_FALSE(lock.isHeldHere());
    }
    // A lock left by a process that has ended is free.
    QProcess ended;
    ended.start(QStringLiteral("/bin/sleep"), { QStringLiteral("0.05") });
    ASSERT_TRUE(ended.waitForStarted());
    // Must be read while the process runs, since QProcess reports 0 once it has ended.
    const qint64 endedPid = ended.processId();
    ASSERT_TRUE(ended.waitForFinished());
    QByteArray contents;
    {
        QLockFile written(path);
        ASSERT_TRUE(written.tryLock());
        // Read before unlock(), which deletes the file. Letting QLockFile write it gives the
        // remaining lines their real form.
        contents = bytesOf(path);
        written.unlock();
    }
    // Replaces the first line only. mid() starts at the newline itself, so a file beginning with
    // 4321 and a line break begins with 987 and the same break if the ended process was 987.
    contents = QByteArray::number(endedPid) + contents.mid(contents.indexOf('\n'));
    test::writeFile(path, contents);
    InstanceLock lock(path);
    // No separate call takes the lock: after this question about a free path the object holds it,
    // and asking again must not mistake its own hold for another's.
    EXPECT_FALSE(lock.isHeldElsewhere());
    EXPECT_TRUE(lock.isHeldHere());
    EXPECT_FALSE(lock.isHeldElsewhere());
    // The hold also counts for others: a plain QLockFile on the path is turned away while lock
    // exists.
    QLockFile late(path);
    EXPECT_FALSE(late.tryLock());
}
