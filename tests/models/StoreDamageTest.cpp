#include "models/ModelContext.h"
#include "models/Project.h"
#include "models/ProjectGroup.h"
#include "models/StoreMigration.h"
#include "models/StoreModels.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

using namespace tessary;

// A store file damaged or changed from outside is refused and left exactly as it was, so that a copy
// of the store can replace it; what can still be read never passes for the whole store.

namespace {

const QStringList companions { QString(), QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal") };

QString storeIn(const QString &folder)
{
    return QDir(folder).filePath(ModelContext::storeFileName());
}

// Every file of the store, by suffix, with its bytes; an absent companion is absent here too.
QMap<QString, QByteArray> filesOf(const QString &folder)
{
    QMap<QString, QByteArray> files;
    for (const QString &suffix : companions) {
        QFile file(storeIn(folder) + suffix);
        if (file.open(QIODevice::ReadOnly))
            files.insert(suffix, file.readAll());
    }
    return files;
}

// The store's files that `after` has differently: changed, added or gone.
QStringList changedFiles(const QMap<QString, QByteArray> &before, const QMap<QString, QByteArray> &after)
{
    QStringList changed;
    for (const QString &suffix : companions)
        if (before.contains(suffix) != after.contains(suffix) || before.value(suffix) != after.value(suffix))
            changed.append(ModelContext::storeFileName() + suffix);
    return changed;
}

// Opens the store in `folder`, which must be refused, and gives the reason; no file of the store may
// change on the way.
StoreError refusal(const QString &folder)
{
    const auto before = filesOf(folder);
    const auto opened = ModelContext::open(folder);
    EXPECT_FALSE(opened.has_value()) << "the store was opened";
    EXPECT_EQ(changedFiles(before, filesOf(folder)), QStringList());
    return opened ? StoreError {} : opened.error();
}

// Runs `body` on a plain connection of its own, as another tool would open the file.
void withConnection(const QString &path, const std::function<void(QSqlQuery &)> &body)
{
    const QString name = QStringLiteral("damage-test");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        QSqlQuery query(db);
        body(query);
        query = QSqlQuery();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

void exec(QSqlQuery &query, const QString &sql)
{
    ASSERT_TRUE(query.exec(sql)) << qPrintable(sql) << ": " << qPrintable(query.lastError().text());
}

constexpr int projectCount = 2000;

// A store of many projects, closed (everything checkpointed into the main file).
void writeProjects(const QString &folder)
{
    auto context = ModelContext::open(folder);
    ASSERT_TRUE(context.has_value()) << qPrintable(context.error().message());
    for (int i = 0; i < projectCount; ++i) {
        auto *project = new Project(
            QStringLiteral("Project %1").arg(i), QStringLiteral("/srv/project-%1").arg(i), ProjectType::laravel);
        project->setNotes(QString(300, QChar(u'a' + i % 26)));
        (*context)->insert(project);
    }
    ASSERT_TRUE((*context)->save().has_value());
}

int pageSize(const QByteArray &header)
{
    const int size = (quint8(header.at(16)) << 8) | quint8(header.at(17));
    return size == 1 ? 65536 : size;
}

// Overwrites four pages in the middle of the main file, as a failing disk or a stray write would.
void overwriteMiddlePages(const QString &path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const int page = pageSize(file.read(100));
    const qint64 pages = file.size() / page;
    ASSERT_GT(pages, 40) << "the store is too small to damage in the middle";
    ASSERT_TRUE(file.seek(pages * 3 / 5 * page));
    ASSERT_EQ(file.write(QByteArray(4 * page, '\x5a')), 4 * page);
}

} // namespace

// A fetch that reaches a damaged page part-way fails; it never hands back the rows before the damage
// as if they were all.
TEST(StoreDamageTest, AFetchThatMeetsDamageFails)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    writeProjects(folder.path());
    auto context = ModelContext::open(folder.path());
    ASSERT_TRUE(context.has_value()) << qPrintable(context.error().message());
    overwriteMiddlePages(storeIn(folder.path()));

    const auto projects = (*context)->fetch<Project>();
    ASSERT_FALSE(projects.has_value()) << "a damaged store gave " << projects->size() << " of " << projectCount
                                       << " projects and no error";
    EXPECT_EQ(projects.error().kind, StoreError::Kind::queryFailed);
    EXPECT_TRUE(projects.error().message().startsWith(QStringLiteral("The project store could not be read.")))
        << qPrintable(projects.error().message());
}

// Opening checks the file first: a damaged store is refused with a clear error, and it and its
// companions stay byte for byte as they were (no checkpoint, no journal-mode switch, nothing removed).
TEST(StoreDamageTest, ADamagedStoreIsRefusedAndLeftAsItWas)
{
    struct Case
    {
        const char *name;
        std::function<void(const QString &folder)> damage;
    };
    const std::vector<Case> cases {
        { "pages overwritten in the middle, with the write-ahead log of a program that stopped",
            [](const QString &folder) {
                // A live connection's -wal and -shm, copied while it holds them, are what a program that
                // died leaves behind.
                QTemporaryDir live;
                ASSERT_TRUE(live.isValid());
                writeProjects(live.path());
                withConnection(storeIn(live.path()), [&](QSqlQuery &query) {
                    exec(query, QStringLiteral("PRAGMA journal_mode = WAL"));
                    exec(query, QStringLiteral("UPDATE projects SET name = 'Changed' WHERE rowid = 1"));
                    for (const QString &suffix : { QString(), QStringLiteral("-wal"), QStringLiteral("-shm") })
                        ASSERT_TRUE(QFile::copy(storeIn(live.path()) + suffix, storeIn(folder) + suffix))
                            << qPrintable(suffix);
                });
                overwriteMiddlePages(storeIn(folder));
            } },
        { "cut short",
            [](const QString &folder) {
                writeProjects(folder);
                QFile file(storeIn(folder));
                ASSERT_TRUE(file.resize(file.size() / 2));
            } },
        { "not an SQLite file",
            [](const QString &folder) {
                QFile file(storeIn(folder));
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                file.write(QByteArray("these are not the projects you are looking for\n").repeated(200));
            } },
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        test.damage(folder.path());
        ASSERT_TRUE(QFile::exists(storeIn(folder.path())));

        const StoreError error = refusal(folder.path());
        EXPECT_EQ(error.kind, StoreError::Kind::damaged);
        EXPECT_TRUE(error.message().startsWith(QStringLiteral("The project store is damaged")))
            << qPrintable(error.message());
    }
}

// The check changes nothing a sound store needs: one left with the write-ahead log of a program that
// stopped opens with the changes only that log holds, and one another connection holds open (a copy
// being made) opens beside it.
TEST(StoreDamageTest, ASoundStoreOpensWithItsWriteAheadLogAndBesideOtherConnections)
{
    QTemporaryDir live, left;
    ASSERT_TRUE(live.isValid() && left.isValid());
    writeProjects(live.path());
    withConnection(storeIn(live.path()), [&](QSqlQuery &query) {
        exec(query, QStringLiteral("UPDATE projects SET name = 'Only in the log' WHERE rowid = 1"));
        for (const QString &suffix : { QString(), QStringLiteral("-wal"), QStringLiteral("-shm") })
            ASSERT_TRUE(QFile::copy(storeIn(live.path()) + suffix, storeIn(left.path()) + suffix));

        // `live` is still open on this connection.
        auto beside = ModelContext::open(live.path());
        ASSERT_TRUE(beside.has_value()) << qPrintable(beside.error().message());
        EXPECT_EQ((*beside)->fetchCount<Project>().value_or(-1), projectCount);
    });

    auto context = ModelContext::open(left.path());
    ASSERT_TRUE(context.has_value()) << qPrintable(context.error().message());
    EXPECT_EQ((*context)->fetchCount<Project>().value_or(-1), projectCount);
    EXPECT_EQ((*context)
                  ->fetchCount<Project>(Predicate::equal(QStringLiteral("name"), QStringLiteral("Only in the log")))
                  .value_or(-1),
        1);
}

// A store written by a newer version is refused before anything is changed: it keeps its rollback
// journal mode and every byte.
TEST(StoreDamageTest, ANewerStoreKeepsItsJournalModeAndBytes)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(ModelContext::open(folder.path()).has_value());
    withConnection(storeIn(folder.path()), [](QSqlQuery &query) {
        exec(query, QStringLiteral("PRAGMA journal_mode = DELETE"));
        exec(query, QStringLiteral("UPDATE schema_version SET version = %1").arg(currentStoreSchemaVersion() + 1));
        exec(query, QStringLiteral("CREATE TABLE deploy_targets (id TEXT PRIMARY KEY NOT NULL)"));
    });
    ASSERT_EQ(filesOf(folder.path()).keys(), QStringList { QString() });

