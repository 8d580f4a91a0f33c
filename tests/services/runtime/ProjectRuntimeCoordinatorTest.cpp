/*
 * Checks how the coordinator passes start, stop and restart to a project's provider, and what it
 * records in the shared ActivityService. The fixture puts a registry of three fakes in place of
 * the shared one, so that calls and answers are under the test's control. The concurrency tests
 * close the container fake's gate, launch several actions, run the event loop and then open the
 * gate, which shows what was held back and in which order it finished. The last tests cover where
 * a run state is read from and when a refresh happens.
 */
#include "services/runtime/ProjectRuntimeCoordinator.h"
#include "FakeRuntimeProvider.h"
#include "TestSupport.h"
#include "core/SharedInstance.h"
#include "models/Project.h"
#include "services/activity/ActivityService.h"
#include "services/runtime/ProjectRunStateStore.h"
#include "services/runtime/RuntimeProviderRegistry.h"

#include <gtest/gtest.h>

#include <memory>

using namespace tessary;
using namespace tessary::test;
using Kind = ActivityEventKind;

namespace {

// A registry of fakes in place of the program's for one test: a host provider (no lifecycle), a second
// one, and a container provider that manages its lifecycle.
class ProjectRuntimeCoordinatorTest : public testing::Test
{
protected:
    ProjectRuntimeCoordinatorTest()
    {
        auto herdFake = std::make_unique<FakeRuntimeProvider>(QStringLiteral("herd"), false);
        // The third argument makes this fake the one that does not track run state; the other two
        // keep the default of true.
        auto fernFake = std::make_unique<FakeRuntimeProvider>(QStringLiteral("ferncastle"), false, false);
        auto containerFake = std::make_unique<FakeRuntimeProvider>(QStringLiteral("apple-container"), true);
        // The raw pointers are taken before the moves below hand ownership to the registry. They
        // stay usable as long as the registry lives.
        herd = herdFake.get();
        fern = fernFake.get();
        container = containerFake.get();
        registry = std::make_unique<RuntimeProviderRegistry>(
            std::move(herdFake), std::move(fernFake), std::move(containerFake));
        registration = std::make_unique<SharedInstance<RuntimeProviderRegistry>::Registration>(*registry);
        // The site needs a provider that manages its lifecycle; with one of the host fakes its
        // actions would be turned away.
        site.setRuntimeId(QStringLiteral("apple-container"));
    }

    // The kinds of this project's events, oldest first.
    QList<Kind> kinds(const Project &project) const
    {
        // The service lists its newest event first, so prepending turns the order round.
        QList<Kind> list;
        for (const ActivityEvent &event : ActivityService::shared().eventsForProject(project.id(), 0, true))
            list.prepend(event.kind);
        return list;
    }

    // This is the shared store because the fakes write their states there.
    ProjectRunStateStore &store = ProjectRunStateStore::shared();
    FakeRuntimeProvider *herd = nullptr;
    FakeRuntimeProvider *fern = nullptr;
    FakeRuntimeProvider *container = nullptr;
    std::unique_ptr<RuntimeProviderRegistry> registry;
    // Declared after the registry so that it is destroyed first, which ends the replacement while
    // the registry still exists.
    std::unique_ptr<SharedInstance<RuntimeProviderRegistry>::Registration> registration;
    Project site { QStringLiteral("Shop"), QStringLiteral("/srv/shop"), ProjectType::laravel };
};

} // namespace

TEST_F(ProjectRuntimeCoordinatorTest, AHostProjectIsNeitherStartedNorRecorded)
{
    // No runtime id is set, so the project falls to the herd fake, which manages no lifecycle.
    Project blog(QStringLiteral("Blog"), QStringLiteral("/srv/blog"), ProjectType::laravel);
    // Sizes are compared before and after, since the shared service may already hold entries from
    // earlier tests.
    const qsizetype events = ActivityService::shared().events().size();
    const qsizetype lines = ActivityService::shared().entries().size();
    EXPECT_FALSE(await(ProjectRuntimeCoordinator::start(blog)));
    EXPECT_FALSE(await(ProjectRuntimeCoordinator::stop(blog)));
    EXPECT_FALSE(await(ProjectRuntimeCoordinator::restart(blog)));
    EXPECT_TRUE(herd->calls.isEmpty());
    EXPECT_EQ(ActivityService::shared().events().size(), events);
    EXPECT_EQ(ActivityService::shared().entries().size(), lines);
    EXPECT_EQ(store.state(blog.id()), std::nullopt);
}

