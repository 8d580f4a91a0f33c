// The projects list's rows: facets, the sidebar filter, the sort and the grouping.
#include "views/projects/WorkspaceProjectRows.h"
#include "models/Project.h"
#include "models/Stack.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace tessary;

namespace {

// A small stored list: names, runtimes, stacks, update times and run states chosen so each rule
// changes the order or the membership.
struct RowsFixture : testing::Test
{
    // Declared before the projects, so the stacks are destroyed after the projects that point to
    // them.
    std::vector<std::unique_ptr<Stack>> stacks;
    std::vector<std::unique_ptr<Project>> owned;
    // Borrowed pointers in the order of the add() calls; this is the stored order that ties and
    // selections fall back to. They stay valid while owned grows, because the vector moves its
    // unique pointers and not the projects.
    QList<Project *> stored;
    // Ids of the running projects, read through the isRunning callback that input() sets.
    QSet<QUuid> running;

    // Returns the stack with exactly this name and creates it on first use, so projects given the
    // same name share one Stack object.
    Stack *stack(const QString &name)
    {
        for (const auto &s : stacks)
            if (s->name() == name)
                return s.get();
        Stack::Definition definition;
        definition.name = name;
        stacks.push_back(std::make_unique<Stack>(definition));
        return stacks.back().get();
    }

    // A null runtime or stack name leaves that property unset, which is how the fallback cases are
    // made.
    Project *add(const QString &name, const char *runtime, const char *stackName, int minutesAgo, bool isRunning)
    {
        owned.push_back(std::make_unique<Project>(name, QString(), ProjectType::laravel));
        Project *project = owned.back().get();
        if (runtime)
            project->setRuntimeId(QString::fromUtf8(runtime));
        if (stackName)
            project->setStack(stack(QString::fromUtf8(stackName)));
        // Counts back from a fixed noon, so the result does not depend on the clock: 5 gives
        // 11:55, and a larger number means an older project.
        project->setUpdatedAt(QDateTime(QDate(2026, 12, 1), QTime(12, 0)).addSecs(-60 * minutesAgo));
        if (isRunning)
            running.insert(project->id());
        stored.append(project);
        return project;
    }

    // Call this after the add() calls, because the stored list is taken here. Tests then change
    // the returned value and build a new WorkspaceProjectRows for each expectation. The callback
    // captures the fixture and looks into the running set when it is called.
    WorkspaceProjectRowsInput input() const
    {
        WorkspaceProjectRowsInput in;
        in.storedProjects = stored;
        in.providers = { { QStringLiteral("herd"), QStringLiteral("Laravel Herd") },
            { QStringLiteral("ferncastle"), QStringLiteral("Ferncastle") },
            { QStringLiteral("apple-container"), QStringLiteral("Podman Containers") } };
        in.isRunning = [this](const Project &p) { return running.contains(p.id()); };
        return in;
    }

    static QStringList names(const QList<Project *> &projects)
    {
        QStringList list;
        for (const Project *p : projects)
            list.append(p->name());
        return list;
    }
};

} // namespace

