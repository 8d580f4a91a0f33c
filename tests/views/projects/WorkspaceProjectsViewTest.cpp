// The Projects destination driven offscreen over a real store: rows in their sections, facets and
// sorting changing the rows, the empty and checking states, a row opening its project.
#include "views/projects/WorkspaceProjectsView.h"
#include "models/ModelContext.h"
#include "models/Project.h"
#include "models/ProjectEnvironment.h"
#include "models/Stack.h"
#include "platform/UserDefaults.h"
#include "services/runtime/ProjectRunStateStore.h"
#include "ui/tokens/AppearanceKeys.h"
#include "views/projects/WorkspaceProjectRowView.h"
#include "views/projects/cells/ChangesCell.h"
#include "views/projects/cells/DiffBlocks.h"
#include "views/projects/cells/HealthCell.h"
#include "views/projects/cells/HealthTickStrip.h"

#include "TestSupport.h"
#include "ui/UiTestEnvironment.h"

#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace tessary;

namespace {

// Runs the projects screen offscreen over a model store and a defaults file in a temporary folder,
// then reads back its rows, section titles, empty-state title and cell texts. Tests that need
// projects insert them, save the context and then build the screen. A change made straight in the
// settings or the defaults of a shown screen is followed by rebuild(), while facet toggles and
// filter changes update the screen themselves. The tests without the fixture check the cells'
// static functions on made-up values.
const bool environment = test::registerUiEnvironment();

struct ProjectsViewFixture : test::UiTest
{
    // Declared first, so it is destroyed last: the context and the defaults are gone before their
    // folder is removed.
    QTemporaryDir dir;
    std::unique_ptr<ModelContext> context;
    std::unique_ptr<UserDefaults> defaults;
    // Projects passed to onSelectProject, in call order; the pointers are borrowed from the
    // context.
    QList<Project *> opened;

    void SetUp() override
    {
        test::UiTest::SetUp();
        auto made = ModelContext::open(dir.path());
        ASSERT_TRUE(made.has_value());
        context = std::move(*made);
        defaults = std::make_unique<UserDefaults>(dir.filePath(QStringLiteral("defaults.json")));
    }

    Stack *stack(const QString &name)
    {
        Stack::Definition definition;
        definition.name = name;
        return context->insert(std::make_unique<Stack>(definition));
    }

    // The path under /srv is just a value, and nothing is created there. A null url does not mean
    // that the project has no address: it keeps the Herd address a new project gets.
    Project *add(const QString &name, const char *runtime, Stack *stack, int order, const char *url = nullptr)
    {
        auto *project = context->insert(
            std::make_unique<Project>(name, QStringLiteral("/srv/") + name, ProjectType::laravel, nullptr, stack));
        if (runtime)
            project->setRuntimeId(QString::fromLatin1(runtime));
        project->setSortOrder(order);
        if (url)
            project->setHerdUrl(QString::fromUtf8(url));
        return project;
    }

    // The screen refers to the fixture's context and defaults, and its callback captures this, so
    // it must be destroyed before the fixture. An omitted predicate is passed on as an empty
    // function.
    std::unique_ptr<WorkspaceProjectsView> view(std::function<bool(const Project &)> running = {})
    {
        WorkspaceProjectsView::Inputs inputs;
        inputs.onSelectProject = [this](Project *project) { opened.append(project); };
        inputs.isRunning = std::move(running);
        auto screen = std::make_unique<WorkspaceProjectsView>(*context, *defaults, inputs);
        screen->resize(1100, 640);
        screen->show();
        return screen;
    }

    // Reads the rows that exist as widgets, in list order. For a long list that is a part of the
    // projects, not the full list.
    static QStringList rowNames(const WorkspaceProjectsView &screen)
    {
        QStringList names;
        for (const WorkspaceProjectRowView *row : screen.rowViews())
            names.append(row->inputs().project->name());
        return names;
    }
};

} // namespace