    EXPECT_EQ(refusal(folder.path()).kind, StoreError::Kind::tooNew);
    withConnection(storeIn(folder.path()), [](QSqlQuery &query) {
        exec(query, QStringLiteral("PRAGMA journal_mode"));
        ASSERT_TRUE(query.next());
        EXPECT_EQ(query.value(0).toString(), QStringLiteral("delete"));
    });
}

// A table lost from an existing store is an error, never a new empty table that hides the loss; the
// file is left as it was. An existing store with every table, even empty, opens.
TEST(StoreDamageTest, AStoreThatLostATableIsRefused)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    {
        auto context = ModelContext::open(folder.path());
        ASSERT_TRUE(context.has_value());
        (*context)->insert(new Project(QStringLiteral("Kept"), QString(), ProjectType::laravel));
        ASSERT_TRUE((*context)->save().has_value());
    }
    ASSERT_TRUE(ModelContext::open(folder.path()).has_value()) << "an existing store with every table opens";
    withConnection(storeIn(folder.path()), [](QSqlQuery &query) {
        exec(query, QStringLiteral("PRAGMA foreign_keys = OFF"));
        exec(query, QStringLiteral("DROP TABLE projects"));
    });

    const StoreError error = refusal(folder.path());
    EXPECT_EQ(error.kind, StoreError::Kind::damaged);
    EXPECT_TRUE(error.message().contains(QStringLiteral("\"projects\""))) << qPrintable(error.message());
}

// A file that holds tables but records no schema version is not a store of this program: it is
// refused instead of being given the store's tables.
TEST(StoreDamageTest, AFileWithoutASchemaVersionIsRefused)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    withConnection(storeIn(folder.path()), [](QSqlQuery &query) {
        exec(query, QStringLiteral("CREATE TABLE notes (body TEXT)"));
        exec(query, QStringLiteral("INSERT INTO notes VALUES ('keep me')"));
    });
    EXPECT_EQ(refusal(folder.path()).kind, StoreError::Kind::damaged);
}

// Every table the program keeps records in is added by a step of the schema history; without that,
// existing stores would be refused for lacking it.
TEST(StoreDamageTest, EveryModelTableIsAddedByASchemaStep)
{
    QStringList added;
    for (const StoreMigration &step : storeMigrations())
        added += step.tables;
    for (const RecordSchema *schema : storeModels())
        EXPECT_TRUE(added.contains(schema->table())) << qPrintable(schema->table());
}
