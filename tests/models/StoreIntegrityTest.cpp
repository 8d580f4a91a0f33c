#include "StoreFixture.h"

#include "models/Project.h"
#include "models/ProjectEnvironment.h"
#include "models/ProjectGroup.h"
#include "models/Stack.h"
#include "models/StoreMigration.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>

#include <functional>
#include <future>
#include <thread>

#include <gtest/gtest.h>

using namespace tessary;
using tessary::test::StoreFixture;

namespace {

struct StoreIntegrityTest : StoreFixture
{
    // What the file (or, in memory, the connection outside any peek) holds: one text per row.
    QStringList stored(const QString &sql)
    {
        QStringList rows;
        QSqlQuery query(context->database());
        EXPECT_TRUE(query.exec(sql)) << qPrintable(sql);
        while (query.next())
            rows.append(query.value(0).toString());
        return rows;
    }

    ProjectGroup *newGroup(const QString &name)
    {
        return new ProjectGroup(QUuid::createUuid(), name, 0, QDateTime::fromMSecsSinceEpoch(0, Qt::UTC));
    }
};

} // namespace

// A record taken out again and put back (an undone removal) is the caller's record: it is saved, and
// the deletion it came back from does not destroy it later.
TEST_P(StoreIntegrityTest, ARecordInsertedAgainAfterItsRemovalIsKept)
{
    QPointer<ProjectGroup> dropped = newGroup(QStringLiteral("Never saved"));
    context->insert(dropped.data());
    context->remove(dropped.data());
    context->insert(dropped.data());
    EXPECT_FALSE(dropped->isDeleted());
    EXPECT_EQ(dropped->modelContext(), context.get());

    QPointer<ProjectGroup> deleted = newGroup(QStringLiteral("Saved"));
    context->insert(deleted.data());
    save();
    context->remove(deleted.data());
    save();
    context->insert(deleted.data());
    save();
    // Put back before the deletion was saved.
    context->remove(deleted.data());
    deleted->setName(QStringLiteral("Saved again"));
    context->insert(deleted.data());
    EXPECT_FALSE(deleted->isDeleted());
    save();

    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(dropped.isNull()) << "an inserted record was destroyed";
    ASSERT_FALSE(deleted.isNull()) << "an inserted record was destroyed";
    EXPECT_EQ(context->find<ProjectGroup>(dropped->id()), dropped.data());
    EXPECT_EQ(stored(QStringLiteral("SELECT name FROM project_groups ORDER BY name")),
        QStringList({ "Never saved", "Saved again" }));
    reopen();
    EXPECT_EQ(fetchAll<ProjectGroup>().size(), 2);
}

// While changes are pending a fetch writes them inside a savepoint and rolls it back: the file is left
// exactly as it was, no transaction stays open, and the next save writes everything once.
TEST_P(StoreIntegrityTest, AFetchWithPendingChangesLeavesTheFileAsItWas)
{
    auto *kept = new Project(QStringLiteral("Kept"), QString(), ProjectType::laravel);
    auto *doomed = new Project(QStringLiteral("Doomed"), QString(), ProjectType::laravel);
    auto *environment = new ProjectEnvironment(QStringLiteral("local"), QStringLiteral("Local"), 0);
    environment->setProject(doomed);
    context->insert(kept);
    context->insert(environment);
    save();

    kept->setName(QStringLiteral("Renamed"));
    context->remove(doomed);
    context->insert(new Project(QStringLiteral("Added"), QString(), ProjectType::laravel));
    ASSERT_EQ(fetchAll<Project>({ {}, { { QStringLiteral("name") } }, {} }).size(), 2);
    EXPECT_EQ(context->fetchCount<ProjectEnvironment>().value_or(-1), 0);
    EXPECT_EQ(environment->project(), nullptr) << "its project is marked for deletion";

    // The connection itself sees the file, outside any peek; a second connection sees the same.
    const QStringList before { "Doomed", "Kept" };
    EXPECT_EQ(stored(QStringLiteral("SELECT name FROM projects ORDER BY name")), before);
    EXPECT_EQ(stored(QStringLiteral("SELECT name FROM project_environments")), QStringList({ "local" }));
    if (onDisk()) {
        auto other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("integrity-reader"));
        other.setDatabaseName(context->filePath());
        ASSERT_TRUE(other.open());
        QSqlQuery query(other);
        ASSERT_TRUE(query.exec(QStringLiteral("SELECT name FROM projects ORDER BY name")));
        QStringList names;
        while (query.next())
            names.append(query.value(0).toString());
        EXPECT_EQ(names, before);
        query = QSqlQuery();
        other.close();
        other = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("integrity-reader"));
    }
    rawSql(QStringLiteral("BEGIN IMMEDIATE")); // fails while a transaction is still open
    rawSql(QStringLiteral("ROLLBACK"));

    save();
    EXPECT_EQ(stored(QStringLiteral("SELECT name FROM projects ORDER BY name")), QStringList({ "Added", "Renamed" }));
    EXPECT_TRUE(stored(QStringLiteral("SELECT name FROM project_environments")).isEmpty());
}