TEST_F(ProjectsViewFixture, AnEmptyStoreOffersImportAndNewProject)
{
    int created = 0;
    WorkspaceProjectsView::Inputs inputs;
    inputs.onNewProject = [&] { ++created; };
    WorkspaceProjectsView screen(*context, *defaults, inputs);
    screen.show();
    EXPECT_EQ(screen.emptyStateTitle(), QStringLiteral("No projects yet"));
    // Found by its exact text and left null if the button is missing, so the assertion below stops
    // the test before the click.
    QAbstractButton *create = nullptr;
    for (auto *button : screen.findChildren<QAbstractButton *>())
        if (button->text() == QStringLiteral("New Project"))
            create = button;
    ASSERT_NE(create, nullptr);
    create->click();
    EXPECT_EQ(created, 1);
    EXPECT_TRUE(screen.rowViews().isEmpty());
}

TEST_F(ProjectsViewFixture, StoredProjectsShowAsRowsInTheirSectionsAndFacetsChangeThem)
{
    Stack *laravel = stack(QStringLiteral("Laravel"));
    Stack *wordpress = stack(QStringLiteral("WordPress"));
    add(QStringLiteral("shop"), "herd", wordpress, 1, "https://shop.test/");
    add(QStringLiteral("api"), "apple-container", laravel, 2);
    add(QStringLiteral("blog"), nullptr, nullptr, 3);
    Project *draft = add(QStringLiteral("half-made"), nullptr, nullptr, 4);
    draft->setIsDraft(true);
    ASSERT_TRUE(context->save().has_value());

    // The predicate makes api the one running project. The rows come sorted by name, not by the
    // sort orders given above, which would put shop first.
    auto screen = view([](const Project &p) { return p.name() == QLatin1String("api"); });
    EXPECT_EQ(rowNames(*screen), QStringList({ "api", "blog", "shop" })); // drafts are never rows

    screen->settings().setGrouping(ProjectGrouping::stack);
    screen->rebuild();
    // The project blog has no stack, so it appears under a "No Stack" title sorted among the
    // others.
    EXPECT_EQ(screen->sectionTitles(), QStringList({ "Laravel", "No Stack", "WordPress" }));

    screen->settings().setGrouping(ProjectGrouping::none);
    // A toggle refreshes the rows itself, so no rebuild() is needed before reading them. Hiding
    // the running project leaves blog and shop; the second toggle removes the facet again.
    screen->toggleStatusFacet(StatusFacet::stopped);
    EXPECT_EQ(rowNames(*screen), QStringList({ "blog", "shop" }));
    screen->toggleStatusFacet(StatusFacet::stopped);
    screen->settings().setSortAscending(false);
    screen->rebuild();
    EXPECT_EQ(rowNames(*screen), QStringList({ "shop", "blog", "api" }));

    screen->toggleStackFacet(QStringLiteral("Drupal")); // matches nothing, no active filter
    EXPECT_TRUE(screen->rowViews().isEmpty());
    EXPECT_EQ(screen->emptyStateTitle(), QStringLiteral("No projects match"));
    // Switches the facet off again, so the rows return for the click test below.
    screen->toggleStackFacet(QStringLiteral("Drupal"));

    // A click on the row opens the project; the address shows without scheme or slash.
    WorkspaceProjectRowView *shop = screen->rowViews().first();
    EXPECT_EQ(WorkspaceProjectRowView::siteLinkText(*shop->inputs().project), QStringLiteral("shop.test"));
    QTest::mouseClick(shop, Qt::LeftButton, {}, QPoint(300, shop->height() / 2));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first()->name(), QStringLiteral("shop"));
}

