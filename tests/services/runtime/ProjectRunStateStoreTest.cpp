/*
 * Checks the store that keeps a run state, a status message and a served reachability per project.
 * Most tests use a store of their own, wired to a notification service whose defaults lie in a
 * temporary folder, and count signals with spies to prove that only real differences are
 * announced. The rules under test cross these parts: a new state can drop the message and also
 * clear a failure acknowledgement in the notification service. The last test leaves the fixture
 * and uses the shared instances to check how they are connected.
 */
#include "services/runtime/ProjectRunStateStore.h"
#include "models/Project.h"
#include "platform/UserDefaults.h"
#include "services/activity/ProjectStatusNotificationService.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tessary;
using State = ProjectRunState;

namespace {

class ProjectRunStateStoreTest : public testing::Test
{
protected:
    // The order of these members matters: the defaults need the folder's path, the service needs
    // the defaults, the store needs the service, and the spies need the store. Destruction runs
    // the other way, so nothing outlives what it refers to.
    QTemporaryDir folder;
    UserDefaults defaults { folder.filePath(QStringLiteral("defaults.json")) };
    ProjectStatusNotificationService notifications { defaults };
    ProjectRunStateStore store { notifications };
    QSignalSpy statesChanged { &store, &ProjectRunStateStore::statesChanged };
    QSignalSpy messagesChanged { &store, &ProjectRunStateStore::statusMessagesChanged };
    QSignalSpy reachabilityChanged { &store, &ProjectRunStateStore::servedReachabilityChanged };
    const QUuid project = QUuid::createUuid();
};

} // namespace

TEST_F(ProjectRunStateStoreTest, AFailureKeepsItsMessageUntilTheNextState)
{
    EXPECT_EQ(store.state(project), std::nullopt);
    store.setState(State::failed, project);
    store.setStatusMessage(QStringLiteral("Port 8080 is in use"), project);
    EXPECT_EQ(store.state(project), State::failed);
    EXPECT_EQ(store.statusMessage(project), QStringLiteral("Port 8080 is in use"));

    // Repeating failed keeps the message, while repeating running drops it, as the next test
    // shows.
    store.setState(State::failed, project);
    EXPECT_EQ(store.statusMessage(project), QStringLiteral("Port 8080 is in use"));

    store.setState(State::starting, project);
    EXPECT_EQ(store.statusMessage(project), std::nullopt);
    // Three setState calls but two changes: none to failed, then failed to starting. The messages
    // also changed twice, once when the text was set and once when starting removed it.
    EXPECT_EQ(statesChanged.count(), 2);
    EXPECT_EQ(messagesChanged.count(), 2);
}

TEST_F(ProjectRunStateStoreTest, TheSameStateStillDropsTheMessage)
{
    store.setState(State::running, project);
    store.setStatusMessage(QStringLiteral("Pulling image"), project);
    // The spies are emptied so that the counts below cover only the repeated state.
    statesChanged.clear();
    messagesChanged.clear();

    store.setState(State::running, project);
    EXPECT_EQ(statesChanged.count(), 0);
    EXPECT_EQ(messagesChanged.count(), 1);
    EXPECT_EQ(store.statusMessage(project), std::nullopt);

    // Nothing to remove: nobody is told.
    store.setState(State::running, project);
    store.setStatusMessage(std::nullopt, project);
    store.setStatusMessage(std::nullopt, QUuid::createUuid());
    EXPECT_EQ(messagesChanged.count(), 1);
}

TEST_F(ProjectRunStateStoreTest, EveryChangeToAStateButFailedClearsTheFailureAcknowledgement)
{
    QSignalSpy acknowledgements(&notifications, &ProjectStatusNotificationService::acknowledgedFailedProjectIdsChanged);
    notifications.setAcknowledgedFailedProjectIds({ project });
    // Setting the acknowledgement above may itself signal, so the spy starts from zero here. The
    // single signal counted later then belongs to the change to running.
    acknowledgements.clear();

    store.setState(State::failed, project);
    EXPECT_TRUE(notifications.acknowledgedFailedProjectIds().contains(project));
    store.setState(State::running, project);
    EXPECT_FALSE(notifications.acknowledgedFailedProjectIds().contains(project));
    EXPECT_EQ(acknowledgements.count(), 1);

    // Unchanged state: the service is not asked again.
    notifications.setAcknowledgedFailedProjectIds({ project });
    // The acknowledgement survives although the state is not failed: it is the change that clears
    // it, not the value.
    store.setState(State::running, project);
    EXPECT_TRUE(notifications.acknowledgedFailedProjectIds().contains(project));
}

TEST_F(ProjectRunStateStoreTest, ReachabilityFalseIsAnAnswer)
{
    EXPECT_EQ(store.reachability(project), std::nullopt);
    // An unknown project already has no answer, so storing none is no change and stays silent.
    store.setServedReachability(std::nullopt, project);
    EXPECT_EQ(reachabilityChanged.count(), 0);

    store.setServedReachability(false, project);
    EXPECT_EQ(store.reachability(project), std::optional<bool>(false));
    store.setServedReachability(false, project);
    EXPECT_EQ(reachabilityChanged.count(), 1);
    store.setServedReachability(true, project);
    store.setServedReachability(std::nullopt, project);
    EXPECT_EQ(store.reachability(project), std::nullopt);
    // The announced steps are none to false, false to true, and true to none. The repeated false
    // adds nothing, which makes three.
    EXPECT_EQ(reachabilityChanged.count(), 3);
}

TEST_F(ProjectRunStateStoreTest, ReplacingAMapAnnouncesOnlyADifference)
{
    store.setState(State::running, project);
    statesChanged.clear();
    // Handing the store its own map back is the plainest case of an equal replacement.
    store.setStates(store.states());
    EXPECT_EQ(statesChanged.count(), 0);
    store.setStates({ { project, State::stopped } });
    EXPECT_EQ(statesChanged.count(), 1);

    // No message or reachability was stored in this test, so an empty map replaces an empty one.
    store.setStatusMessages({});
    store.setServedReachabilityMap({});
    EXPECT_EQ(messagesChanged.count(), 0);
    EXPECT_EQ(reachabilityChanged.count(), 0);
    store.setServedReachabilityMap({ { project, false } });
    EXPECT_EQ(store.reachability(project), std::optional<bool>(false));
}

// The shared notifications know the runtime only as a run-state source: the shared store installs itself.
TEST(ProjectRunStateStoreSharedTest, TheSharedStoreIsTheSharedNotificationsSource)
{
    Project project(QStringLiteral("p"), QString(), ProjectType::laravel);
    ProjectRunStateStore::shared().setState(State::running, project.id());
    // The service is given the project but no state, so the running it reports below must have
    // come from its source, the store.
    ProjectStatusNotificationService::shared().update({ &project });
    const auto &seen = ProjectStatusNotificationService::shared().lastRunState();
    ASSERT_TRUE(seen.contains(project.id()));
    EXPECT_EQ(seen.value(project.id()), State::running);
}