TEST_F(RowsFixture, FacetsNarrowEachOtherAndWidenWithinOneKind)
{
    add("beta", "herd", "Laravel", 5, true);
    add("Alpha", "apple-container", "WordPress", 1, false);
    // This project has neither runtime nor stack, and the next one names a runtime that is not
    // among the providers, so both reach the fallbacks.
    add("gamma", nullptr, nullptr, 3, true);
    add("delta", "nowhere", "Laravel", 2, false);

    auto in = input();
    EXPECT_EQ(names(WorkspaceProjectRows(in).visibleProjects()), QStringList({ "Alpha", "beta", "delta", "gamma" }));

    // Values of one kind are alternatives: choosing both statuses lets all four projects through,
    // as choosing none does.
    in.selectedStatusFacets = { StatusFacet::running, StatusFacet::stopped };
    EXPECT_EQ(WorkspaceProjectRows(in).visibleProjects().size(), 4);

    in.selectedStatusFacets = {};
    in.selectedRuntimeIds = { QStringLiteral("herd") }; // no runtime and an unknown one count as Herd
    EXPECT_EQ(names(WorkspaceProjectRows(in).visibleProjects()), QStringList({ "beta", "delta", "gamma" }));

    // A second kind narrows the first: of beta, delta and gamma, gamma has no stack and drops out.
    in.selectedStackNames = { QStringLiteral("Laravel") };
    EXPECT_EQ(names(WorkspaceProjectRows(in).visibleProjects()), QStringList({ "beta", "delta" }));

    in.selectedRuntimeIds = {};
    // With the runtime facet cleared, two stack names widen the result to projects that have
    // either one.
    in.selectedStackNames = { QStringLiteral("WordPress"), QStringLiteral("Laravel") };
    EXPECT_EQ(names(WorkspaceProjectRows(in).visibleProjects()), QStringList({ "Alpha", "beta", "delta" }));
    EXPECT_TRUE(WorkspaceProjectRows(in).hasActiveFacets());
}

TEST_F(RowsFixture, SidebarFiltersApplyAfterTheFacets)
{
    // Builds p00 to p11, padded so that name order equals number order. Even numbers get
    // ferncastle and odd ones herd, each is one minute older than the one before, and the first
    // three are running.
    for (int i = 0; i < 12; ++i)
        add(QStringLiteral("p%1").arg(i, 2, 10, QLatin1Char('0')), i % 2 ? "herd" : "ferncastle", nullptr, i, i < 3);
    auto in = input();

    in.activeFilter = ActiveProjectFilter::builtIn(SidebarFilter::running);
    EXPECT_EQ(names(WorkspaceProjectRows(in).visibleProjects()), QStringList({ "p00", "p01", "p02" }));

    in.activeFilter = ActiveProjectFilter::builtIn(SidebarFilter::modified);
    EXPECT_TRUE(WorkspaceProjectRows(in).visibleProjects().isEmpty()); // the scan has not ended yet
    in.dirtyProjectIds = { stored[4]->id() };
    EXPECT_EQ(names(WorkspaceProjectRows(in).visibleProjects()), QStringList({ "p04" }));

    // Ten latest updated among those the facets let through, then in the chosen order.
    in.activeFilter = ActiveProjectFilter::builtIn(SidebarFilter::recent);
    // The ten newest are p00 to p09. Sorted by name in descending order they begin with p09, while
    // p10 and p11 are cut for their age.
    in.ascending = false;
    const QStringList recent = names(WorkspaceProjectRows(in).visibleProjects());
    EXPECT_EQ(recent.size(), 10);
    EXPECT_EQ(recent.first(), QStringLiteral("p09"));
    EXPECT_FALSE(recent.contains(QStringLiteral("p10")));
    // The facet leaves six odd projects, fewer than the limit of ten, so p11 comes back. If the
    // limit were applied before the facets, it would still be missing.
    in.selectedRuntimeIds = { QStringLiteral("herd") };
    in.ascending = true;
    EXPECT_EQ(
        names(WorkspaceProjectRows(in).visibleProjects()), QStringList({ "p01", "p03", "p05", "p07", "p09", "p11" }));
}

