/*
 * Sends a build to the background and checks the toasts that report on it. minimize takes the
 * build and a model context and shows a toast at once; from then on a monitor looks at the build's
 * state until it reaches an end state, where a completed build is also finalised into a saved
 * project. The fakes stand at both ends: the test sets the state that FakeBuild reports, and
 * FakeToasts records what the session shows and dismisses. Changes after minimize are noticed on a
 * later pass, so those tests wait with waitUntil.
 */
#include "services/build/ProjectCreationSession.h"

#include "models/ModelContext.h"
#include "models/Project.h"

#include "TestSupport.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace tessary;
using tessary::test::waitUntil;

namespace {

// A creation whose state the test moves along.
struct FakeBuild : BackgroundBuild
{
    BuildState state = BuildState::building(0, 2);
    double done = 0.25;
    int finalizeCalls = 0;
    Project *project = nullptr;

    BuildState buildState() const override { return state; }
    QString projectName() const override { return "shop"; }
    QStringList stepNames() const override { return { "Create Project", "Install" }; }
    double progress() const override { return done; }
    // Repeated calls give back the same project, and the counter tells how often the session
    // asked. The project is inserted but not saved here, so a context without pending changes
    // afterwards shows that the session did the saving.
    Project *finalizeProject(ModelContext &context) override
    {
        ++finalizeCalls;
        if (!project)
            project = context.insert(std::make_unique<Project>("shop", "/tmp/shop", ProjectType::laravel));
        return project;
    }
};

struct FakeToasts : BuildToastPresenter
{
    QList<BuildToast> shown;
    QList<QUuid> dismissed;
    void show(const BuildToast &toast) override { shown.append(toast); }
    void dismiss(const QUuid &id) override { dismissed.append(id); }
};

struct Background
{
    Background()
    {
        auto opened = ModelContext::openInMemory();
        EXPECT_TRUE(opened);
        context = std::move(*opened);
        session.setToastPresenter(&toasts);
    }

    // The order matters at destruction, which runs from the last member to the first: the session
    // goes before the toasts it holds a pointer to and before the context it was given.
    std::unique_ptr<ModelContext> context;
    FakeToasts toasts;
    ProjectCreationSession session;
    std::shared_ptr<FakeBuild> build = std::make_shared<FakeBuild>();
};

} // namespace

TEST(ProjectCreationSessionTest, ABuildInTheBackgroundShowsItsProgressAtOnce)
{
    Background b;
    b.session.minimize(b.build, b.context.get());
    ASSERT_EQ(b.toasts.shown.size(), 1) << "no waiting for the first pass";
    const BuildToast toast = b.toasts.shown.last();
    EXPECT_EQ(toast.id, b.session.toastId());
    EXPECT_EQ(toast.title, "Building shop");
    EXPECT_EQ(toast.message, "Building shop");
    EXPECT_EQ(toast.style, BuildToast::Style::progress);
    EXPECT_DOUBLE_EQ(toast.fraction, 0.25);
    // The message is the name of the running step: index 0 in the state picks the first of the two
    // step names.
    EXPECT_EQ(toast.fullMessage, "Create Project");
    EXPECT_EQ(toast.startedAt, b.session.minimizedAt());
    EXPECT_TRUE(toast.actions.isEmpty());
    EXPECT_TRUE(b.session.isMonitoring());

    QSignalSpy restore(&b.session, &ProjectCreationSession::restoreRequested);
    toast.primaryAction();
    EXPECT_EQ(restore.size(), 1) << "a click on the toast asks for the build back";

    // Index 5 lies past the two step names, so the toast must fall back to a general text instead
    // of reading outside the list.
    b.build->state = BuildState::building(5, 6);
    ASSERT_TRUE(waitUntil([&] { return b.toasts.shown.size() >= 2; }));
    EXPECT_EQ(b.toasts.shown.last().fullMessage, "Working…") << "a step outside the list";
}

TEST(ProjectCreationSessionTest, ACompletedBuildIsAddedOnceAndStaysUntilTakenBack)
{
    Background b;
    b.build->state = BuildState(BuildState::Case::completed);
    b.session.minimize(b.build, b.context.get());
    // The build was complete before it was minimised, so finalising, saving and the final toast
    // all happen inside the call and no waiting is needed.
    EXPECT_EQ(b.build->finalizeCalls, 1);
    EXPECT_FALSE(b.context->hasChanges()) << "the project was saved";
    EXPECT_FALSE(b.session.isMonitoring()) << "the monitor stops at an end state";
    const BuildToast toast = b.toasts.shown.last();
    EXPECT_EQ(toast.title, "shop is ready");
    EXPECT_EQ(toast.message, "Added to Projects");
    EXPECT_EQ(toast.style, BuildToast::Style::success);
    ASSERT_EQ(toast.actions.size(), 1);
    EXPECT_EQ(toast.actions[0].label, "Show");
    EXPECT_EQ(b.session.minimizedViewModel(), b.build) << "a finished build stays in the background";

    b.session.minimize(b.build, b.context.get());
    EXPECT_EQ(b.context->fetch<Project>()->size(), 1) << "sending it again adds nothing twice";

    QSignalSpy restore(&b.session, &ProjectCreationSession::restoreRequested);
    toast.actions[0].handler();
    EXPECT_EQ(restore.size(), 1);
    // Taking the build back returns the same object, dismisses the toast and empties the session,
    // so the background holds nothing afterwards.
    EXPECT_EQ(b.session.restore(), b.build);
    EXPECT_EQ(b.toasts.dismissed, QList<QUuid> { b.session.toastId() });
    EXPECT_EQ(b.session.minimizedViewModel(), nullptr);
}

TEST(ProjectCreationSessionTest, FailuresAttentionCancelsDismissAndRestoreOfNothing)
{
    Background b;
    EXPECT_EQ(b.session.restore(), nullptr);
    EXPECT_TRUE(b.toasts.dismissed.isEmpty()) << "nothing minimised: the toast is left alone";

    // The reason of the interruption becomes the toast's full message. It is an end state too: the
    // monitor stops, but no project is made from the build.
    b.build->state = BuildState::interrupted(1, "npm install failed");
    b.session.minimize(b.build, b.context.get());
    const BuildToast attention = b.toasts.shown.last();
    EXPECT_EQ(attention.title, "Build needs attention");
    EXPECT_EQ(attention.message, "shop");
    EXPECT_EQ(attention.style, BuildToast::Style::error);
    EXPECT_EQ(attention.fullMessage, "npm install failed");
    EXPECT_FALSE(attention.startedAt);
    EXPECT_FALSE(b.session.isMonitoring());
    EXPECT_EQ(b.build->finalizeCalls, 0);

    auto cancelled = std::make_shared<FakeBuild>();
    b.session.minimize(cancelled, b.context.get());
    // This build is still running when minimised and is cancelled afterwards, so the monitor
    // itself has to notice the change. A cancelled build has its toast dismissed.
    cancelled->state = BuildState::cancelled(0, "Cancelled");
    ASSERT_TRUE(waitUntil([&] { return !b.session.isMonitoring(); }));
    EXPECT_EQ(b.toasts.dismissed.last(), b.session.toastId());
    EXPECT_EQ(b.session.toastId(), attention.id) << "one toast identity for every build of the process";
}
