#include "StoreFixture.h"

#include "models/Project.h"
#include "models/ProjectEnvironment.h"
#include "models/ProjectGroup.h"
#include "models/Stack.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>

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

INSTANTIATE_TEST_SUITE_P(Store, StoreIntegrityTest, testing::Bool(), tessary::test::storeKindName);
