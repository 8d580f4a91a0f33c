// The row's run control starts and stops a container project through the runtime coordinator, on
// real Podman; a Herd-style project offers no control until a dev server is found for it.
#include "models/ModelContext.h"
#include "models/Project.h"
#include "models/ProjectRunState.h"
#include "services/containers/AppleContainerProvider.h"
#include "services/runtime/ProjectRunStateStore.h"
#include "ui/styles/StyledButton.h"
#include "views/projects/WorkspaceProjectRowView.h"
#include "views/projects/WorkspaceProjectsView.h"

#include "PodmanFixture.h"
#include "TestSupport.h"
#include "ui/UiTestEnvironment.h"

#include <QEnterEvent>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tessary;

namespace {

// Checks the run control of a project row by hovering over it, clicking it and polling the shared
// run state store, with a container project run through the Podman fixture. Each test gets its own
// model store and defaults file in a temporary folder. The Podman fixture and the run state store
// are shared instances, so the container test removes its project's objects at the end. The
// control is hidden until the row is hovered, so a synthetic enter event comes before each click.
struct RunControlFixture : test::UiTest
{
    test::PodmanFixture &podman = test::PodmanFixture::instance();
    QTemporaryDir dir;
    std::unique_ptr<ModelContext> context;
    std::unique_ptr<UserDefaults> defaults;

    void SetUp() override
    {
        test::UiTest::SetUp();
        // An error from the Podman fixture ends SetUp here and the test body is skipped. This also
        // covers the Herd test, which starts no container.
        ASSERT_EQ(podman.error(), QString());
        auto made = ModelContext::open(dir.path());
        ASSERT_TRUE(made.has_value());
        context = std::move(*made);
        defaults = std::make_unique<UserDefaults>(dir.filePath(QStringLiteral("defaults.json")));
    }

    // Delivers the enter event directly and synchronously, so the row has handled it when this
    // returns and no real pointer is needed.
    static void hover(QWidget *row)
    {
        QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), row->mapToGlobal(QPointF(10, 10)));
        QCoreApplication::sendEvent(row, &enter);
    }

    // An id the store does not know reads as stopped, so a project that was never started and one
    // that was stopped look the same.
    static ProjectRunState state(const Project &project)
    {
        return ProjectRunStateStore::shared().states().value(project.id(), ProjectRunState::stopped);
    }
};

} // namespace

TEST_F(RunControlFixture, AContainerProjectStartsAndStopsFromItsRow)
{
    const QString path = dir.filePath(QStringLiteral("site"));
    test::writeFile(path + QStringLiteral("/public/index.php"), "<?php echo 'hello';");
    auto *project = context->insert(std::make_unique<Project>(QStringLiteral("site"), path, ProjectType::laravel));
    project->setRuntimeId(AppleContainerProvider::providerId);
    project->setContainerImage(test::PodmanFixture::phpImage);
    // Saved before the screen is built, so the list finds the project in the store.
    ASSERT_TRUE(context->save().has_value());

    WorkspaceProjectsView screen(*context, *defaults, {});
    screen.resize(1100, 500);
    screen.show();
    ASSERT_EQ(screen.rowViews().size(), 1);
    WorkspaceProjectRowView *row = screen.rowViews().first();
    EXPECT_FALSE(row->runControl()->isVisible()); // shown only while hovered
    hover(row);
    ASSERT_TRUE(row->runControl()->isVisible());
    EXPECT_EQ(row->runControl()->accessibleName(), QStringLiteral("Start"));
    row->runControl()->click();
    // Polls until the container is reported running. On a timeout the store's status message is
    // printed, which tells why the start failed.
    EXPECT_TRUE(test::waitUntil([&] { return state(*project) == ProjectRunState::running; }, 120000))
        << ProjectRunStateStore::shared().statusMessage(project->id()).value_or(QString()).toStdString();

    // The list follows the run state: the new row offers Stop.
    ASSERT_TRUE(
        test::waitUntil([&] { return !screen.rowViews().isEmpty() && screen.rowViews().first()->inputs().isRunning; }));
    // The row is fetched again because the list may have replaced its widgets when the state
    // changed. The new row has not seen an enter event, so it must be hovered before its control
    // is used.
    row = screen.rowViews().first();
    hover(row);
    EXPECT_EQ(row->runControl()->accessibleName(), QStringLiteral("Stop"));
    row->runControl()->click();
    EXPECT_TRUE(test::waitUntil([&] { return state(*project) == ProjectRunState::stopped; }, 60000));
    // The container objects live outside the temporary folder, so removing that folder would leave
    // them behind.
    podman.removeProjectObjects(project->id());
}

TEST_F(RunControlFixture, AHerdProjectWithoutADevServerOffersNoControl)
{
    auto *project
        = context->insert(std::make_unique<Project>(QStringLiteral("herd"), dir.path(), ProjectType::laravel));
    project->setRuntimeId(QStringLiteral("herd"));
    ASSERT_TRUE(context->save().has_value());
    WorkspaceProjectsView screen(*context, *defaults, {});
    screen.show();
    WorkspaceProjectRowView *row = screen.rowViews().first();
    // Hovering rules out the ordinary reason for a hidden control, so the two checks below show
    // that the row has none to offer.
    hover(row);
    EXPECT_FALSE(row->showsRunControl());
    EXPECT_FALSE(row->runControl()->isVisible());
}