TEST_F(ProjectsViewFixture, FilterTitlesAndTheCheckingState)
{
    add(QStringLiteral("one"), nullptr, nullptr, 1);
    ASSERT_TRUE(context->save().has_value());
    auto screen = view();
    screen->setActiveFilter(ActiveProjectFilter::builtIn(SidebarFilter::running));
    EXPECT_EQ(screen->emptyStateTitle(), QStringLiteral("No projects running"));

    screen->setActiveFilter(ActiveProjectFilter::builtIn(SidebarFilter::modified));
    // No scan result has been given yet, so the screen reports that it is checking instead of
    // claiming that nothing was modified.
    EXPECT_TRUE(screen->isCheckingForChanges());
    EXPECT_NE(screen->findChild<QLabel *>(QStringLiteral("checkingLabel")), nullptr);
    // An empty set together with true stands for a finished scan that found nothing, which
    // replaces the checking state with the ordinary empty title.
    screen->setDirtyProjectIds({}, true);
    EXPECT_EQ(screen->emptyStateTitle(), QStringLiteral("No modified projects"));

    ProjectFilter saved;
    saved.name = QStringLiteral("Client Work");
    saved.conditions = { { ProjectFilter::Field::name, ProjectFilter::Operator::is, { "nothing" } } };
    screen->setActiveFilter(ActiveProjectFilter::saved(saved));
    // The title is made from the saved filter's name in lower case: "Client Work" becomes "client
    // work".
    EXPECT_EQ(screen->emptyStateTitle(), QStringLiteral("No projects client work"));
}

TEST_F(ProjectsViewFixture, ColumnsFollowTheSettingsInTheirFixedOrderAndSelectionPadsTheList)
{
    add(QStringLiteral("one"), "apple-container", nullptr, 1);
    ASSERT_TRUE(context->save().has_value());
    // Marks the one-time column reset as done, so the five columns stored on the next line are
    // kept.
    defaults->setBool(WorkspaceProjectsSettings::columnsSlimMigratedKey, true);
    defaults->setString(WorkspaceProjectsSettings::columnsKey, QStringLiteral("agents,status,health,changes,runtime"));
    auto screen = view();
    const QList<QWidget *> cells = screen->rowViews().first()->columnWidgets();
    ASSERT_EQ(cells.size(), 5);
    QList<int> widths;
    for (QWidget *cell : cells)
        widths.append(cell->width());
    // The stored text begins with agents and ends with runtime, but the cells keep a fixed order,
    // which is recognised here by their widths.
    EXPECT_EQ(widths, QList<int>({ 140, 150, 136, 104, 60 }));

    // An empty stored list is a valid choice: the row stays but has no column cells.
    defaults->setString(WorkspaceProjectsSettings::columnsKey, QString());
    screen->rebuild();
    EXPECT_TRUE(screen->rowViews().first()->columnWidgets().isEmpty());

    EXPECT_EQ(screen->listBottomPadding(), 24);
    QTest::mouseClick(screen->rowViews().first()->checkbox(), Qt::LeftButton);
    // Lets queued work run before the padding is read. The row is also fetched again below,
    // because the list may have been rebuilt after the click.
    test::processEvents(20);
    EXPECT_EQ(screen->listBottomPadding(), 56);
    // The padding grew from 24 to 56 with one row selected, and the row itself reports the
    // selection.
    EXPECT_TRUE(screen->rowViews().first()->inputs().isSelected);
}

