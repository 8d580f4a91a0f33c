/*
 * Checks the link between projects and their groups from both ends, and that groups are told apart
 * as records and not by their contents. The helpers create records and insert them into the
 * fixture's context; a test then saves and reopens, so that what it reads back comes from storage
 * and not from the objects it built. The suite is instantiated over both values of a bool, so each
 * test runs once for each kind of store.
 */
#include "StoreFixture.h"

#include "models/Project.h"
#include "models/ProjectGroup.h"

#include <gtest/gtest.h>

using namespace tessary;
using tessary::test::StoreFixture;

namespace {

struct ProjectGroupTest : StoreFixture
{
    ProjectGroup *makeGroup(const QString &name)
    {
        auto *group = new ProjectGroup(QUuid::createUuid(), name, 0, QDateTime::fromMSecsSinceEpoch(0, Qt::UTC));
        context->insert(group);
        return group;
    }

    Project *makeProject(const QString &name, ProjectGroup *group)
    {
        auto *project = new Project(name, QString(), ProjectType::laravel, group);
        context->insert(project);
        return project;
    }
};

} // namespace

TEST_P(ProjectGroupTest, MovingAProjectLeavesItInExactlyOneGroup)
{
    ProjectGroup *clients = makeGroup(QStringLiteral("Clients"));
    ProjectGroup *personal = makeGroup(QStringLiteral("Personal"));
    Project *site = makeProject(QStringLiteral("site"), clients);
    Project *other = makeProject(QStringLiteral("other"), clients);
    EXPECT_EQ(clients->projects(), QList<Project *>({ site, other }));

    // Only the project's side is set; both groups' lists must follow at once, before any save.
    site->setGroup(personal);
    EXPECT_EQ(clients->projects(), QList<Project *>({ other }));
    EXPECT_EQ(personal->projects(), QList<Project *>({ site }));
    save();
    // Ids are copied out before reopen(), because the records are looked up afresh afterwards and
    // the old pointers are not used again.
    const QUuid siteId = site->id();
    const QUuid personalId = personal->id();
    reopen();
    EXPECT_EQ(
        context->find<ProjectGroup>(personalId)->projects(), QList<Project *>({ context->find<Project>(siteId) }));

    context->find<Project>(siteId)->setGroup(nullptr);
    EXPECT_TRUE(context->find<ProjectGroup>(personalId)->projects().isEmpty());
}

TEST_P(ProjectGroupTest, DeletingTheLastProjectLeavesAnEmptyGroup)
{
    ProjectGroup *group = makeGroup(QStringLiteral("Solo"));
    Project *only = makeProject(QStringLiteral("only"), group);
    save();
    const QUuid groupId = group->id();
    context->remove(only);
    save();
    reopen();
    ProjectGroup *read = context->find<ProjectGroup>(groupId);
    // Stops the test here if the group went away with its project, since the next lines
    // dereference the pointer.
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(read->projects().isEmpty());
    EXPECT_EQ(read->icon(), std::nullopt);
    EXPECT_EQ(read->color(), std::nullopt);
}

TEST_P(ProjectGroupTest, GroupsWithEqualFieldsAreDistinctRecords)
{
    const QDateTime created = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC);
    auto *first = new ProjectGroup(QUuid::createUuid(), QStringLiteral("Same"), 1, created);
    auto *second = new ProjectGroup(QUuid::createUuid(), QStringLiteral("Same"), 1, created);
    context->insert(first);
    context->insert(second);
    save();
    reopen();
    const auto groups = fetchAll<ProjectGroup>();
    ASSERT_EQ(groups.size(), 2);
    // The list holds pointers, so this compares object identity: equal name, order and time must
    // still give two objects.
    EXPECT_NE(groups.at(0), groups.at(1));
    EXPECT_NE(qHash(groups.at(0)), qHash(groups.at(1)));
}

INSTANTIATE_TEST_SUITE_P(Store, ProjectGroupTest, testing::Bool(), tessary::test::storeKindName);
