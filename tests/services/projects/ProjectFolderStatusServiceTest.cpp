/*
 * Covers two jobs of the folder status service: tracking which projects' folders are missing, and
 * moving old per-project fields into each project's local environment once. The fixture gives each
 * test an in-memory store, a defaults file in a temporary folder and an emptied activity log. The
 * migration tests read their results from three places: the environments, the log lines and the
 * flag in the defaults that stops a second run. Projects must be saved before the migration when a
 * test compares modification times or pending changes.
 */
#include "services/projects/ProjectFolderStatusService.h"
#include "models/ModelContext.h"
#include "models/Project.h"
#include "models/ProjectEnvironment.h"
#include "platform/UserDefaults.h"
#include "services/activity/ActivityService.h"

#include "TestSupport.h"

#include <QDir>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tessary;

namespace {

// Leaves out the "Activity log cleared" status, so that a test which has cleared the shared log
// can count just the lines written since.
QStringList mainUiLines()
{
    QStringList lines;
    for (const ActivityEntry &entry : ActivityService::shared().entries())
        if (entry.thread == QLatin1String("Main UI") && entry.status != QLatin1String("Activity log cleared"))
            lines.append(entry.status);
    return lines;
}

class ProjectFolderStatusServiceTest : public testing::Test
{
protected:
    // The activity log is shared by the whole process, so lines from an earlier test would be
    // counted here if it were not cleared. A failed assertion in SetUp keeps the test body from
    // running with a null context.
    void SetUp() override
    {
        auto opened = ModelContext::openInMemory();
        ASSERT_TRUE(opened.has_value());
        context = std::move(*opened);
        ActivityService::shared().clearEntries();
    }

    // A null argument leaves the field unset, while "" stores an empty string; the migration test
    // uses both. Names run P1, P2 and so on within one test.
    Project *addProject(const QString &path, const char *herdUrl = nullptr, const char *databaseName = nullptr)
    {
        auto *project = new Project(QStringLiteral("P%1").arg(++m_count), path, ProjectType::laravel);
        if (herdUrl)
            project->setHerdUrl(QString::fromUtf8(herdUrl));
        if (databaseName)
            project->setDatabaseName(QString::fromUtf8(databaseName));
        context->insert(project);
        return project;
    }

    // The order value is the number of projects added so far, so environments of the same project
    // share it: "Local" and "staging" of the first project both get 1. Order therefore cannot
    // decide which of them is the local one.
    ProjectEnvironment *addEnvironment(Project *project, const char *name)
    {
        auto *environment = new ProjectEnvironment(QString::fromUtf8(name), QString::fromUtf8(name), m_count);
        environment->setProject(project);
        context->insert(environment);
        return environment;
    }

    // A failed assertion leaves only this helper; the failure is recorded, but the calling test
    // goes on.
    void save() { ASSERT_TRUE(context->save().has_value()); }

    // The order of these members matters: `defaults` takes its path from `temp`, and `service`
    // keeps the address of `defaults`. They are built from top to bottom and destroyed in reverse.
    QTemporaryDir temp;
    UserDefaults defaults { temp.path() + QStringLiteral("/defaults.json") };
    ProjectFolderStatusService service { &defaults };
    std::unique_ptr<ModelContext> context;

private:
    int m_count = 0;
};

} // namespace

TEST_F(ProjectFolderStatusServiceTest, RefreshFindsMissingFoldersAndPublishesOnlyChanges)
{
    const QString present = temp.path() + QStringLiteral("/present");
    QDir().mkpath(present);
    const QString file = test::writeFile(temp.path() + QStringLiteral("/a-file"), "x");
    const QString gone = temp.path() + QStringLiteral("/gone");
    Project *atFolder = addProject(present);
    Project *atFile = addProject(file);
    Project *missing = addProject(gone);
    Project *noPath = addProject(QString());
    Project *tilde = addProject(QStringLiteral("~")); // used as stored, never expanded
    const QList<Project *> all = { atFolder, atFile, missing, noPath, tilde };

    QSignalSpy changes(&service, &ProjectFolderStatusService::missingProjectIdsChanged);
    EXPECT_TRUE(service.missingProjectIds().isEmpty());
    test::await(service.refresh(all));
    // A path that leads to a file is not reported, and neither is a project without a path.
    EXPECT_EQ(service.missingProjectIds(), (QSet<QUuid> { missing->id(), tilde->id() }));
    EXPECT_EQ(changes.size(), 1);

    // The same outcome again notifies nobody.
    test::await(service.refresh(all));
    EXPECT_EQ(changes.size(), 1);

    // A folder that comes back leaves the set; projects left out of the list drop out too.
    QDir().mkpath(gone);
    test::await(service.refresh(all));
    EXPECT_EQ(service.missingProjectIds(), QSet<QUuid> { tilde->id() });
    test::await(service.refresh({ atFolder, missing }));
    EXPECT_TRUE(service.missingProjectIds().isEmpty());
    // Three signals: the first refresh, the folder that came back, and the shorter list that
    // dropped the "~" project. The repeated refresh added none.
    EXPECT_EQ(changes.size(), 3);
}