TEST(ProjectRowCells, DiffBlocksCountsAndBranches)
{
    using B = DiffBlocks::Block;
    // Each row gives added and deleted line counts with the five blocks they produce. Small
    // changes colour a single block: 3 added give one added block, while 100 added with 1 deleted
    // give one deleted block. Larger changes share the blocks out, so 400 and 200 give three
    // added, one deleted and one neutral. No changes leave five neutral blocks.
    const struct
    {
        qint64 added, deleted;
        QList<B> blocks;
    } cases[] = {
        { 3, 0, { B::added, B::neutral, B::neutral, B::neutral, B::neutral } },
        { 0, 10, { B::deleted, B::neutral, B::neutral, B::neutral, B::neutral } },
        { 100, 1, { B::deleted, B::neutral, B::neutral, B::neutral, B::neutral } },
        { 400, 200, { B::added, B::added, B::added, B::deleted, B::neutral } },
        { 1000, 1000, { B::added, B::added, B::added, B::deleted, B::deleted } },
        { 0, 0, { B::neutral, B::neutral, B::neutral, B::neutral, B::neutral } },
    };
    for (const auto &c : cases)
        EXPECT_EQ(DiffBlocks::blocks(c.added, c.deleted), c.blocks) << c.added << "/" << c.deleted;

    EXPECT_EQ(ChangesCell::compactCount(999), QStringLiteral("999"));
    EXPECT_EQ(ChangesCell::compactCount(1000), QStringLiteral("1k"));
    EXPECT_EQ(ChangesCell::compactCount(1500), QStringLiteral("1.5k"));
    // The value 9.96 rounds to 10.0 at one decimal, and a zero decimal is dropped, as with 1000
    // above.
    EXPECT_EQ(ChangesCell::compactCount(9960), QStringLiteral("10k"));
    // From ten thousand up no decimal is shown, so 12.345 becomes 12.
    EXPECT_EQ(ChangesCell::compactCount(12345), QStringLiteral("12k"));

    GitInfo info;
    // Missing Git information shows a dash, which is distinct from information that reports no
    // changes.
    EXPECT_EQ(ChangesCell::statusText(std::nullopt), QStringLiteral("—"));
    EXPECT_EQ(ChangesCell::statusText(info), QStringLiteral("No changes"));
    info.hasUncommittedChanges = true;
    info.modifiedCount = 1;
    // One file uses the singular; the zero case below takes the plural.
    EXPECT_EQ(ChangesCell::statusText(info), QStringLiteral("1 file changed"));
    info.modifiedCount = 0; // only staged changes
    EXPECT_EQ(ChangesCell::statusText(info), QStringLiteral("0 files changed"));
    info.linesAdded = 1200;
    info.linesDeleted = 3;
    // Line counts take the place of the file count once they are set, and they use the compact
    // form: 1200 becomes 1.2k.
    EXPECT_EQ(ChangesCell::statusText(info), QStringLiteral("+1.2k -3"));
    // The two default branch names are matched without regard to case, and an empty name counts as
    // nothing to show either.
    for (const char *branch : { "main", "MASTER", "" }) {
        info.currentBranch = QString::fromLatin1(branch);
        EXPECT_EQ(ChangesCell::shownBranch(info), std::nullopt) << branch;
    }
    info.currentBranch = QStringLiteral("feature/cart");
    EXPECT_EQ(ChangesCell::shownBranch(info), QStringLiteral("feature/cart"));
}

TEST(ProjectRowCells, HealthTicksAndScore)
{
    // A fixed day, so the tick positions do not depend on the clock.
    const QDate today(2026, 12, 26);
    // Builds a sample from its age in days, an hour and a score; the third value is true from 0.85
    // upward.
    auto at = [&](int daysAgo, int hour, double score) {
        return HealthSample { QDateTime(today.addDays(-daysAgo), QTime(hour, 0)), score, score >= 0.85 };
    };
    // There are twenty ticks, oldest first, so a sample's index is 19 minus its age in days: 19
    // days ago is index 0, 2 days ago is 17 and today is 19. The sample of 25 days ago has no
    // place.
    const auto ticks = HealthTickStrip::ticks(
        { at(25, 9, 0.1), at(19, 9, 0.5), at(2, 8, 0.6), at(2, 18, 0.9), at(0, 9, 1.0) }, today);
    EXPECT_EQ(ticks[0], 0.5); // 19 days ago is the first tick; older samples are not shown
    EXPECT_EQ(ticks[17], 0.9); // the later sample of a day wins
    EXPECT_EQ(ticks[19], 1.0);
    // Index 10 is 9 days ago. There is no sample for that day, so the tick is empty and not zero.
    EXPECT_EQ(ticks[10], std::nullopt);

    EXPECT_EQ(HealthCell::scoreText({}), QStringLiteral("—"));
    // The score keeps one decimal. It also uses a sample 30 days old, which is beyond the range of
    // the tick strip.
    EXPECT_EQ(HealthCell::scoreText({ at(30, 9, 0.875) }), QStringLiteral("87.5 %"));
}

