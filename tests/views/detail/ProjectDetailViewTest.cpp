// The project detail screen driven offscreen over a real store: tabs by environment and type, the
// remembered placement, the header's site actions, the environment bar and the runtime panel.
#include "views/detail/ProjectDetailView.h"
#include "models/ModelContext.h"
#include "models/Project.h"
#include "models/ProjectEnvironment.h"
#include "services/ProjectWorkspace.h"
#include "services/health/ProjectHealthCoordinator.h"
#include "ui/components/UnderlineTabBar.h"
#include "ui/tokens/AppearanceKeys.h"
#include "views/detail/EnvironmentBar.h"
#include "views/detail/ProjectDetailHost.h"
#include "views/detail/ProjectDetailPlacement.h"
#include "views/detail/ProjectHeaderStatusPill.h"
#include "views/detail/ProjectRuntimeControls.h"

#include "TestSupport.h"
#include "ui/UiTestEnvironment.h"

#include <QAbstractButton>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tessary;

namespace {

// Drives the project detail screen, its environment bar, runtime panel, status pill and host
// against a model store opened in a temporary folder. A test inserts projects and environments
// through the fixture's helpers, wraps a project in a ProjectWorkspace and builds a widget on it;
// the workspace is declared first, so it is destroyed after the widget. Opened addresses and
// notices land in two string lists, which is how site visits are checked. The remembered placement
// is one shared object, so SetUp resets it before each test body. The constant below exists for
// its initialiser, which registers the UI environment during static initialisation.
const bool environment = test::registerUiEnvironment();

struct DetailFixture : test::UiTest
{
    // Declared before the context, so it is destroyed after it: the store is closed before its
    // folder is removed.
    QTemporaryDir dir;
    std::unique_ptr<ModelContext> context;
    // Filled by the callbacks that detail() installs, in call order; infos keeps the title of a
    // notice and drops its message.
    QStringList opened;
    QStringList infos;

    void SetUp() override
    {
        test::UiTest::SetUp();
        auto made = ModelContext::open(dir.path());
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs with a
        // null context.
        ASSERT_TRUE(made.has_value());
        context = std::move(*made);
        // The shared placement outlives a single test. Without this reset, a tab or environment
        // picked in one test could decide what the next one opens on.
        ProjectDetailPlacement::shared() = ProjectDetailPlacement();
    }

    // Moves a new project into the context and returns a borrowed pointer. The path is a name
    // inside the temporary folder, and the folder itself is not created. A null runtime leaves the
    // value the constructor gave.
    Project *project(const QString &name, ProjectType type, const char *runtime = nullptr)
    {
        auto *created = context->insert(std::make_unique<Project>(name, dir.filePath(name), type));
        if (runtime)
            created->setRuntimeId(QString::fromLatin1(runtime));
        return created;
    }

    // The owner is set before the insert. A null remoteUrl leaves the address unset, while ""
    // stores an empty one, so the two inputs are different cases. Inside the fixture and its tests
    // this name hides the namespace constant above.
    ProjectEnvironment *environment(Project *owner, const QString &name, qint64 order, const char *remoteUrl = nullptr)
    {
        auto *created = new ProjectEnvironment(name, name, order);
        created->setProject(owner);
        if (remoteUrl)
            created->setRemoteUrl(QString::fromUtf8(remoteUrl));
        context->insert(created);
        return created;
    }

    // Builds and shows a view whose callbacks record into the fixture. They capture this, so the
    // view must not outlive the test, and the caller keeps the workspace alive for as long as the
    // view.
    std::unique_ptr<ProjectDetailView> detail(ProjectWorkspace &workspace, DetailTab tab = DetailTab::overview)
    {
        ProjectDetailView::Actions actions;
        actions.onOpenAddress = [this](const QString &address) { opened.append(address); };
        actions.onInfo = [this](const QString &title, const QString &) { infos.append(title); };
        auto view = std::make_unique<ProjectDetailView>(workspace, nullptr, actions, tab);
        view->resize(1100, 700);
        view->show();
        return view;
    }
};

} // namespace

