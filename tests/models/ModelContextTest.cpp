/*
 * Exercises the SQLite record store from end to end: records are made with new, handed to a
 * ModelContext by insert, written by save, and read back by find or fetch, mostly after the store
 * was opened again. The parameterised tests take the context and helpers such as save, reopen and
 * rawSql from StoreFixture. The StoreFileTest cases open the file themselves and alter it over a
 * second connection while no context is open. Since reopen starts over with new objects, ids are
 * copied beforehand and records are looked up again afterwards.
 */
#include "StoreFixture.h"

#include "models/Project.h"
#include "models/ProjectEnvironment.h"
#include "models/ProjectGroup.h"
#include "models/StoreMigration.h"

#include <QFile>
#include <QPointer>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <gtest/gtest.h>

using namespace tessary;
using tessary::test::StoreFixture;

namespace {

// Builds a fixed UTC time from milliseconds since the epoch, so stored dates can be compared
// exactly and do not depend on the clock or time zone of the machine.
QDateTime at(qint64 msecs)
{
    return QDateTime::fromMSecsSinceEpoch(msecs, Qt::UTC);
}

// Adds a look at the table layout to the shared fixture, so that tests can compare the real
// columns with the expected schema.
struct ModelContextTest : StoreFixture
{
    // The table's columns in order, and those of them that declare a default.
    std::pair<QStringList, QStringList> columnsOf(const QString &table)
    {
        QSqlQuery columns(context->database());
        EXPECT_TRUE(columns.exec(QStringLiteral("PRAGMA table_info(%1)").arg(table)));
        std::pair<QStringList, QStringList> found;
        while (columns.next()) {
            // In a table_info row, value 1 is the column's name and value 4 its default, which is
            // NULL when none is declared.
            found.first.append(columns.value(1).toString());
            if (!columns.value(4).isNull())
                found.second.append(columns.value(1).toString());
        }
        return found;
    }
};

} // namespace