TEST(ProjectRowAddress, DomainAndLinkText)
{
    Project herd(QStringLiteral("shop"), QString(), ProjectType::laravel);
    herd.setHerdUrl(QStringLiteral("https://shop.test/"));
    EXPECT_EQ(WorkspaceProjectRowView::displayDomain(herd), QStringLiteral("shop.test"));
    EXPECT_EQ(WorkspaceProjectRowView::browsableAddress(herd), QStringLiteral("https://shop.test/"));

    Project bare(QStringLiteral("bare"), QString(), ProjectType::laravel);
    bare.setHerdUrl(std::nullopt); // a new project has a Herd address of its own
    EXPECT_EQ(WorkspaceProjectRowView::displayDomain(bare), std::nullopt);
    // The two functions report a missing address differently: displayDomain() gives nullopt and
    // browsableAddress() an empty string.
    EXPECT_EQ(WorkspaceProjectRowView::browsableAddress(bare), QString());
    bare.setHerdUrl(QStringLiteral("httpbin.test"));
    // An address without a scheme gets http in front, while one that has a scheme, as above, is
    // passed on unchanged with its slash.
    EXPECT_EQ(WorkspaceProjectRowView::browsableAddress(bare), QStringLiteral("http://httpbin.test"));
}

TEST_F(ProjectsViewFixture, Gallery)
{
    Stack *laravel = stack(QStringLiteral("Laravel"));
    Stack *wordpress = stack(QStringLiteral("WordPress"));
    add(QStringLiteral("Acme Shop"), "herd", wordpress, 1, "https://acme-shop.test");
    add(QStringLiteral("Billing API"), "apple-container", laravel, 2, "http://localhost:8080");
    add(QStringLiteral("marketing-site"), "ferncastle", nullptr, 3);
    ASSERT_TRUE(context->save().has_value());
    // Lies beside the test binary's folder, not in the temporary one, so the pictures outlast the
    // test.
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/../gallery/views/projects");
    QDir().mkpath(folder);
    defaults->setBool(WorkspaceProjectsSettings::columnsSlimMigratedKey, true);
    defaults->setString(WorkspaceProjectsSettings::columnsKey, QStringLiteral("runtime,health,changes,status"));
    for (const char *scheme : { "Light", "Dark" }) {
        // Applied before the screen is built, so each picture shows a screen created under its own
        // scheme.
        setText(AppearanceKeys::colorScheme, QString::fromLatin1(scheme));
        auto screen = view([](const Project &p) { return p.name() == QLatin1String("Billing API"); });
        screen->settings().setGrouping(ProjectGrouping::runtime);
        screen->rebuild();
        GitInfo changed;
        changed.linesAdded = 420;
        changed.linesDeleted = 37;
        changed.currentBranch = QStringLiteral("feature/checkout");
        // Set after rebuild(), because the data belongs to these row widgets and a rebuild may
        // replace them.
        screen->rowViews().at(0)->setGitInfo(changed);
        screen->rowViews().at(1)->setGitInfo(GitInfo {});
        QList<HealthSample> samples;
        // One sample a day for twenty days. The remainder is 3 for i = 3, 10 and 17, so those
        // three days score 0.7 and the others 0.93.
        for (int i = 0; i < 20; ++i)
            samples.append({ QDateTime::currentDateTime().addDays(-i), i % 7 == 3 ? 0.7 : 0.93, true });
        screen->rowViews().at(1)->setHealthSamples(samples);
        test::processEvents(50);
        ASSERT_TRUE(screen->grab().save(
            folder + QStringLiteral("/projects-list-%1.png").arg(QString::fromLatin1(scheme).toLower())));
    }
}

TEST_F(ProjectsViewFixture, ALongListBuildsOnlyTheRowsInViewAndMoreOnScrolling)
{
    // Padding to three digits makes name order equal number order, so "site 299" is the last row.
    for (int i = 0; i < 300; ++i)
        add(QStringLiteral("site %1").arg(i, 3, 10, QLatin1Char('0')), "herd", nullptr, i);
    ASSERT_TRUE(context->save().has_value());
    auto screen = view();
    // The bounds are loose because the exact number depends on row height and window size. What
    // matters is that far fewer than 300 rows are built.
    const qsizetype initially = screen->rowViews().size();
    EXPECT_GT(initially, 5);
    EXPECT_LT(initially, 100);
    auto *scroll = screen->findChild<QScrollArea *>();
    ASSERT_NE(scroll, nullptr);
    // Jumps straight to the end, so the last rows have to be built without passing through the
    // ones between.
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    test::processEvents(20);
    QStringList names = rowNames(*screen);
    // The scroll range covers the full list, although most of its rows have no widget yet.
    EXPECT_GT(scroll->verticalScrollBar()->maximum(), 1000);
    // Checks that the content itself moved to the end, not just the scroll bar's value.
    EXPECT_EQ(scroll->widget()->pos().y(), -scroll->verticalScrollBar()->maximum());
    EXPECT_TRUE(names.contains(QStringLiteral("site 299")));
    // The last row now exists but the total is still below 300, so the jump did not build the
    // whole list.
    EXPECT_LT(names.size(), 300);
}