TEST_F(DetailFixture, TabsFollowTheEnvironmentAndTheProjectType)
{
    Project *site = project(QStringLiteral("blog"), ProjectType::wordpress);
    // Inserted before local but with a higher order, so the selection of local on opening cannot
    // come from insertion order.
    ProjectEnvironment *production = environment(site, QStringLiteral("production"), 1, "  shop.example.com\t");
    ProjectEnvironment *local = environment(site, QStringLiteral("local"), 0);
    ProjectWorkspace workspace(*site);
    auto view = detail(workspace, DetailTab::logs);

    EXPECT_EQ(view->selectedEnvironment(), local);
    EXPECT_FALSE(view->visibleTabs().contains(DetailTab::logs)); // WordPress has no Logs
    EXPECT_EQ(view->selectedTab(), DetailTab::logs); // not fitted until an environment changes

    // Changing the environment fits the tab: logs is not among the four tabs listed next, so the
    // selection moves to deploys, the first of them. The environment's name is also written to the
    // shared placement.
    view->setSelectedEnvironment(production);
    EXPECT_EQ(view->visibleTabs(),
        QList<DetailTab>({ DetailTab::deploys, DetailTab::commands, DetailTab::variables, DetailTab::backups }));
    EXPECT_EQ(view->selectedTab(), DetailTab::deploys);
    EXPECT_EQ(ProjectDetailPlacement::shared().environmentName, QStringLiteral("production"));
    EXPECT_EQ(view->pushButtonTitle(), QStringLiteral("Promote"));

    view->visitSite(); // trimmed of spaces and tabs, https put in front
    EXPECT_EQ(opened, QStringList({ "https://shop.example.com" }));

    // The .env tab is not in production's list of four, yet setting it directly is accepted, and
    // it is still selected after the switch to local.
    view->setSelectedTab(DetailTab::envFile);
    view->setSelectedEnvironment(local);
    EXPECT_EQ(view->selectedTab(), DetailTab::envFile); // .env stays across environments
    // Commands is chosen under local and is also one of production's four tabs, so the switch has
    // no reason to replace it, and the shared placement records it.
    view->setSelectedTab(DetailTab::commands);
    view->setSelectedEnvironment(production);
    EXPECT_EQ(view->selectedTab(), DetailTab::commands);
    EXPECT_EQ(ProjectDetailPlacement::shared().tab, DetailTab::commands);
}

TEST_F(DetailFixture, APickedProjectOpensOnTheRememberedTabAndEnvironment)
{
    Project *first = project(QStringLiteral("first"), ProjectType::laravel);
    environment(first, QStringLiteral("local"), 0);
    Project *second = project(QStringLiteral("second"), ProjectType::laravel);
    environment(second, QStringLiteral("local"), 0);
    // The address is present but empty, so visitSite() has to treat it like a missing one.
    ProjectEnvironment *staging = environment(second, QStringLiteral("staging"), 1, "");

    ProjectDetailPlacement::shared().tab = DetailTab::variables;
    ProjectDetailPlacement::shared().environmentName = QStringLiteral("staging");
    // The remembered tab and environment apply to the project with this id. All three fields must
    // be set before detail(), because the view reads them while it is built and shown.
    ProjectDetailPlacement::shared().carryOverProjectId = second->id();
    ProjectWorkspace workspace(*second);
    auto view = detail(workspace);
    EXPECT_EQ(view->selectedEnvironment(), staging);
    EXPECT_EQ(view->selectedTab(), DetailTab::variables);
    EXPECT_EQ(ProjectDetailPlacement::shared().carryOverProjectId, std::nullopt); // consumed on appearing
    EXPECT_EQ(view->pushButtonTitle(), QStringLiteral("Deploy"));
    view->visitSite(); // no address: a notice, no browser
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(infos, QStringList({ "No address for staging" }));

    // Without carry-over a project opens on the given tab and its local environment.
    ProjectWorkspace other(*first);
    // The first view has already used up the carry-over id, so the variables tab it opened on is
    // not applied to this project.
    auto plain = detail(other);
    EXPECT_EQ(plain->selectedTab(), DetailTab::overview);
    EXPECT_EQ(plain->selectedEnvironment()->name(), QStringLiteral("local"));
}

TEST_F(DetailFixture, OnlyEnvironmentsNotNamedExactlyLocalOfferDeletion)
{
    Project *site = project(QStringLiteral("site"), ProjectType::laravel);
    ProjectEnvironment *local = environment(site, QStringLiteral("local"), 0);
    // Differs from the protected name in case alone. It still gets the delete entry, so the
    // comparison is case-sensitive.
    ProjectEnvironment *capital = environment(site, QStringLiteral("Local"), 1);
    EXPECT_EQ(EnvironmentBar::menuTitles(*local), QStringList({ "Configure" }));
    EXPECT_EQ(EnvironmentBar::menuTitles(*capital), QStringList({ "Configure", "Delete Environment" }));

    QList<ProjectEnvironment *> chosen;
    EnvironmentBar::Actions actions;
    actions.onSelect = [&](ProjectEnvironment *environment) { chosen.append(environment); };
    // Passed as order 1, then order 0. The bar puts local first, so pill 1 belongs to capital, and
    // the click below must report that environment rather than the one at index 1 of the input.
    EnvironmentBar bar({ capital, local }, local, actions);
    ASSERT_EQ(bar.pills().size(), 2);
    EXPECT_EQ(bar.pills().at(0)->text(), QStringLiteral("local")); // sorted by their order
    bar.pills().at(1)->click();
    EXPECT_EQ(chosen, QList<ProjectEnvironment *>({ capital }));

    // With no environments, no selection and no callbacks, the bar still has its add button.
    EnvironmentBar empty({}, nullptr, {});
    EXPECT_TRUE(empty.pills().isEmpty());
    EXPECT_NE(empty.addButton(), nullptr);
}