// A fetch whose pending changes cannot be written fails, and still leaves the file and the
// connection as they were; once the cause is gone everything pending is saved.
TEST_P(StoreIntegrityTest, AFailedFetchWithPendingChangesLeavesNothingBehind)
{
    auto *first = new Project(QStringLiteral("First"), QString(), ProjectType::laravel);
    context->insert(first);
    save();
    auto *clash = new Project(QStringLiteral("Clash"), QString(), ProjectType::laravel);
    rawSql(QStringLiteral("INSERT INTO projects (id, name, type) VALUES ('%1', 'outside', 'Laravel')")
               .arg(uuidText(clash->id())));
    first->setName(QStringLiteral("Renamed"));
    context->insert(clash);

    EXPECT_FALSE(context->fetch<Project>().has_value());
    EXPECT_EQ(stored(QStringLiteral("SELECT name FROM projects ORDER BY name")), QStringList({ "First", "outside" }));
    rawSql(QStringLiteral("BEGIN IMMEDIATE"));
    rawSql(QStringLiteral("ROLLBACK"));

    context->remove(clash);
    save();
    EXPECT_EQ(stored(QStringLiteral("SELECT name FROM projects ORDER BY name")), QStringList({ "Renamed", "outside" }));
}

// The delete rules act on what the save wrote: an environment moved away from a project before that
// project's deletion stays, in memory and in the file; a project moved to another group keeps it.
TEST_P(StoreIntegrityTest, RecordsMovedAwayBeforeADeletionStay)
{
    auto *oldProject = new Project(QStringLiteral("Old"), QString(), ProjectType::laravel);
    auto *newProject = new Project(QStringLiteral("New"), QString(), ProjectType::laravel);
    auto *moved = new ProjectEnvironment(QStringLiteral("staging"), QStringLiteral("Staging"), 0);
    moved->setProject(oldProject);
    auto *oldGroup = newGroup(QStringLiteral("Old group"));
    auto *newGroupRecord = newGroup(QStringLiteral("New group"));
    oldProject->setGroup(oldGroup);
    newProject->setGroup(oldGroup);
    context->insert(moved);
    context->insert(newProject);
    context->insert(newGroupRecord);
    save();

    moved->setProject(newProject);
    newProject->setGroup(newGroupRecord);
    context->remove(oldProject);
    context->remove(oldGroup);
    save();

    EXPECT_FALSE(moved->isDeleted());
    EXPECT_EQ(moved->project(), newProject);
    EXPECT_EQ(newProject->group(), newGroupRecord);
    reopen();
    const auto environments = fetchAll<ProjectEnvironment>();
    ASSERT_EQ(environments.size(), 1);
    ASSERT_NE(environments.at(0)->project(), nullptr);
    EXPECT_EQ(environments.at(0)->project()->name(), QStringLiteral("New"));
    ASSERT_NE(environments.at(0)->project()->group(), nullptr);
    EXPECT_EQ(environments.at(0)->project()->group()->name(), QStringLiteral("New group"));
}