TEST_F(RowsFixture, ASavedFilterUsesTheStoresCurrentVersion)
{
    add("shop", "herd", "WooCommerce", 1, true);
    add("blog", "ferncastle", "WordPress", 2, false);
    add("api", "herd", "Laravel", 3, false);

    ProjectFilter chosen;
    // The odd capitals still match WooCommerce, so this condition ignores case.
    chosen.conditions = { { ProjectFilter::Field::stack, ProjectFilter::Operator::contains, { "wOO" } } };
    auto in = input();
    in.activeFilter = ActiveProjectFilter::saved(chosen);
    EXPECT_EQ(names(WorkspaceProjectRows(in).visibleProjects()), QStringList({ "shop" }));

    // Copied from chosen, so it keeps the same id and stands for the stored, newer version of that
    // filter.
    ProjectFilter edited = chosen;
    edited.matchMode = ProjectFilter::MatchMode::any;
    edited.conditions = { { ProjectFilter::Field::status, ProjectFilter::Operator::is, { "Stopped" } },
        { ProjectFilter::Field::runtime, ProjectFilter::Operator::isNot, { "Laravel Herd" } } };
    // Captures edited by reference, so giving it a new id further down makes this lookup return
    // nothing for the chosen id.
    in.currentSavedFilter = [&](const QUuid &id) -> std::optional<ProjectFilter> {
        if (id == edited.id)
            return edited;
        return std::nullopt;
    };
    // Either condition is enough: api is stopped, and blog is both stopped and not on Herd. The
    // project shop is running on Herd, so it meets neither.
    EXPECT_EQ(names(WorkspaceProjectRows(in).visibleProjects()), QStringList({ "api", "blog" }));

    edited.id = QUuid::createUuid(); // the store no longer holds it: the chosen copy applies
    EXPECT_EQ(names(WorkspaceProjectRows(in).visibleProjects()), QStringList({ "shop" }));
}

TEST_F(RowsFixture, SortsAreStableAndDescendingIsTheExactReverse)
{
    // This name and the later "SAME" differ in case alone and serve as the tie in the name sort.
    Project *first = add("same", "herd", nullptr, 10, false);
    add("Zed", "herd", nullptr, 1, true);
    Project *second = add("SAME", "herd", nullptr, 5, false);
    add("apple", "herd", nullptr, 20, true);

    auto in = input();
    // Equal names keep their stored order, so "same" comes before "SAME".
    EXPECT_EQ(names(WorkspaceProjectRows(in).visibleProjects()), QStringList({ "apple", "same", "SAME", "Zed" }));
    in.ascending = false;
    // The tie is turned round as well. Sorting with an inverted comparison would have left "same"
    // in front.
    EXPECT_EQ(names(WorkspaceProjectRows(in).visibleProjects()), QStringList({ "Zed", "SAME", "same", "apple" }));

    in.ascending = true;
    in.sortKey = SortKey::status;
    // Running projects come first. Within each status the stored order decides, not the name, so
    // Zed stays ahead of apple.
    EXPECT_EQ(names(WorkspaceProjectRows(in).visibleProjects()), QStringList({ "Zed", "apple", "same", "SAME" }));

    in.sortKey = SortKey::edited;
    // Ascending by edit time means newest first: 1, 5, 10 and 20 minutes ago.
    EXPECT_EQ(names(WorkspaceProjectRows(in).visibleProjects()), QStringList({ "Zed", "SAME", "same", "apple" }));

    in.sortKey = SortKey::changes; // before the scan every count is 0: the stored order stays
    EXPECT_EQ(names(WorkspaceProjectRows(in).visibleProjects()), QStringList({ "same", "Zed", "SAME", "apple" }));
    // Ascending by changes means the largest count first: 40, then 3, then the two projects
    // without an entry, which count as 0 and keep their stored order.
    in.changesByProject = { { second->id(), 40 }, { first->id(), 3 } };
    EXPECT_EQ(names(WorkspaceProjectRows(in).visibleProjects()), QStringList({ "SAME", "same", "Zed", "apple" }));
    EXPECT_EQ(WorkspaceProjectRows(in).changeCount(*stored[1]), 0);
}