TEST_F(ProjectFolderStatusServiceTest, RefreshProjectChecksOneAndAlwaysNotifies)
{
    const QString gone = temp.path() + QStringLiteral("/gone");
    Project *project = addProject(gone);
    Project *noPath = addProject(QString());
    QSignalSpy changes(&service, &ProjectFolderStatusService::missingProjectIdsChanged);

    // Unlike refresh(), this has updated the set by the time it returns, so there is nothing to
    // await.
    service.refreshProject(*project);
    EXPECT_EQ(service.missingProjectIds(), QSet<QUuid> { project->id() });
    service.refreshProject(*noPath);
    EXPECT_EQ(service.missingProjectIds(), QSet<QUuid> { project->id() });
    QDir().mkpath(gone);
    service.refreshProject(*project);
    EXPECT_TRUE(service.missingProjectIds().isEmpty());
    service.refreshProject(*project); // not in the set: removed anyway, and still announced
    // Four calls give four signals, although the second and the last left the set unchanged.
    EXPECT_EQ(changes.size(), 4);
}

TEST_F(ProjectFolderStatusServiceTest, MigrationFillsOnlyEmptyLocalFieldsOnce)
{
    // "Local" is the local environment when none is named exactly "local".
    Project *capital = addProject(QString(), "http://capital.test", "capital_db");
    ProjectEnvironment *capitalLocal = addEnvironment(capital, "Local");
    ProjectEnvironment *capitalStaging = addEnvironment(capital, "staging");
    // "local" wins over "LOCAL", whatever their order.
    Project *both = addProject(QString(), "http://both.test", nullptr);
    ProjectEnvironment *upper = addEnvironment(both, "LOCAL");
    ProjectEnvironment *exact = addEnvironment(both, "local");
    // Values already in the environment are never overwritten; an empty one is filled.
    Project *partly = addProject(QString(), "http://partly.test", "partly_db");
    ProjectEnvironment *partlyLocal = addEnvironment(partly, "local");
    partlyLocal->setLocalUrl(QStringLiteral("http://kept.test"));
    // Present but empty, which the migration treats like an unset value and fills.
    partlyLocal->setLocalDbName(QString());
    // Nothing to move, and no local environment at all.
    Project *nothing = addProject(QString(), "", nullptr);
    ProjectEnvironment *nothingLocal = addEnvironment(nothing, "local");
    Project *remoteOnly = addProject(QString(), "http://remote.test", "remote_db");
    ProjectEnvironment *remote = addEnvironment(remoteOnly, "production");
    // Drafts are migrated too.
    Project *draft = addProject(QString(), "http://draft.test", nullptr);
    draft->setIsDraft(true);
    ProjectEnvironment *draftLocal = addEnvironment(draft, "local");
    save();
    // Both times are read after save(), so that only the migration can account for a later
    // difference.
    const QDateTime before = nothingLocal->updatedAt();
    const QDateTime stamped = partlyLocal->updatedAt();

    service.migrateLegacyProjectFields(*context);
    // The migration saves its own changes and leaves nothing pending for the caller.
    EXPECT_FALSE(context->hasChanges());
    EXPECT_EQ(capitalLocal->localUrl(), QStringLiteral("http://capital.test"));
    EXPECT_EQ(capitalLocal->localDbName(), QStringLiteral("capital_db"));
    EXPECT_EQ(capitalStaging->localUrl(), std::nullopt);
    EXPECT_EQ(exact->localUrl(), QStringLiteral("http://both.test"));
    EXPECT_EQ(exact->localDbName(), std::nullopt);
    EXPECT_EQ(upper->localUrl(), std::nullopt);
    EXPECT_EQ(partlyLocal->localUrl(), QStringLiteral("http://kept.test"));
    EXPECT_EQ(partlyLocal->localDbName(), QStringLiteral("partly_db"));
    // Not strictly later, because both times may fall within the same clock tick.
    EXPECT_GE(partlyLocal->updatedAt(), stamped);
    EXPECT_EQ(nothingLocal->updatedAt(), before);
    EXPECT_EQ(remote->localUrl(), std::nullopt);
    EXPECT_EQ(draftLocal->localUrl(), QStringLiteral("http://draft.test"));
    // The project keeps its own fields.
    EXPECT_EQ(capital->herdUrl(), QStringLiteral("http://capital.test"));
    // The four are `capital`, `both`, `partly` and `draft`. `capital` counts once although two of
    // its fields moved; `nothing` had no value to move and `remoteOnly` has no local environment.
    EXPECT_EQ(
        mainUiLines(), QStringList { QStringLiteral("Migrated legacy project fields → local env on 4 projects") });
    EXPECT_TRUE(defaults.boolValue(QStringLiteral("didMigrateProjectLegacyFieldsToEnvs")));

    // Once done, it never runs again.
    exact->setLocalUrl(QString());
    save();
    service.migrateLegacyProjectFields(*context);
    EXPECT_EQ(exact->localUrl(), QString());
    EXPECT_EQ(mainUiLines().size(), 1);
}