TEST_F(ProjectsViewFixture, DeletingADraftAsksFirstAndAFailedSaveKeepsIt)
{
    add(QStringLiteral("kept"), "herd", nullptr, 1);
    Project *draft = add(QStringLiteral("half-made"), "herd", nullptr, 2);
    draft->setIsDraft(true);
    ASSERT_TRUE(context->save().has_value());
    const QString folder = dir.filePath(QStringLiteral("half-made-folder"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // Replaces the /srv path with a folder that exists, so the last check can tell whether
    // deleting the draft touched the disk.
    draft->setPath(folder);
    ASSERT_TRUE(context->save().has_value());
    // Matches neither project count in this test, 2 before the deletion and 1 after it, so an
    // untouched value can be told from a recount.
    defaults->setInteger(QStringLiteral("lastKnownProjectCount"), 7);
    auto screen = view();
    QStringList asked;
    bool answer = false;
    // Records each question and returns answer, which is captured by reference, so setting it to
    // true later changes the reply without installing a new callback.
    screen->setDraftDeletionConfirmation([&](const QString &title, const QString &message) {
        asked.append(title + QLatin1Char('|') + message);
        return answer;
    });

    screen->confirmDeleteDraft(draft); // Cancel deletes nothing
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.first(),
        QStringLiteral("Delete this draft?|“half-made” and its saved wizard progress will be removed. Nothing on disk "
                       "is touched."));
    EXPECT_EQ(context->fetchCount<Project>().value_or(-1), 2);

    // A save the store refuses puts the draft back and leaves the last known count alone.
    {
        // A second connection to the store's own SQLite file. The inner block destroys the
        // database handle and the query before removeDatabase(), which Qt requires for a
        // connection to be removed without still being in use.
        QSqlDatabase refusing = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("refusing"));
        refusing.setDatabaseName(context->filePath());
        ASSERT_TRUE(refusing.open());
        QSqlQuery query(refusing);
        // A trigger is part of the database file, so it also applies to the context's connection:
        // each delete from the project table aborts until the trigger is dropped.
        ASSERT_TRUE(query.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE DELETE ON \"%1\" BEGIN SELECT RAISE(ABORT, "
                                              "'refused'); END")
                                   .arg(Project::entity().table())));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("refusing"));
    answer = true;
    EXPECT_FALSE(screen->deleteDraft(draft));
    EXPECT_EQ(defaults->integerValue(QStringLiteral("lastKnownProjectCount")), 7);
    // After the refused save no deletion is left pending; otherwise a later, unrelated save would
    // try it again.
    EXPECT_FALSE(context->hasChanges());
    EXPECT_EQ(context->fetchCount<Project>().value_or(-1), 2);

    {
        // Opens another connection in the same way to drop the trigger, so the deletion below can
        // succeed.
        QSqlDatabase allowing = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("allowing"));
        allowing.setDatabaseName(context->filePath());
        ASSERT_TRUE(allowing.open());
        QSqlQuery query(allowing);
        ASSERT_TRUE(query.exec(QStringLiteral("DROP TRIGGER refuse")));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("allowing"));
    // Now answer is true and the store accepts the delete, so the same draft that survived the
    // failed attempt is removed.
    screen->confirmDeleteDraft(draft);
    EXPECT_EQ(context->fetchCount<Project>().value_or(-1), 1);
    // A successful deletion stores the number of projects left, 1, in place of the 7 set above.
    EXPECT_EQ(defaults->integerValue(QStringLiteral("lastKnownProjectCount")), 1);
    EXPECT_TRUE(QDir(folder).exists()) << "nothing on disk is touched";
}