TEST_F(RowsFixture, GroupsAreOrderedByPlainCodePointsAndKeepTheSortInside)
{
    add("b", "herd", "WordPress", 1, false);
    add("a", "herd", nullptr, 1, false);
    add("c", "apple-container", "Laravel", 1, false);
    add("d", "herd", "laravel lite", 1, false);
    add("e", "ferncastle", "Laravel", 1, false);

    auto in = input();
    in.grouping = ProjectGrouping::stack;
    QStringList titles;
    QList<QStringList> members;
    for (const auto &bucket : WorkspaceProjectRows(in).groupBuckets()) {
        titles.append(bucket.title.value_or(QStringLiteral("<none>")));
        members.append(names(bucket.projects));
        // A grouped bucket uses its title as its id.
        EXPECT_EQ(bucket.id, bucket.title);
    }
    // Upper-case letters come before lower-case ones in code points, so "laravel lite" is last,
    // after WordPress. The title for projects without a stack is sorted among the others, not put
    // at an end.
    EXPECT_EQ(titles, QStringList({ "Laravel", "No Stack", "WordPress", "laravel lite" }));
    EXPECT_EQ(members.first(), QStringList({ "c", "e" }));

    in.grouping = ProjectGrouping::runtime;
    in.selectedRuntimeIds = { QStringLiteral("apple-container") };
    // Buckets are made from the visible projects, so a runtime whose projects were filtered out
    // gets none.
    const auto buckets = WorkspaceProjectRows(in).groupBuckets();
    ASSERT_EQ(buckets.size(), 1);
    EXPECT_EQ(buckets.first().title, QStringLiteral("Podman Containers"));

    in.grouping = ProjectGrouping::none;
    in.selectedStackNames = { QStringLiteral("nothing has this") };
    const auto all = WorkspaceProjectRows(in).groupBuckets();
    ASSERT_EQ(all.size(), 1); // the ungrouped section exists even when empty
    EXPECT_EQ(all.first().id, QStringLiteral("__all__"));
    EXPECT_FALSE(all.first().title.has_value());
    // The stack facet still matches nothing. Real grouping then yields no bucket at all, unlike
    // the ungrouped case above.
    in.grouping = ProjectGrouping::stack;
    EXPECT_TRUE(WorkspaceProjectRows(in).groupBuckets().isEmpty());
}

TEST_F(RowsFixture, FacetCountsCoverEveryStoredProjectAndSelectionKeepsStoredOrder)
{
    {
        // Without projects the counts are zero and the facet lists are empty, although input()
        // names three providers.
        const WorkspaceProjectRows empty(input());
        EXPECT_EQ(empty.statusFacetCount(StatusFacet::running), 0);
        EXPECT_EQ(empty.statusFacetCount(StatusFacet::stopped), 0);
        EXPECT_TRUE(empty.runtimeFacets().isEmpty());
        EXPECT_TRUE(empty.stackFacets().isEmpty());
    }
    Project *p1 = add("one", "apple-container", "Statamic", 1, true);
    add("two", "herd", "Laravel", 1, false);
    Project *p3 = add("three", nullptr, "Laravel", 1, false);
    add("four", "herd", "Astro", 1, false);
    add("five", "herd", nullptr, 1, true);

    auto in = input();
    in.activeFilter = ActiveProjectFilter::builtIn(SidebarFilter::running); // counts ignore it
    in.selectedStatusFacets = { StatusFacet::running };
    in.sortKey = SortKey::name;
    in.ascending = false;
    // Given in reverse, under a descending sort and a filter for running projects. The result is
    // still one, then three, and three is not even running.
    in.selectedIds = { p3->id(), p1->id() };
    const WorkspaceProjectRows rows(in);
    EXPECT_EQ(rows.statusFacetCount(StatusFacet::running), 2);
    EXPECT_EQ(rows.statusFacetCount(StatusFacet::stopped), 3);
    // Herd counts two, four and five, plus three, which has no runtime. The provider ferncastle
    // has no projects and is left out.
    EXPECT_EQ(rows.runtimeFacets(),
        (QList<RuntimeFacet> { { "herd", "Laravel Herd", 4 }, { "apple-container", "Podman Containers", 1 } }));
    // The largest count comes first, and equal counts go by name, so Astro precedes Statamic
    // although it was stored later. The project without a stack adds no entry.
    EXPECT_EQ(rows.stackFacets(), (QList<StackFacet> { { "Laravel", 2 }, { "Astro", 1 }, { "Statamic", 1 } }));
    EXPECT_EQ(names(rows.selectedProjects()), QStringList({ "one", "three" }));
}