TEST_F(ProjectRuntimeCoordinatorTest, EachOutcomeIsRecordedAndLoggedUnderTheProjectsName)
{
    struct Case
    {
        QCoro::Task<bool> (*action)(Project &);
        bool answer;
        Kind kind;
        ActivityType level;
    };
    // A failed restart is expected under the same kind as a failed start, and a successful stop is
    // logged as info, not as success.
    const QList<Case> cases {
        { &ProjectRuntimeCoordinator::start, true, Kind::projectStarted, ActivityType::success },
        { &ProjectRuntimeCoordinator::start, false, Kind::projectStartFailed, ActivityType::error },
        { &ProjectRuntimeCoordinator::stop, true, Kind::projectStopped, ActivityType::info },
        { &ProjectRuntimeCoordinator::stop, false, Kind::projectStopFailed, ActivityType::error },
        { &ProjectRuntimeCoordinator::restart, true, Kind::projectRestarted, ActivityType::success },
        { &ProjectRuntimeCoordinator::restart, false, Kind::projectStartFailed, ActivityType::error },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(rawValue(c.kind).toStdString());
        container->answer = c.answer;
        EXPECT_EQ(await(c.action(site)), c.answer);
        // The newest event stands first, so this is the one the action just caused. The same holds
        // for the log line below.
        const ActivityEvent &event = ActivityService::shared().events().first();
        EXPECT_EQ(event.kind, c.kind);
        EXPECT_EQ(event.projectId, site.id());
        EXPECT_EQ(event.projectName, QStringLiteral("Shop"));
        EXPECT_EQ(event.detail, std::nullopt);
        EXPECT_EQ(event.relatedId, std::nullopt);
        const ActivityEntry &line = ActivityService::shared().entries().first();
        EXPECT_EQ(line.thread, QStringLiteral("Shop"));
        EXPECT_EQ(line.status, title(c.kind));
        EXPECT_EQ(line.type, c.level);
    }
    // Six actions leave six events for this project, so no case recorded a second one on the side.
    EXPECT_EQ(kinds(site).size(), cases.size());
}

TEST_F(ProjectRuntimeCoordinatorTest, TheEventListKeepsTheNewestThousand)
{
    // The list is filled to its limit first, so the event of the start below has to push an older
    // one out.
    for (int i = 0; i < ActivityService::maxEvents; ++i)
        ActivityService::shared().record(Kind::projectImported, QUuid::createUuid(), QStringLiteral("Other"));
    EXPECT_TRUE(await(ProjectRuntimeCoordinator::start(site)));
    EXPECT_EQ(ActivityService::shared().events().size(), ActivityService::maxEvents);
    EXPECT_EQ(ActivityService::shared().events().first().kind, Kind::projectStarted);
}

TEST_F(ProjectRuntimeCoordinatorTest, ASecondStartWhileOneIsInFlightSharesItsAnswer)
{
    container->gate.close();
    QCoro::Task<bool> first = ProjectRuntimeCoordinator::start(site);
    QCoro::Task<bool> second = ProjectRuntimeCoordinator::start(site);
    // Runs whatever is pending while the gate is still closed, so a second call to the provider
    // would have its chance to appear in calls.
    processEvents();
    container->gate.open();
    EXPECT_TRUE(await(std::move(first)));
    EXPECT_TRUE(await(std::move(second)));
    // One start reached the provider, so it never failed against itself, and one event says so.
    EXPECT_EQ(container->calls, QStringList { "start Shop" });
    EXPECT_EQ(store.state(site.id()), ProjectRunState::running);
    EXPECT_EQ(kinds(site), QList<Kind> { Kind::projectStarted });
}

TEST_F(ProjectRuntimeCoordinatorTest, AStopAskedForDuringAStartRunsAfterIt)
{
    container->gate.close();
    QCoro::Task<bool> start = ProjectRuntimeCoordinator::start(site);
    QCoro::Task<bool> stop = ProjectRuntimeCoordinator::stop(site);
    // This start is not merged with the first one, because a stop was asked for in between.
    // Sharing the first answer would leave the project stopped although a start was the last
    // request.
    QCoro::Task<bool> startAgain = ProjectRuntimeCoordinator::start(site);
    processEvents();
    EXPECT_EQ(container->calls, QStringList { "start Shop" });
    container->gate.open();
    EXPECT_TRUE(await(std::move(start)));
    EXPECT_TRUE(await(std::move(stop)));
    EXPECT_TRUE(await(std::move(startAgain)));
    // Checks finished and not calls, because it proves that each action ended before the next one
    // did.
    EXPECT_EQ(container->finished, (QStringList { "start Shop", "stop Shop", "start Shop" }));
    EXPECT_EQ(kinds(site), (QList<Kind> { Kind::projectStarted, Kind::projectStopped, Kind::projectStarted }));
    EXPECT_EQ(store.state(site.id()), ProjectRunState::running);
}