// Deleting a stack leaves its projects without a stack, loaded or not, with one change signal each.
TEST_P(StoreIntegrityTest, DeletingAStackLeavesItsProjectsWithoutAStack)
{
    Stack::Definition definition;
    definition.name = QStringLiteral("Laravel");
    auto *stack = new Stack(definition);
    auto *loaded = new Project(QStringLiteral("Loaded"), QString(), ProjectType::laravel, nullptr, stack);
    auto *later = new Project(QStringLiteral("Later"), QString(), ProjectType::laravel, nullptr, stack);
    const QUuid laterId = later->id();
    context->insert(loaded);
    context->insert(later);
    save();
    reopen();
    loaded = fetchAll<Project>({ Predicate::equal(QStringLiteral("name"), QStringLiteral("Loaded")), {}, {} }).value(0);
    ASSERT_NE(loaded, nullptr);
    ASSERT_NE(loaded->stack(), nullptr);
    QSignalSpy changes(loaded, &Record::changed);

    context->remove(loaded->stack());
    save();
    EXPECT_EQ(loaded->stack(), nullptr);
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes.at(0).at(0).toString(), QStringLiteral("stack"));
    EXPECT_EQ(context->find<Project>(laterId)->stack(), nullptr);
    EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM projects WHERE stack IS NOT NULL")), QStringList({ "0" }));
    EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM stacks")), QStringList({ "0" }));
}

// A fetch while a group's deletion is pending reads the group's projects as they would be after the
// save, without a group. When the deletion is taken back, those projects have their group again, as
// the file does.
TEST_P(StoreIntegrityTest, TakingBackADeletionRestoresWhatAFetchReadAsNullified)
{
    auto *group = newGroup(QStringLiteral("G"));
    auto *member = new Project(QStringLiteral("Member"), QString(), ProjectType::laravel, group);
    auto *cleared = new Project(QStringLiteral("Cleared"), QString(), ProjectType::laravel, group);
    const QUuid memberId = member->id();
    const QUuid clearedId = cleared->id();
    const QUuid groupId = group->id();
    context->insert(member);
    context->insert(cleared);
    save();
    reopen();
    cleared = context->find<Project>(clearedId);
    ASSERT_NE(cleared, nullptr);
    cleared->setGroup(nullptr); // the user's own change stays
    group = context->find<ProjectGroup>(groupId);
    ASSERT_NE(group, nullptr);

    context->remove(group);
    member = context->find<Project>(memberId); // read while the deletion is pending
    ASSERT_NE(member, nullptr);
    EXPECT_EQ(member->group(), nullptr);
    context->insert(group);
    EXPECT_EQ(member->group(), group);
    EXPECT_EQ(cleared->group(), nullptr);
    save();
    reopen();
    EXPECT_NE(context->find<Project>(memberId)->group(), nullptr);
    EXPECT_EQ(context->find<Project>(clearedId)->group(), nullptr);
}

// Observers of a record type hear of the rows a deletion's rules changed, loaded or not: deleting a
// project changes the environment list, deleting a group the project list.
TEST_P(StoreIntegrityTest, DeleteRulesSignalTheTypesTheyChangedEvenWhenNothingIsLoaded)
{
    auto *group = newGroup(QStringLiteral("G"));
    auto *project = new Project(QStringLiteral("Site"), QString(), ProjectType::laravel, group);
    auto *environment = new ProjectEnvironment(QStringLiteral("local"), QStringLiteral("Local"), 0);
    environment->setProject(project);
    auto *lonely = new Project(QStringLiteral("Lonely"), QString(), ProjectType::laravel);
    context->insert(environment);
    context->insert(lonely);
    const QUuid projectId = project->id();
    const QUuid groupId = group->id();
    const QUuid lonelyId = lonely->id();
    save();
    reopen();

    auto entitiesSignalledBy = [this](const std::function<void()> &change) {
        QSignalSpy spy(context.get(), &ModelContext::recordsChanged);
        change();
        save();
        QStringList entities;
        for (const auto &arguments : spy)
            if (!entities.contains(arguments.at(0).toString()))
                entities.append(arguments.at(0).toString());
        entities.sort();
        return entities;
    };
    EXPECT_EQ(entitiesSignalledBy([&] { context->remove(context->find<ProjectGroup>(groupId)); }),
        QStringList({ "Project", "ProjectGroup" }));
    EXPECT_EQ(entitiesSignalledBy([&] { context->remove(context->find<Project>(projectId)); }),
        QStringList({ "Project", "ProjectEnvironment" }));
    // Nothing pointed to this one: no other type is told of a change.
    EXPECT_EQ(
        entitiesSignalledBy([&] { context->remove(context->find<Project>(lonelyId)); }), QStringList({ "Project" }));
}