TEST_F(DetailFixture, TheRuntimePanelAndPillOfAContainerProject)
{
    Project *api = project(QStringLiteral("api"), ProjectType::laravel, "apple-container");
    api->setContainerPort(80);
    ProjectWorkspace workspace(*api);
    ProjectRuntimeControls panel(workspace, nullptr);
    EXPECT_TRUE(panel.lines().contains(QStringLiteral("Status: Stopped")));
    EXPECT_TRUE(panel.lines().contains(QStringLiteral("Container Port: 80")));
    // The lines are joined first because contains() on a list compares whole entries; the joined
    // text catches a "Host Port" line with whatever number it carries.
    EXPECT_FALSE(panel.lines().join(QLatin1Char('\n')).contains(QStringLiteral("Host Port")));
    api->setHostPort(8080);
    // The port was set straight on the model, so the panel is refreshed before its lines are read
    // again.
    panel.refresh();
    EXPECT_TRUE(panel.lines().contains(QStringLiteral("Host Port: 8080")));
    EXPECT_EQ(ProjectHeaderStatusPill(workspace).text(), QStringLiteral("Stopped"));

    Project *herd = project(QStringLiteral("herd-site"), ProjectType::laravel, "herd");
    ProjectWorkspace herdWorkspace(*herd);
    ProjectHeaderStatusPill pill(herdWorkspace);
    EXPECT_EQ(pill.text(), QStringLiteral("Healthy"));
    // The pill was built before this change and is not refreshed by the test, so it has to pick up
    // the new health by itself. The container project's pill above shows its run state instead.
    herdWorkspace.health().setCurrent({ ProjectHealthStatus::needsAttention, QStringLiteral("no answer") });
    EXPECT_EQ(pill.text(), QStringLiteral("Needs attention"));

    // The Overview shows the runtime panel only for a project its runtime runs.
    auto containerView = detail(workspace);
    EXPECT_NE(containerView->tabContent()->findChild<ProjectRuntimeControls *>(), nullptr);
    auto herdView = detail(herdWorkspace);
    EXPECT_EQ(herdView->tabContent()->findChild<ProjectRuntimeControls *>(), nullptr);
}

TEST_F(DetailFixture, EachHostHasItsOwnWorkspaceAndIdentity)
{
    Project *site = project(QStringLiteral("site"), ProjectType::laravel);
    ProjectDetailHost first(*site, nullptr, {}, {});
    ProjectDetailHost again(*site, nullptr, {}, {});
    // The identity is built from the project's id alone, in upper case and without braces. Two
    // hosts of one project therefore share it, while each still owns a separate workspace.
    EXPECT_EQ(first.identity(), QStringLiteral("detail-") + site->id().toString(QUuid::WithoutBraces).toUpper());
    EXPECT_EQ(first.identity(), again.identity());
    EXPECT_NE(&first.workspace(), &again.workspace());
    EXPECT_EQ(first.workspace().id(), site->id());
}

// Writes four pictures, local and production in each colour scheme. It checks that they can be
// saved and compares no pixels.
TEST_F(DetailFixture, Gallery)
{
    Project *site = project(QStringLiteral("Billing API"), ProjectType::laravel, "apple-container");
    site->setContainerPort(80);
    site->setHostPort(8080);
    environment(site, QStringLiteral("local"), 0);
    environment(site, QStringLiteral("staging"), 1, "https://staging.billing.example.com");
    environment(site, QStringLiteral("production"), 2, "https://billing.example.com");
    ASSERT_TRUE(context->save().has_value());
    // Relative to the test binary rather than the temporary folder, so the pictures remain after
    // the test.
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/../gallery/views/detail");
    QDir().mkpath(folder);
    for (const char *scheme : { "Light", "Dark" }) {
        // Set before the view is built, so the whole view is created under this scheme.
        setText(AppearanceKeys::colorScheme, QString::fromLatin1(scheme));
        ProjectWorkspace workspace(*site);
        auto view = detail(workspace);
        // Gives pending layout and paint events a chance to run before the grab.
        test::processEvents(30);
        const QString name = QString::fromLatin1(scheme).toLower();
        ASSERT_TRUE(view->grab().save(folder + QStringLiteral("/detail-local-%1.png").arg(name)));
        // Index 2 is production, which was inserted third and has order 2.
        view->setSelectedEnvironment(site->projectEnvironments().at(2));
        test::processEvents(30);
        ASSERT_TRUE(view->grab().save(folder + QStringLiteral("/detail-production-%1.png").arg(name)));
    }
}