TEST_F(ProjectRuntimeCoordinatorTest, AnActionWhoseProjectWentAwayMeanwhileDoesNothing)
{
    auto doomed
        = std::make_unique<Project>(QStringLiteral("Doomed"), QStringLiteral("/srv/doomed"), ProjectType::laravel);
    doomed->setRuntimeId(QStringLiteral("apple-container"));
    container->gate.close();
    QCoro::Task<bool> start = ProjectRuntimeCoordinator::start(*doomed);
    // This stop waits behind the running start and has not reached the provider when the project
    // is deleted.
    QCoro::Task<bool> stop = ProjectRuntimeCoordinator::stop(*doomed);
    processEvents();
    // The project moves to a host while its start runs, and then is deleted.
    site.setRuntimeId(QStringLiteral("herd"));
    // It is site that has moved to the host, while doomed is the project deleted below. The stop
    // therefore meets the herd fake and answers false.
    QCoro::Task<bool> moved = ProjectRuntimeCoordinator::stop(site);
    // The id is kept because the events have to be searched after the project is gone.
    const QUuid id = doomed->id();
    doomed.reset();
    container->gate.open();
    // The start was already with the provider, so it still finishes and reports success. The
    // waiting stop finds its project gone and answers false without a call.
    EXPECT_TRUE(await(std::move(start)));
    EXPECT_FALSE(await(std::move(stop)));
    EXPECT_FALSE(await(std::move(moved)));
    EXPECT_EQ(container->calls, QStringList { "start Doomed" });
    int recorded = 0;
    for (const ActivityEvent &event : ActivityService::shared().events())
        recorded += event.projectId == id ? 1 : 0;
    // The one event is that of the start, recorded under the id of a project that no longer
    // exists.
    EXPECT_EQ(recorded, 1);
}

TEST_F(ProjectRuntimeCoordinatorTest, TheRunStateComesFromTheStoreOrTheProvider)
{
    Project blog(QStringLiteral("Blog"), QStringLiteral("/srv/blog"), ProjectType::laravel);
    Project fernSite(QStringLiteral("Fern"), QStringLiteral("/srv/fern"), ProjectType::laravel);
    fernSite.setRuntimeId(QStringLiteral("ferncastle"));
    const ProjectRuntimeCoordinator containerCoordinator(site);
    const ProjectRuntimeCoordinator herdCoordinator(blog);
    const ProjectRuntimeCoordinator fernCoordinator(fernSite);

    // The fake claims running while the store holds nothing for the site. The expected stopped
    // shows that a tracking provider is not asked and that a missing entry reads as stopped.
    container->ownState = ProjectRunState::running;
    EXPECT_EQ(containerCoordinator.runState(), ProjectRunState::stopped);
    EXPECT_EQ(herdCoordinator.runState(), ProjectRunState::stopped);
    store.setState(ProjectRunState::running, blog.id());
    EXPECT_EQ(herdCoordinator.runState(), ProjectRunState::running);
    // A provider that does not track run state answers for itself, whatever is stored.
    store.setState(ProjectRunState::running, fernSite.id());
    // The stored state says running and the provider says stopped, so the result tells which of
    // them was used.
    fern->ownState = ProjectRunState::stopped;
    EXPECT_EQ(fernCoordinator.runState(), ProjectRunState::stopped);
}

TEST_F(ProjectRuntimeCoordinatorTest, RefreshRunsLaterAndOnlyForACoordinatorStillThere)
{
    Project blog(QStringLiteral("Blog"), QStringLiteral("/srv/blog"), ProjectType::laravel);
    Project fernSite(QStringLiteral("Fern"), QStringLiteral("/srv/fern"), ProjectType::laravel);
    fernSite.setRuntimeId(QStringLiteral("ferncastle"));

    ProjectRuntimeCoordinator kept(blog);
    kept.refreshStatus();
    // Still zero straight after the call: the refresh is left to the event loop.
    EXPECT_EQ(herd->refreshes, 0);
    processEvents();
    EXPECT_EQ(herd->refreshes, 1);

    auto released = std::make_unique<ProjectRuntimeCoordinator>(blog);
    released->refreshStatus();
    // The coordinator goes before the event loop runs, so its pending refresh is dropped and the
    // count stays at one.
    released.reset();
    processEvents();
    EXPECT_EQ(herd->refreshes, 1);

    // This coordinator stays alive, so the missing refresh is due to its provider, which does not
    // track run state.
    ProjectRuntimeCoordinator untracked(fernSite);
    untracked.refreshStatus();
    processEvents();
    EXPECT_EQ(fern->refreshes, 0);
}