TEST_F(ProjectFolderStatusServiceTest, MigrationCountsOneProjectAndSetsTheFlagWhenNothingMoves)
{
    Project *project = addProject(QString(), "http://one.test", nullptr);
    ProjectEnvironment *local = addEnvironment(project, "local");
    save();
    const QDateTime before = local->updatedAt();
    service.migrateLegacyProjectFields(*context);
    EXPECT_EQ(local->localUrl(), QStringLiteral("http://one.test"));
    EXPECT_EQ(local->localDbName(), std::nullopt);
    EXPECT_GE(local->updatedAt(), before);
    EXPECT_EQ(mainUiLines(), QStringList { QStringLiteral("Migrated legacy project fields → local env on 1 project") });

    // A fresh installation where nothing needs moving: no save, no line, and the flag is set.
    defaults.remove(ProjectFolderStatusService::didMigrateLegacyFieldsKey());
    ActivityService::shared().clearEntries();
    QSignalSpy saves(context.get(), &ModelContext::didSave);
    service.migrateLegacyProjectFields(*context);
    EXPECT_EQ(saves.size(), 0);
    EXPECT_TRUE(mainUiLines().isEmpty());
    EXPECT_TRUE(defaults.boolValue(ProjectFolderStatusService::didMigrateLegacyFieldsKey()));
}

TEST_F(ProjectFolderStatusServiceTest, AFailedSaveOrFetchLeavesTheFlagUnset)
{
    Project *project = addProject(QString(), "http://one.test", "one_db");
    addEnvironment(project, "local");
    save();
    QSqlQuery query(context->database());
    // Each update of an environment row now aborts with a known message, while reading still
    // works. The migration therefore gets as far as its save and fails there.
    ASSERT_TRUE(query.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON project_environments BEGIN SELECT "
                                          "RAISE(ABORT, 'read-only disk'); END")));

    service.migrateLegacyProjectFields(*context);
    ASSERT_EQ(mainUiLines().size(), 1);
    EXPECT_TRUE(mainUiLines().first().startsWith(QStringLiteral("Legacy field migration failed: ")));
    EXPECT_TRUE(mainUiLines().first().contains(QStringLiteral("read-only disk")));
    // With no flag stored, a later call tries the migration again.
    EXPECT_FALSE(defaults.contains(ProjectFolderStatusService::didMigrateLegacyFieldsKey()));

    ActivityService::shared().clearEntries();
    auto opened = ModelContext::openInMemory();
    ASSERT_TRUE(opened.has_value());
    QSqlQuery drop((*opened)->database());
    // The second store has no `projects` table under its expected name, so this time the fetch
    // fails. The flag must still be unset from the first half, or the migration would not start at
    // all.
    ASSERT_TRUE(drop.exec(QStringLiteral("ALTER TABLE projects RENAME TO projects_gone")));
    service.migrateLegacyProjectFields(**opened);
    ASSERT_EQ(mainUiLines().size(), 1);
    EXPECT_TRUE(mainUiLines().first().startsWith(QStringLiteral("Legacy field migration failed: ")));
    EXPECT_FALSE(defaults.contains(ProjectFolderStatusService::didMigrateLegacyFieldsKey()));
}