// A column added to an older store holds, in its existing rows, what those rows read as: a filter on
// it finds the same rows the objects describe (a project of an older store is not a draft, and is
// listed as one that is not).
TEST(StoreUpgradeTest, AddedColumnsHoldWhatTheirExistingRowsReadAs)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    {
        auto db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("older"));
        db.setDatabaseName(folder.filePath(ModelContext::storeFileName()));
        ASSERT_TRUE(db.open());
        QSqlQuery query(db);
        ASSERT_TRUE(query.exec(QStringLiteral("CREATE TABLE schema_version (version INTEGER NOT NULL)")));
        ASSERT_TRUE(query.exec(QStringLiteral("INSERT INTO schema_version VALUES (1)")));
        ASSERT_TRUE(
            query.exec(QStringLiteral("CREATE TABLE projects (id TEXT PRIMARY KEY NOT NULL, name TEXT, type TEXT)")));
        // The other tables of that layout, with their identity alone.
        for (const char *table : { "project_groups", "project_environments", "stacks" })
            ASSERT_TRUE(
                query.exec(QStringLiteral("CREATE TABLE %1 (id TEXT PRIMARY KEY NOT NULL)").arg(QLatin1String(table))));
        ASSERT_TRUE(query.exec(
            QStringLiteral("INSERT INTO projects VALUES ('6F9619FF-8B86-D011-B42D-00C04FC964FF', 'Old', 'Laravel')")));
        query = QSqlQuery();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("older"));

    auto context = ModelContext::open(folder.path());
    ASSERT_TRUE(context.has_value()) << qPrintable(context.error().message());
    auto listed = (*context)->fetch<Project>({ Project::nonDraftPredicate(), {}, {} });
    ASSERT_TRUE(listed.has_value());
    ASSERT_EQ(listed->size(), 1) << "the older project is not a draft and must be listed";
    EXPECT_FALSE(listed->at(0)->isDraft());
    EXPECT_EQ((*context)->fetchCount<Project>(Predicate::equal(QStringLiteral("notesRTF"), QVariant())).value_or(-1), 0)
        << "an absent optional stays absent";
    EXPECT_EQ((*context)->fetchCount<Project>(Predicate::isNull(QStringLiteral("notesRTF"))).value_or(-1), 1);
    EXPECT_EQ((*context)->fetchCount<Project>(Predicate::isNull(QStringLiteral("group"))).value_or(-1), 1);
}

// Two programs opening one store: the schema version is read inside the opening transaction, so a
// store that a newer program upgraded while this one waited for the file is refused, never used.
TEST(StoreUpgradeTest, AStoreUpgradedWhileThisOneWaitedToOpenIsRefused)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(ModelContext::open(folder.path()).has_value());
    const QString path = folder.filePath(ModelContext::storeFileName());

    std::promise<void> holding;
    std::thread newer([&] {
        {
            auto db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("newer"));
            db.setDatabaseName(path);
            db.open();
            QSqlQuery query(db);
            query.exec(QStringLiteral("BEGIN IMMEDIATE"));
            holding.set_value();
            // Long enough for the other program to have read what it reads before waiting.
            QThread::msleep(300);
            query.exec(QStringLiteral("UPDATE schema_version SET version = %1").arg(currentStoreSchemaVersion() + 1));
            query.exec(QStringLiteral("COMMIT"));
            query = QSqlQuery();
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("newer"));
    });
    holding.get_future().wait();
    auto opened = ModelContext::open(folder.path());
    newer.join();
    ASSERT_FALSE(opened.has_value()) << "a store of a newer version was opened";
    EXPECT_EQ(opened.error().kind, StoreError::Kind::tooNew);
}

INSTANTIATE_TEST_SUITE_P(Store, StoreIntegrityTest, testing::Bool(), tessary::test::storeKindName);