TEST_P(ModelContextTest, ProjectWithEveryFieldSetRoundTrips)
{
    // The group is never inserted by itself. It reaches the context only through the project that
    // refers to it.
    auto *group = new ProjectGroup(QUuid::createUuid(), QStringLiteral("Clients"), 3, at(1'700'000'000'000));
    group->setIcon(QStringLiteral("folder"));
    auto *project = new Project(QStringLiteral("Shop"), QStringLiteral("/srv/shop"), ProjectType::wordpress, group);
    const QUuid projectId = project->id();
    const QUuid stackId = QUuid::createUuid();
    project->setGitRepository(QStringLiteral("git@example.com:shop.git"));
    project->setGitPath(QStringLiteral("/srv/shop/wp-content/themes/shop"));
    project->setContainerImage(QStringLiteral("php:8.3-apache"));
    project->setRuntimeId(QStringLiteral("container"));
    project->setContainerPort(8080);
    project->setHostPort(18080);
    // "B" has an empty path on purpose: the entry must come back with its empty text and not be
    // dropped.
    project->setDevicePaths({ { QStringLiteral("A"), QStringLiteral("/a") }, { QStringLiteral("B"), QString() } });
    project->setNotes(QStringLiteral("déjà vu \"quoted\""));
    project->setNotesRTF(QByteArray("{\\rtf1 x}"));
    // The odd 123 milliseconds would be lost if dates were stored in whole seconds.
    project->setCreatedAt(at(1'600'000'000'123));
    project->setUpdatedAt(at(1'600'000'999'456));
    project->setSortOrder(-7);
    project->setPhpVersion(QStringLiteral("8.3"));
    project->setNodeVersion(QStringLiteral("20.11.1"));
    project->setDatabaseName(QStringLiteral("shop"));
    project->setDatabaseType(DatabaseType::mariadb);
    project->setIsWooCommerce(true);
    project->setWordpressThemeName(QStringLiteral("storefront"));
    project->setWordpressRepoKindRaw(QStringLiteral("plugin"));
    project->setWordpressLinkedFoldersData(QByteArray("[]"));
    project->setPreferredPackageManager(QStringLiteral("pnpm"));
    project->setPreferredBundler(QStringLiteral("vite"));
    project->setPreferredRuntime(QStringLiteral("bun"));
    project->setPreferredEditor(QStringLiteral("Zed"));
    project->setIsDraft(true);
    project->setLastCompletedBuildStep(4);
    project->setBuildStackId(stackId);
    project->setDraftConfigurationData(QByteArray("{\"projectName\":\"Shop\"}"));
    // An empty but non-null byte array. It has to be stored as an empty value and not as NULL, or
    // it would read back as absent.
    project->setDraftWizardStateData(QByteArray(""));
    // Five billion does not fit into 32 bits, so this value shows that the column and its reader
    // use 64.
    project->setBackupStorageQuotaBytes(5'000'000'000LL);
    project->setBackupAutoScheduleTime(QStringLiteral("09:00"));
    project->setBackupRetentionDays(30);
    project->setBackupFrequency(QStringLiteral("weekly"));
    project->setBackupSnapshotBeforeDeploys(true);
    project->setBackupSkipWhenUnchanged(true);
    project->setBackupWeeklyDayOfWeek(2);
    project->setBackupLastAutoRunAt(at(1'650'000'000'000));
    context->insert(project);
    EXPECT_EQ(group->modelContext(), context.get()) << "the group is inserted with the project that refers to it";
    save();
    reopen();

    Project *read = context->find<Project>(projectId);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->name(), QStringLiteral("Shop"));
    EXPECT_EQ(read->type(), ProjectType::wordpress);
    EXPECT_EQ(read->gitRepository(), QStringLiteral("git@example.com:shop.git"));
    EXPECT_EQ(read->path(), QStringLiteral("/srv/shop"));
    EXPECT_EQ(read->gitPath(), QStringLiteral("/srv/shop/wp-content/themes/shop"));
    // Not set above: a new project derives it from its name, here "Shop" to "Shop.test", with the
    // capital letter kept.
    EXPECT_EQ(read->herdUrl(), QStringLiteral("Shop.test"));
    EXPECT_EQ(read->containerImage(), QStringLiteral("php:8.3-apache"));
    EXPECT_EQ(read->runtimeId(), QStringLiteral("container"));
    EXPECT_EQ(read->containerPort(), 8080);
    EXPECT_EQ(read->hostPort(), 18080);
    const QMap<QString, QString> paths { { QStringLiteral("A"), QStringLiteral("/a") },
        { QStringLiteral("B"), QString() } };
    EXPECT_EQ(read->devicePaths(), paths);
    EXPECT_EQ(read->notes(), QStringLiteral("déjà vu \"quoted\""));
    EXPECT_EQ(read->notesRTF(), QByteArray("{\\rtf1 x}"));
    EXPECT_EQ(read->createdAt(), at(1'600'000'000'123));
    EXPECT_EQ(read->updatedAt(), at(1'600'000'999'456));
    ASSERT_NE(read->group(), nullptr);
    EXPECT_EQ(read->group()->name(), QStringLiteral("Clients"));
    EXPECT_EQ(read->group()->icon(), QStringLiteral("folder"));
    EXPECT_EQ(read->group()->color(), std::nullopt);
    EXPECT_EQ(read->group()->sortOrder(), 3);
    EXPECT_EQ(read->group()->createdAt(), at(1'700'000'000'000));
    EXPECT_EQ(read->sortOrder(), -7);
    EXPECT_EQ(read->phpVersion(), QStringLiteral("8.3"));
    EXPECT_EQ(read->nodeVersion(), QStringLiteral("20.11.1"));
    EXPECT_EQ(read->databaseName(), QStringLiteral("shop"));
    EXPECT_EQ(read->databaseType(), DatabaseType::mariadb);
    EXPECT_TRUE(read->isWooCommerce());
    EXPECT_EQ(read->wordpressThemeName(), QStringLiteral("storefront"));
    EXPECT_EQ(read->wordpressRepoKindRaw(), QStringLiteral("plugin"));
    EXPECT_EQ(read->wordpressLinkedFoldersData(), QByteArray("[]"));
    EXPECT_EQ(read->preferredPackageManager(), QStringLiteral("pnpm"));
    EXPECT_EQ(read->preferredBundler(), QStringLiteral("vite"));
    EXPECT_EQ(read->preferredRuntime(), QStringLiteral("bun"));
    EXPECT_EQ(read->preferredEditor(), QStringLiteral("Zed"));
    EXPECT_TRUE(read->isDraft());
    EXPECT_EQ(read->lastCompletedBuildStep(), 4);
    EXPECT_EQ(read->buildStackId(), stackId);
    EXPECT_EQ(read->draftConfigurationData(), QByteArray("{\"projectName\":\"Shop\"}"));
    ASSERT_TRUE(read->draftWizardStateData().has_value()) << "present but empty bytes stay present";
    EXPECT_TRUE(read->draftWizardStateData()->isEmpty());
    EXPECT_EQ(read->backupStorageQuotaBytes(), 5'000'000'000LL);
    EXPECT_EQ(read->backupAutoScheduleTime(), QStringLiteral("09:00"));
    EXPECT_EQ(read->backupRetentionDays(), 30);
    EXPECT_EQ(read->backupFrequency(), QStringLiteral("weekly"));
    EXPECT_TRUE(read->backupSnapshotBeforeDeploys());
    EXPECT_TRUE(read->backupSkipWhenUnchanged());
    EXPECT_EQ(read->backupWeeklyDayOfWeek(), 2);
    EXPECT_EQ(read->backupLastAutoRunAt(), at(1'650'000'000'000));

    // Every stored property but the inverse list of environments is a column, in schema order; exactly
    // seven declare a default.
    const auto [names, withDefaults] = columnsOf(QStringLiteral("projects"));
    // The whole list is compared, order included, so adding, renaming or moving a stored property
    // means changing this list as well. Columns such as "stack" and "secrets" appear although this
    // test gives them no value.
    EXPECT_EQ(names,
        QStringList({ "id", "name", "type", "gitRepository", "path", "gitPath", "herdURL", "containerImage",
            "runtimeId", "containerPort", "hostPort", "devicePaths", "environmentVariables", "secrets", "notes",
            "notesRTF", "createdAt", "updatedAt", "group", "sortOrder", "stack", "phpVersion", "nodeVersion",
            "databaseName", "databaseType", "isWooCommerce", "wordpressThemeName", "wordpressRepoKindRaw",
            "wordpressLinkedFoldersData", "preferredPackageManager", "preferredBundler", "preferredRuntime",
            "preferredEditor", "isDraft", "lastCompletedBuildStep", "buildStackId", "draftConfigurationData",
            "draftWizardStateData", "backupStorageQuotaBytes", "backupAutoScheduleTime", "backupRetentionDays",
            "backupFrequency", "backupSnapshotBeforeDeploys", "backupSkipWhenUnchanged", "backupWeeklyDayOfWeek",
            "backupLastAutoRunAt" }));
    // Declared defaults matter when an older table gains columns: they give existing rows a value,
    // as the test with the older store shows for containerPort.
    EXPECT_EQ(withDefaults,
        QStringList({ "path", "containerPort", "devicePaths", "sortOrder", "isWooCommerce",
            "backupSnapshotBeforeDeploys", "backupSkipWhenUnchanged" }));
}

TEST_P(ModelContextTest, EnvironmentWithEveryFieldSetRoundTrips)
{
    auto *project = new Project(QStringLiteral("Shop"), QStringLiteral("/srv/shop"), ProjectType::laravel);
    auto *environment = new ProjectEnvironment(QStringLiteral("production"), QStringLiteral("Live"), 2);
    const QUuid id = environment->id();
    // This link is the only thing that brings the project into the context, as just the
    // environment is inserted below.
    environment->setProject(project);
    environment->setSshUser(QStringLiteral("deploy"));
    environment->setSshHost(QStringLiteral("shop.example.com"));
    environment->setSshPort(2222);
    environment->setRemotePath(QStringLiteral("/var/www/shop"));
    environment->setSshKeyPath(QStringLiteral("~/.ssh/shop"));
    environment->setSshJumpHost(QStringLiteral("bastion.example.com"));
    environment->setRemoteDbHost(QStringLiteral("db.internal"));
    environment->setRemoteDbName(QStringLiteral("shop_live"));
    environment->setRemoteDbUser(QStringLiteral("shop_rw"));
    environment->setLocalDbHost(QStringLiteral("127.0.0.1"));
    environment->setLocalDbName(QStringLiteral("shop_local"));
    environment->setLocalDbUser(QStringLiteral("root"));
    environment->setLocalUrl(QStringLiteral("https://shop.test"));
    environment->setRemoteUrl(QStringLiteral("https://shop.example.com"));
    environment->setBranch(QStringLiteral("main"));
    environment->setCreateBranchIfMissing(true);
    environment->setGitRemoteUrl(QStringLiteral("git@example.com:shop.git"));
    environment->setLastDeployedAt(at(1'700'000'000'001));
    environment->setLastDeployedSha(QStringLiteral("abc1234"));
    environment->setLastDeployedBy(QStringLiteral("dev"));
    environment->setAutoDeploy(true);
    environment->setExcludeFiles({ QStringLiteral("vendor/"), QStringLiteral(".env") });
    environment->setThemeRepoPath(QStringLiteral("/home/dev/themes/shop"));
    // The command gets a random id, so the expected list cannot be written out by hand later on.
    environment->setSavedCommands({ SavedCommand { QUuid::createUuid(), QStringLiteral("Tail"),
        QStringLiteral("tail -f storage/logs/laravel.log"), std::nullopt } });
    environment->setCreatedAt(at(1'600'000'000'002));
    environment->setUpdatedAt(at(1'600'000'000'003));
    // Copied before reopen, while the record that knows the command's random id is still at hand.
    const QList<SavedCommand> commands = environment->savedCommands();
    context->insert(environment);
    save();
    reopen();

    ProjectEnvironment *read = context->find<ProjectEnvironment>(id);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->name(), QStringLiteral("production"));
    EXPECT_EQ(read->displayName(), QStringLiteral("Live"));
    EXPECT_EQ(read->sortOrder(), 2);
    EXPECT_EQ(read->sshUser(), QStringLiteral("deploy"));
    EXPECT_EQ(read->sshHost(), QStringLiteral("shop.example.com"));
    EXPECT_EQ(read->sshPort(), 2222);
    EXPECT_EQ(read->remotePath(), QStringLiteral("/var/www/shop"));
    EXPECT_EQ(read->sshKeyPath(), QStringLiteral("~/.ssh/shop"));
    EXPECT_EQ(read->sshJumpHost(), QStringLiteral("bastion.example.com"));
    EXPECT_EQ(read->remoteDbHost(), QStringLiteral("db.internal"));
    EXPECT_EQ(read->remoteDbName(), QStringLiteral("shop_live"));
    EXPECT_EQ(read->remoteDbUser(), QStringLiteral("shop_rw"));
    EXPECT_EQ(read->localDbHost(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(read->localDbName(), QStringLiteral("shop_local"));
    EXPECT_EQ(read->localDbUser(), QStringLiteral("root"));
    EXPECT_EQ(read->localUrl(), QStringLiteral("https://shop.test"));
    EXPECT_EQ(read->remoteUrl(), QStringLiteral("https://shop.example.com"));
    EXPECT_EQ(read->branch(), QStringLiteral("main"));
    EXPECT_TRUE(read->createBranchIfMissing());
    EXPECT_EQ(read->gitRemoteUrl(), QStringLiteral("git@example.com:shop.git"));
    EXPECT_EQ(read->lastDeployedAt(), at(1'700'000'000'001));
    EXPECT_EQ(read->lastDeployedSha(), QStringLiteral("abc1234"));
    EXPECT_EQ(read->lastDeployedBy(), QStringLiteral("dev"));
    EXPECT_TRUE(read->autoDeploy());
    EXPECT_EQ(read->excludeFiles(), QStringList({ QStringLiteral("vendor/"), QStringLiteral(".env") }));
    EXPECT_EQ(read->themeRepoPath(), QStringLiteral("/home/dev/themes/shop"));
    EXPECT_EQ(read->savedCommands(), commands);
    EXPECT_EQ(read->createdAt(), at(1'600'000'000'002));
    EXPECT_EQ(read->updatedAt(), at(1'600'000'000'003));
    ASSERT_NE(read->project(), nullptr);
    EXPECT_EQ(read->project()->name(), QStringLiteral("Shop"));
    // The project's list is the inverse of the environment's reference, and it must hold the very
    // object that find returned, not a second copy.
    EXPECT_EQ(read->project()->projectEnvironments(), QList<ProjectEnvironment *> { read });

    // The table's columns are the 32 properties in schema order, and only the two Booleans have defaults.
    const auto [names, withDefaults] = columnsOf(QStringLiteral("project_environments"));
    // The lists of files and commands are kept in the columns excludeFilesData and
    // savedCommandsData. There is no column for any of the three passwords, which belong in the
    // keychain.
    EXPECT_EQ(names,
        QStringList({ "id", "name", "displayName", "sortOrder", "sshUser", "sshHost", "sshPort", "remotePath",
            "sshKeyPath", "sshJumpHost", "remoteDbHost", "remoteDbName", "remoteDbUser", "localDbHost", "localDbName",
            "localDbUser", "localUrl", "remoteUrl", "branch", "createBranchIfMissing", "gitRemoteUrl", "lastDeployedAt",
            "lastDeployedSha", "lastDeployedBy", "autoDeploy", "excludeFilesData", "themeRepoPath", "secretsData",
            "savedCommandsData", "createdAt", "updatedAt", "project" }));
    EXPECT_EQ(withDefaults, QStringList({ "createBranchIfMissing", "autoDeploy" }));
}

TEST_P(ModelContextTest, AbsentOptionalsAndEmptyTextsStayDistinct)
{
    auto *project = new Project(QString(), QString(), ProjectType::staticSite);
    const QUuid id = project->id();
    // Has to be cleared explicitly, because a new project already has a value here.
    project->setHerdUrl(std::nullopt);
    // A present optional that holds a null QString. Qt's SQL layer binds a null string as NULL, so
    // it needs care in storing, or it would come back as nullopt.
    project->setGitRepository(QString());
    context->insert(project);
    save();
    reopen();

    Project *read = context->find<Project>(id);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->name(), QString());
    EXPECT_EQ(read->path(), QString());
    EXPECT_EQ(read->herdUrl(), std::nullopt);
    ASSERT_TRUE(read->gitRepository().has_value());
    EXPECT_TRUE(read->gitRepository()->isEmpty());
    // These fields were never set, so they check the other side: NULL columns read as nullopt or a
    // null pointer, not as zero or an empty value.
    EXPECT_EQ(read->hostPort(), std::nullopt);
    EXPECT_EQ(read->databaseType(), std::nullopt);
    EXPECT_EQ(read->group(), nullptr);
    EXPECT_EQ(read->backupLastAutoRunAt(), std::nullopt);
}

TEST_P(ModelContextTest, OneObjectPerStoredRow)
{
    auto *group = new ProjectGroup(QUuid::createUuid(), QStringLiteral("A"), 0, at(0));
    context->insert(group);
    for (int i = 0; i < 3; ++i)
        context->insert(new Project(QStringLiteral("P%1").arg(i), QString(), ProjectType::laravel, group));
    save();
    const QUuid groupId = group->id();
    reopen();

    const QList<Project *> first = fetchAll<Project>();
    const QList<Project *> second = fetchAll<Project>();
    ASSERT_EQ(first.size(), 3);
    // Compares pointers, not contents: a second fetch must return the same objects, or edits made
    // through one of them would be unseen through the other.
    EXPECT_EQ(first, second);
    EXPECT_EQ(context->find<Project>(first.at(1)->id()), first.at(1));
    // The group is reached by three routes, through two projects and by its id, and each must lead
    // to the same object.
    ProjectGroup *viaProject = first.at(0)->group();
    EXPECT_EQ(viaProject, first.at(2)->group());
    EXPECT_EQ(viaProject, context->find<ProjectGroup>(groupId));
    EXPECT_EQ(viaProject->projects(), first);
}

TEST_P(ModelContextTest, FiltersSortsAndLimitsSeeUnsavedChanges)
{
    // Each pair is a sort order and a draft flag. The names follow the order, so the records are
    // p5, p1 (the draft), p3 and p2.
    const QList<std::pair<qint64, bool>> rows { { 5, false }, { 1, true }, { 3, false }, { 2, false } };
    QList<Project *> made;
    for (const auto &[order, draft] : rows) {
        auto *project
            = new Project(QStringLiteral("p%1").arg(order), QString(), ProjectType::laravel, nullptr, nullptr, draft);
        project->setSortOrder(order);
        context->insert(project);
        made.append(project);
    }
    save();

    // The parts are the filter, the sort keys and the limit; the empty last part means no limit.
    const FetchDescriptor nonDraftsByOrder { Project::nonDraftPredicate(), { { QStringLiteral("sortOrder") } }, {} };
    // Fetches again on each call, so the same query can be compared before and after the unsaved
    // edits.
    auto names = [&] {
        QStringList list;
        for (Project *project : fetchAll<Project>(nonDraftsByOrder))
            list.append(project->name());
        return list;
    };
    // p1 is missing because it is still a draft; the others come in the order 2, 3, 5.
    EXPECT_EQ(names(), QStringList({ "p2", "p3", "p5" }));

    // Unsaved: a new project, a changed sort order, a finished draft and a deletion.
    auto *fresh = new Project(QStringLiteral("new"), QString(), ProjectType::laravel);
    fresh->setSortOrder(4);
    context->insert(fresh);
    made.at(0)->setSortOrder(0); // p5 now first
    made.at(1)->setIsDraft(false);
    context->remove(made.at(2));
    // By sort order: p5 now has 0, p1 counts with 1 since it is no longer a draft, p2 has 2 and
    // "new" has 4. The removed p3 is gone.
    EXPECT_EQ(names(), QStringList({ "p5", "p1", "p2", "new" }));

    // The false asks for descending order, and the 2 is the limit.
    const FetchDescriptor topTwo { Project::nonDraftPredicate(), { { QStringLiteral("sortOrder"), false } }, 2 };
    auto top = fetchAll<Project>(topTwo);
    ASSERT_EQ(top.size(), 2);
    // The unsaved record has the highest order, 4. A limit applied to the saved rows alone would
    // have cut the list before this record was considered.
    EXPECT_EQ(top.at(0), fresh);
    // Counts p5, p1, p2 and "new". A failed count turns into -1 and so cannot pass by accident.
    EXPECT_EQ(context->fetchCount<Project>(Project::nonDraftPredicate()).value_or(-1), 4);

    // Nothing of that was written yet.
    QSqlQuery count(context->database());
    // The table still has the saved state, in which p5, p3 and p2 are the non-drafts. The query
    // runs on the context's own connection, so the edits are not waiting in an open transaction
    // either.
    ASSERT_TRUE(count.exec(QStringLiteral("SELECT COUNT(*) FROM projects WHERE isDraft = 0")) && count.next());
    EXPECT_EQ(count.value(0).toInt(), 3);
}

TEST_P(ModelContextTest, DeletingAProjectDeletesItsEnvironments)
{
    auto *project = new Project(QStringLiteral("Site"), QString(), ProjectType::laravel);
    auto *other = new Project(QStringLiteral("Other"), QString(), ProjectType::laravel);
    // A QPointer becomes null once its object is destroyed, which lets the test tell a record that
    // is marked as deleted from one that no longer exists.
    QList<QPointer<ProjectEnvironment>> environments;
    for (const char *name : { "local", "staging", "production" }) {
        auto *environment = new ProjectEnvironment(QString::fromLatin1(name), QString::fromLatin1(name), 0);
        environment->setProject(project);
        context->insert(environment);
        environments.append(environment);
    }
    // Belongs to the other project and must survive, which shows that the deletion follows the
    // reference and does not clear the whole table.
    auto *kept = new ProjectEnvironment(QStringLiteral("local"), QStringLiteral("Local"), 0);
    kept->setProject(other);
    context->insert(kept);
    EXPECT_EQ(project->modelContext(), context.get());
    save();
    EXPECT_EQ(project->projectEnvironments().size(), 3);

    context->remove(project);
    save();
    for (const auto &environment : environments) {
        ASSERT_FALSE(environment.isNull()); // destroyed later, on the event loop
        EXPECT_TRUE(environment->isDeleted());
        // The object still exists and its id can be read, but the context no longer hands it out.
        EXPECT_EQ(context->find<ProjectEnvironment>(environment->id()), nullptr);
    }
    reopen();
    const auto left = fetchAll<ProjectEnvironment>();
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(left.at(0)->project()->name(), QStringLiteral("Other"));
    EXPECT_EQ(fetchAll<Project>().size(), 1);
}

TEST_P(ModelContextTest, DeletingAGroupLeavesItsProjectsWithoutAGroup)
{
    auto *group = new ProjectGroup(QUuid::createUuid(), QStringLiteral("G"), 0, at(0));
    context->insert(group);
    QList<QUuid> ids;
    for (int i = 0; i < 3; ++i) {
        auto *project = new Project(QStringLiteral("P%1").arg(i), QString(), ProjectType::laravel, group);
        context->insert(project);
        ids.append(project->id());
    }
    save();
    reopen();
    // One member loaded before the deletion, the others not.
    Project *loaded = context->find<Project>(ids.at(0));
    ASSERT_NE(loaded, nullptr);
    // Attached before the deletion, so it catches the signal that the removal of the group causes
    // on this project.
    QSignalSpy changes(loaded, &Record::changed);
    ASSERT_NE(loaded->group(), nullptr);

    context->remove(loaded->group());
    save();
    // The loaded project loses its reference in memory too; otherwise it would keep a pointer to a
    // deleted group.
    EXPECT_EQ(loaded->group(), nullptr);
    // Exactly one signal, so whoever watches the project learns of the lost group once and not
    // again on saving.
    EXPECT_EQ(changes.count(), 1);
    reopen();
    // Read from the file after reopening, which also covers the two projects that were not loaded
    // when the group was deleted.
    const auto projects = fetchAll<Project>();
    ASSERT_EQ(projects.size(), 3);
    for (Project *project : projects)
        EXPECT_EQ(project->group(), nullptr);
    EXPECT_TRUE(fetchAll<ProjectGroup>().isEmpty());
}

TEST_P(ModelContextTest, DroppingAnUnsavedRecordAppliesTheRulesToUnsavedRecords)
{
    auto *project = new Project(QStringLiteral("Draft"), QString(), ProjectType::laravel);
    auto *environment = new ProjectEnvironment(QStringLiteral("local"), QStringLiteral("Local"), 0);
    environment->setProject(project);
    context->insert(environment);
    // Neither record has a row yet, so the deletion rule has to work on the objects in memory; a
    // rule left to the database would find nothing to delete.
    context->remove(project);
    EXPECT_TRUE(environment->isDeleted());
    save();
    EXPECT_TRUE(fetchAll<ProjectEnvironment>().isEmpty());
    // Inserting and removing cancel each other out: the save must not leave a row for either
    // record.
    EXPECT_TRUE(fetchAll<Project>().isEmpty());
}

TEST_P(ModelContextTest, OnlyChangedColumnsAreWritten)
{
    auto *environment = new ProjectEnvironment(QStringLiteral("staging"), QStringLiteral("Staging"), 1);
    const QUuid id = environment->id();
    context->insert(environment);
    save();
    // Bytes a newer version (or damage) left behind, and a type text this version does not know.
    auto *project = new Project(QStringLiteral("p"), QString(), ProjectType::laravel);
    const QUuid projectId = project->id();
    context->insert(project);
    save();
    rawSql(QStringLiteral("UPDATE projects SET type = 'Symfony' WHERE id = '%1'").arg(uuidText(projectId)));
    // The literal is a blob whose bytes are the text "{not json", which the check at the end
    // compares again.
    rawSql(QStringLiteral("UPDATE project_environments SET excludeFilesData = X'7B6E6F74206A736F6E' WHERE id = '%1'")
               .arg(uuidText(id)));
    // The raw updates went past the context, whose objects still hold the old values. Only a new
    // context reads the altered rows.
    reopen();

    ProjectEnvironment *read = context->find<ProjectEnvironment>(id);
    ASSERT_NE(read, nullptr);
    // Unreadable bytes give an empty list and no error. Writing that list back would wipe the
    // original bytes, which is what the rest of the test guards against.
    EXPECT_TRUE(read->excludeFiles().isEmpty());
    // Edits a different column of the damaged row, so the save has a reason to write this row
    // while leaving excludeFilesData alone.
    read->setSshHost(QStringLiteral("example.com"));
    context->find<Project>(projectId)->setNotes(QStringLiteral("edited"));
    save();
    reopen();

    QSqlQuery query(context->database());
    ASSERT_TRUE(query.exec(QStringLiteral("SELECT excludeFilesData, sshHost FROM project_environments")));
    ASSERT_TRUE(query.next());
    EXPECT_EQ(query.value(0).toByteArray(), QByteArray("{not json"));
    EXPECT_EQ(query.value(1).toString(), QStringLiteral("example.com"));
    ASSERT_TRUE(query.exec(QStringLiteral("SELECT type, notes FROM projects")) && query.next());
    EXPECT_EQ(query.value(0).toString(), QStringLiteral("Symfony")) << "a type this version does not know survives";
    EXPECT_EQ(query.value(1).toString(), QStringLiteral("edited"));
}

TEST_P(ModelContextTest, AFailedSaveKeepsEveryChange)
{
    auto *first = new Project(QStringLiteral("First"), QString(), ProjectType::laravel);
    context->insert(first);
    save();
    // A second row with the same identity already in the file makes the insert fail.
    auto *second = new Project(QStringLiteral("Second"), QString(), ProjectType::tall);
    // Takes the id of the unsaved second project, so that its later insert breaks the primary key.
    rawSql(QStringLiteral("INSERT INTO projects (id, name, type) VALUES ('%1', 'x', 'Laravel')")
               .arg(uuidText(second->id())));
    // A valid change in the same save as the failing insert, there to show that the two succeed or
    // fail together.
    first->setName(QStringLiteral("Renamed"));
    context->insert(second);

    // Calls the context directly, as the test needs the error itself.
    auto failed = context->save();
    ASSERT_FALSE(failed.has_value());
    EXPECT_EQ(failed.error().kind, StoreError::Kind::saveFailed);
    // The edits stay pending after the failure, which is what lets the same save be tried again
    // below.
    EXPECT_TRUE(context->hasChanges());
    QSqlQuery query(context->database());
    ASSERT_TRUE(query.exec(QStringLiteral("SELECT name FROM projects WHERE id = '%1'").arg(uuidText(first->id()))));
    ASSERT_TRUE(query.next());
    EXPECT_EQ(query.value(0).toString(), QStringLiteral("First")) << "the rename was rolled back with the insert";
    // Ends the running SELECT; left open, its read on the table could get in the way of the
    // statements that follow.
    query.finish();

    // Removes the cause of the failure. Nothing is edited again, so the next save has to write the
    // rename and the insert from what was kept.
    rawSql(QStringLiteral("DELETE FROM projects WHERE id = '%1'").arg(uuidText(second->id())));
    save();
    EXPECT_FALSE(context->hasChanges());
    reopen();
    QStringList names;
    for (Project *project : fetchAll<Project>({ {}, { { QStringLiteral("name") } }, {} }))
        names.append(project->name());
    EXPECT_EQ(names, QStringList({ "Renamed", "Second" }));
}

TEST_P(ModelContextTest, ChangesAreSignalled)
{
    auto *group = new ProjectGroup(QUuid::createUuid(), QStringLiteral("G"), 0, at(0));
    // The spies are connected before the insert, so the counts at the end cover the whole
    // sequence.
    QSignalSpy recordChanges(group, &Record::changed);
    QSignalSpy typeChanges(context.get(), &ModelContext::recordsChanged);
    QSignalSpy saves(context.get(), &ModelContext::didSave);

    context->insert(group);
    group->setName(QStringLiteral("G")); // same value: nothing happens
    group->setName(QStringLiteral("H"));
    save();
    context->remove(group);
    save();

    // Only the change from "G" to "H" counts. Inserting, saving and removing the group do not send
    // this signal.
    ASSERT_EQ(recordChanges.count(), 1);
    EXPECT_EQ(recordChanges.at(0).at(0).toString(), QStringLiteral("name"));
    QStringList entities;
    for (const auto &arguments : typeChanges)
        entities.append(arguments.at(0).toString());
    EXPECT_EQ(entities, QStringList({ "ProjectGroup", "ProjectGroup", "ProjectGroup", "ProjectGroup" }));
    // One signal for each of the two successful saves.
    EXPECT_EQ(saves.count(), 2);
}

TEST_P(ModelContextTest, QueriesNamingUnknownPropertiesAreRefused)
{
    // A property name becomes part of the SQL text and cannot be bound like a value, so a name the
    // schema does not know has to be refused before any query is built from it.
    auto filtered = context->fetch<Project>({ Predicate::equal(QStringLiteral("name\" OR 1=1 --"), 1), {}, {} });
    ASSERT_FALSE(filtered.has_value());
    EXPECT_EQ(filtered.error().kind, StoreError::Kind::invalidQuery);
    // The same rule holds for sort keys, which also end up as names in the query.
    auto sorted = context->fetch<Project>({ {}, { { QStringLiteral("nope") } }, {} });
    ASSERT_FALSE(sorted.has_value());
    EXPECT_EQ(sorted.error().kind, StoreError::Kind::invalidQuery);
    // Values are bound, never pasted: a value full of quotes simply matches nothing.
    EXPECT_TRUE(fetchAll<Project>(
        { Predicate::equal(QStringLiteral("name"), QStringLiteral("' OR 1=1 --")), {},
            {} }).isEmpty());
}

// Bool() supplies false and true, so each TEST_P of this fixture runs twice, with storeKindName
// naming the runs. GoogleTest expands the tests at start-up, so one defined further down is
// included as well.
INSTANTIATE_TEST_SUITE_P(Store, ModelContextTest, testing::Bool(), tessary::test::storeKindName);

// ---- The file itself ------------------------------------------------------------------------------

namespace {

// Gives each test its own empty folder and no open context, because these tests decide for
// themselves when the store is opened and closed.
struct StoreFileTest : testing::Test
{
    QTemporaryDir folder;
    QString storePath() const { return folder.filePath(QStringLiteral("default.store")); }

    // A second, plain connection to the file, as another tool would open it.
    template <typename Body> void withRawConnection(Body body)
    {
        {
            // The inner block makes the handle go away before removeDatabase is called; Qt warns
            // about a connection still in use otherwise. For the same reason a body must not let
            // its queries outlive the call.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("raw"));
            db.setDatabaseName(storePath());
            ASSERT_TRUE(db.open());
            body(db);
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("raw"));
    }
};

} // namespace

TEST_F(StoreFileTest, UsesWriteAheadLogAndRecordsItsSchemaVersion)
{
    auto context = ModelContext::open(folder.path());
    ASSERT_TRUE(context.has_value());
    (*context)->insert(new Project(QStringLiteral("x"), QString(), ProjectType::laravel));
    ASSERT_TRUE((*context)->save().has_value());
    // Checked while the context is open, because SQLite normally deletes the log file when the
    // last connection closes.
    EXPECT_TRUE(QFile::exists(storePath() + QStringLiteral("-wal")));
    EXPECT_EQ((*context)->schemaVersion(), currentStoreSchemaVersion());
    // Masks the read rights of group and others and expects none of them to remain, so other
    // accounts cannot read the store through its permissions.
    EXPECT_EQ(QFile::permissions(storePath()) & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
    QSqlQuery query((*context)->database());
    ASSERT_TRUE(query.exec(QStringLiteral("PRAGMA journal_mode")) && query.next());
    EXPECT_EQ(query.value(0).toString(), QStringLiteral("wal"));
    ASSERT_TRUE(query.exec(QStringLiteral("SELECT version FROM schema_version")) && query.next());
    EXPECT_EQ(query.value(0).toInt(), currentStoreSchemaVersion());
}

TEST_F(StoreFileTest, RefusesAStoreWrittenByANewerVersion)
{
    // The temporary context creates the store and is destroyed at the end of this statement, so
    // the raw connection below is alone with the file.
    ASSERT_TRUE(ModelContext::open(folder.path()).has_value());
    withRawConnection([&](QSqlDatabase &db) {
        QSqlQuery query(db);
        // One above the current version is the smallest number that must be refused, and it stays
        // right when the schema version goes up.
        ASSERT_TRUE(
            query.exec(QStringLiteral("UPDATE schema_version SET version = %1").arg(currentStoreSchemaVersion() + 1)));
    });
    auto reopened = ModelContext::open(folder.path());
    ASSERT_FALSE(reopened.has_value());
    // The kind matters: a store that is too new is told apart from other failures to open.
    EXPECT_EQ(reopened.error().kind, StoreError::Kind::tooNew);
}

TEST_F(StoreFileTest, AddsColumnsAnOlderStoreLacks)
{
    // An older layout of the projects table: no backup fields yet, one stored project.
    withRawConnection([&](QSqlDatabase &db) {
        QSqlQuery query(db);
        ASSERT_TRUE(query.exec(QStringLiteral("CREATE TABLE schema_version (version INTEGER NOT NULL)")));
        // Marks the file as version 1, so that opening it has to bring the tables up to the
        // current layout.
        ASSERT_TRUE(query.exec(QStringLiteral("INSERT INTO schema_version VALUES (1)")));
        ASSERT_TRUE(
            query.exec(QStringLiteral("CREATE TABLE projects (id TEXT PRIMARY KEY NOT NULL, name TEXT, type TEXT)")));
        // The other tables of that layout, with their identity alone.
        for (const char *table : { "project_groups", "project_environments", "stacks" })
            ASSERT_TRUE(
                query.exec(QStringLiteral("CREATE TABLE %1 (id TEXT PRIMARY KEY NOT NULL)").arg(QLatin1String(table))));
        // The values follow the column order id, name, type. The type is stored as its text, and
        // "TALL Stack" must read back as ProjectType::tall.
        ASSERT_TRUE(query.exec(QStringLiteral(
            "INSERT INTO projects VALUES ('6F9619FF-8B86-D011-B42D-00C04FC964FF', 'Old', 'TALL Stack')")));
    });
    // Opening does the whole upgrade: by the time it returns, the old row can be fetched with all
    // of the current properties.
    auto context = ModelContext::open(folder.path());
    ASSERT_TRUE(context.has_value()) << qPrintable(context.error().message());
    auto projects = (*context)->fetch<Project>();
    ASSERT_TRUE(projects.has_value());
    ASSERT_EQ(projects->size(), 1);
    Project *old = projects->at(0);
    EXPECT_EQ(old->name(), QStringLiteral("Old"));
    EXPECT_EQ(old->type(), ProjectType::tall);
    EXPECT_EQ(old->containerPort(), 80) << "declared defaults fill the added columns";
    EXPECT_FALSE(old->backupSnapshotBeforeDeploys());
    // This column declares no default, so the old row has NULL in it and the property reads as
    // absent.
    EXPECT_EQ(old->backupFrequency(), std::nullopt);
    // Writes to one of the added columns, which shows that it really exists in the table and not
    // only in the object.
    old->setBackupFrequency(QStringLiteral("hourly"));
    EXPECT_TRUE((*context)->save().has_value());
}

TEST_P(ModelContextTest, AProjectKeepsItsStackUntilTheStackIsDeleted)
{
    Stack::Definition definition;
    definition.name = QStringLiteral("Laravel API");
    auto *stack = new Stack(definition);
    // The null pointer is the group; the stack comes after it. As with groups, inserting the
    // project brings the stack along.
    auto *project = new Project(QStringLiteral("api"), QString(), ProjectType::laravel, nullptr, stack);
    const QUuid id = project->id();
    context->insert(project);
    EXPECT_EQ(stack->modelContext(), context.get());
    save();
    reopen();

    Project *read = context->find<Project>(id);
    ASSERT_NE(read, nullptr);
    ASSERT_NE(read->stack(), nullptr);
    EXPECT_EQ(read->stack()->name(), QStringLiteral("Laravel API"));
    context->remove(read->stack());
    save();
    // The link is cleared on the loaded project at once, without a reopen; the check after
    // reopening shows that the row was changed too.
    EXPECT_EQ(read->stack(), nullptr);
    reopen();
    ASSERT_NE(context->find<Project>(id), nullptr) << "deleting a stack leaves its projects";
    EXPECT_EQ(context->find<Project>(id)->stack(), nullptr);
}
