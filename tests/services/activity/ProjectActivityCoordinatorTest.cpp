#include "services/activity/ProjectActivityCoordinator.h"
#include "ActivityRig.h"
#include "models/Project.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace tessary;
using Kind = ActivityEventKind;

namespace {

class ProjectActivityCoordinatorTest : public testing::Test, protected test::ActivityRig
{
protected:
    std::unique_ptr<ActivityService> service = makeService(false);
    Project shop { QStringLiteral("Shop"), QStringLiteral("/srv/shop"), ProjectType::laravel };
    Project blog { QStringLiteral("Blog"), QStringLiteral("/srv/blog"), ProjectType::wordpress };
};

} // namespace

TEST_F(ProjectActivityCoordinatorTest, AnswersFromTheLiveListOfOneProject)
{
    ProjectActivityCoordinator coordinator(shop, service.get());
    EXPECT_TRUE(coordinator.recentEvents().isEmpty());
    EXPECT_TRUE(coordinator.allEvents().isEmpty());

    QSignalSpy changed(&coordinator, &ProjectActivityCoordinator::eventsChanged);
    for (int i = 0; i < 25; ++i) {
        service->record(Kind::projectStarted, shop.id(), shop.name(), QString::number(i));
        service->record(Kind::deployed, blog.id(), blog.name());
        service->record(Kind::serviceRestarted);
    }
    EXPECT_EQ(changed.count(), 75);

    const QList<ActivityEvent> recent = coordinator.recentEvents();
    ASSERT_EQ(recent.size(), 20);
    EXPECT_EQ(recent.front().detail, QStringLiteral("24"));
    EXPECT_EQ(recent.back().detail, QStringLiteral("5"));
    EXPECT_EQ(coordinator.allEvents().size(), 25);
    EXPECT_EQ(coordinator.events(3, false).size(), 3);

    // Recorded after the screen opened: part of the next answer. Archived ones never are.
    service->record(Kind::projectStopped, shop.id(), shop.name(), QStringLiteral("late"));
    EXPECT_EQ(coordinator.recentEvents().front().detail, QStringLiteral("late"));
    service->archiveEvents();
    EXPECT_TRUE(coordinator.allEvents().isEmpty());
}
