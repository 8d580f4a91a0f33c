/*
 * Turns one snapshot of the projects list's inputs into what the screen draws: the filtered and
 * sorted projects, their sections, and the counts offered as facets. The constructor settles the
 * run state once per project identifier; filters, sorting and counts read that stored answer, so
 * they agree with each other. Visible projects pass the facets, then the sidebar filter, then the
 * cut to recent ones, then the sort. Grouping splits that result without reordering inside a
 * section. Facet counts are taken over the stored projects, not the visible ones, so they stay put
 * while facets are toggled.
 */
#include "views/projects/WorkspaceProjectRows.h"

#include "models/Project.h"
#include "models/Stack.h"
#include "services/runtime/RuntimeProviderRegistry.h"

#include <QCollator>
#include <QCollatorSortKey>
#include <QCoreApplication>
#include <QLocale>
#include <QMap>

#include <algorithm>
#include <vector>

namespace tessary {

namespace {

// Length of the list under the recent filter: of 14 projects that pass the facets, the 10 updated
// last stay.
constexpr qsizetype recentLimit = 10;

QString stackName(const Project &project)
{
    return project.stack() ? project.stack()->name() : QString();
}

// The user's locale; under the C locale collation is plain code order and ignores case, so names
// are compared by English rules there instead.
QLocale nameCollationLocale()
{
    const QLocale locale;
    return locale.language() == QLocale::C ? QLocale(QLocale::English) : locale;
}

} // namespace

// Registry order must survive here, because providerOf falls back to the first entry and
// runtimeFacets lists its results in this order.
QList<WorkspaceProjectRowsInput::Provider> WorkspaceProjectRowsInput::providersOf(
    const RuntimeProviderRegistry &registry)
{
    QList<Provider> providers;
    for (const RuntimeProvider *provider : registry.providers())
        providers.append({ provider->id(), provider->displayName() });
    return providers;
}

WorkspaceProjectRows::WorkspaceProjectRows(WorkspaceProjectRowsInput input)
    : m_input(std::move(input))
{
    m_running.reserve(m_input.storedProjects.size());
    // Reads m_input, as the parameter has been moved from. Without an isRunning function the &&
    // stores false, so the projects count as stopped.
    for (const Project *project : std::as_const(m_input.storedProjects))
        if (!m_running.contains(project->id())) // a doubled identifier keeps its first answer
            m_running.insert(project->id(), m_input.isRunning && m_input.isRunning(*project));
}

// A project that was not among the stored ones reads as stopped.
bool WorkspaceProjectRows::isRunning(const Project &project) const
{
    return m_running.value(project.id(), false);
}

// The result refers into m_input or to a static value, so it must not be kept longer than this
// object. With providers a and b, a project naming b gets b; one naming c, or naming nothing, gets
// a.
const WorkspaceProjectRowsInput::Provider &WorkspaceProjectRows::providerOf(const Project &project) const
{
    // Static because a reference to it leaves the function.
    static const WorkspaceProjectRowsInput::Provider none;
    if (m_input.providers.isEmpty())
        return none;
    if (const auto id = project.runtimeId())
        for (const auto &provider : m_input.providers)
            if (provider.id == *id)
                return provider;
    return m_input.providers.first();
}

bool WorkspaceProjectRows::passesSidebarFilter(const Project &project, const std::optional<ProjectFilter> &saved) const
{
    switch (m_input.activeFilter.kind) {
    case ActiveProjectFilter::Kind::none:
        return true;
    case ActiveProjectFilter::Kind::builtIn:
        // The built-in filters need no lookup here: running uses the stored run state and modified
        // uses the identifiers handed in with the input.
        switch (m_input.activeFilter.builtInFilter) {
        case SidebarFilter::running:
            return isRunning(project);
        case SidebarFilter::modified:
            return m_input.dirtyProjectIds.contains(project.id());
        case SidebarFilter::recent:
            return true; // a cut of the whole list, applied after the others
        }
        return true;
    case ActiveProjectFilter::Kind::saved:
        // A missing saved filter hides nothing. Otherwise the filter is matched against the
        // project, its run state and the provider's display name, not the provider's identifier.
        return !saved
            || saved->matches(ProjectFilter::subjectFor(project, isRunning(project), providerOf(project).name));
    }
    return true;
}

// Facets of one kind widen the result and different kinds narrow it: with running and the stacks A
// and B chosen, a running project on either stack passes and a stopped one on A does not.
QList<Project *> WorkspaceProjectRows::visibleProjects() const
{
    std::optional<ProjectFilter> saved;
    if (m_input.activeFilter.kind == ActiveProjectFilter::Kind::saved && m_input.activeFilter.savedFilter) {
        // The copy taken when the filter was chosen remains the fallback if the lookup is absent
        // or finds nothing.
        saved = m_input.activeFilter.savedFilter;
        if (m_input.currentSavedFilter)
            if (auto current = m_input.currentSavedFilter(saved->id))
                saved = std::move(current);
    }

    QList<Project *> visible;
    visible.reserve(m_input.storedProjects.size());
    for (Project *project : std::as_const(m_input.storedProjects)) {
        // An empty set means no restriction, here and for the two facets below.
        if (!m_input.selectedStatusFacets.isEmpty()) {
            const StatusFacet facet = isRunning(*project) ? StatusFacet::running : StatusFacet::stopped;
            if (!m_input.selectedStatusFacets.contains(facet))
                continue;
        }
        // Goes through providerOf, so a project naming no known runtime is found under the first
        // provider.
        if (!m_input.selectedRuntimeIds.isEmpty() && !m_input.selectedRuntimeIds.contains(providerOf(*project).id))
            continue;
        // Once a stack is chosen, projects without a stack drop out.
        if (!m_input.selectedStackNames.isEmpty()
            && (!project->stack() || !m_input.selectedStackNames.contains(project->stack()->name())))
            continue;
        if (!passesSidebarFilter(*project, saved))
            continue;
        visible.append(project);
    }

    // The cut comes after the loop so that it counts matching projects only. Cutting first could
    // leave three rows although ten match.
    if (m_input.activeFilter.kind == ActiveProjectFilter::Kind::builtIn
        && m_input.activeFilter.builtInFilter == SidebarFilter::recent) {
        std::stable_sort(visible.begin(), visible.end(),
            [](const Project *a, const Project *b) { return a->updatedAt() > b->updatedAt(); });
        // Without this check, resize would lengthen a shorter list with null pointers.
        if (visible.size() > recentLimit)
            visible.resize(recentLimit);
    }

    // Also applies to the recent cut: the update time picks which projects stay, the chosen key
    // decides their order.
    sort(visible);
    return visible;
}

// The sorts are stable, so ties keep the incoming order: stored order, or latest update first
// after the recent cut.
void WorkspaceProjectRows::sort(QList<Project *> &projects) const
{
    switch (m_input.sortKey) {
    case SortKey::name: {
        // One collation key per project: comparing keys is cheap, collating names pairwise is not.
        QCollator collator(nameCollationLocale());
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        struct Keyed
        {
            QCollatorSortKey key;
            Project *project;
        };
        std::vector<Keyed> keyed;
        keyed.reserve(size_t(projects.size()));
        for (Project *project : std::as_const(projects))
            keyed.push_back({ collator.sortKey(project->name()), project });
        std::stable_sort(
            keyed.begin(), keyed.end(), [](const Keyed &a, const Keyed &b) { return a.key.compare(b.key) < 0; });
        // The pointers were copied into keyed, so overwriting the list in place loses none.
        for (size_t i = 0; i < keyed.size(); ++i)
            projects[qsizetype(i)] = keyed[i].project;
        break;
    }
    case SortKey::status:
        // Ascending puts running projects first.
        std::stable_sort(projects.begin(), projects.end(),
            [&](const Project *a, const Project *b) { return isRunning(*a) && !isRunning(*b); });
        break;
    case SortKey::edited:
        // Ascending means the latest edit first here, and likewise the most changes first in the
        // next case.
        std::stable_sort(projects.begin(), projects.end(),
            [](const Project *a, const Project *b) { return a->updatedAt() > b->updatedAt(); });
        break;
    case SortKey::changes:
        std::stable_sort(projects.begin(), projects.end(),
            [&](const Project *a, const Project *b) { return changeCount(*a) > changeCount(*b); });
        break;
    }
    // Descending is the exact reverse of ascending, ties included.
    if (!m_input.ascending)
        std::reverse(projects.begin(), projects.end());
}

QList<ProjectGroupBucket> WorkspaceProjectRows::groupBuckets() const
{
    return groupBuckets(
        visibleProjects(), m_input.grouping, [this](const Project &project) { return providerOf(project).name; });
}

// Sections come out ordered by key, and projects keep their incoming order inside one. Grouped by
// stack, p1 on Laravel, p2 on none and p3 on Laravel give Laravel with p1 and p3, then No Stack
// with p2. The provider name function is called only when grouping by runtime.
QList<ProjectGroupBucket> WorkspaceProjectRows::groupBuckets(const QList<Project *> &visible, ProjectGrouping grouping,
    const std::function<QString(const Project &)> &providerName)
{
    // One section without a title is returned even for an empty list.
    if (grouping == ProjectGrouping::none)
        return { ProjectGroupBucket { QStringLiteral("__all__"), std::nullopt, visible } };

    const QString noStack = QCoreApplication::translate("WorkspaceProjects", "No Stack");
    // QMap orders its keys by plain code-unit comparison: capitals before small letters.
    QMap<QString, QList<Project *>> byKey;
    for (Project *project : visible) {
        QString key = grouping == ProjectGrouping::runtime ? providerName(*project) : stackName(*project);
        if (grouping == ProjectGrouping::stack && !project->stack())
            key = noStack;
        byKey[key].append(project);
    }
    QList<ProjectGroupBucket> buckets;
    buckets.reserve(byKey.size());
    for (auto it = byKey.cbegin(); it != byKey.cend(); ++it)
        buckets.append({ it.key(), it.key(), it.value() });
    return buckets;
}

int WorkspaceProjectRows::statusFacetCount(StatusFacet facet) const
{
    int count = 0;
    // Compares two Booleans, so the stopped facet counts projects that do not run: with one of
    // four running, the counts are 1 and 3.
    for (const Project *project : std::as_const(m_input.storedProjects))
        if (isRunning(*project) == (facet == StatusFacet::running))
            ++count;
    return count;
}

QList<RuntimeFacet> WorkspaceProjectRows::runtimeFacets() const
{
    QHash<QString, int> counts;
    for (const Project *project : std::as_const(m_input.storedProjects))
        ++counts[providerOf(*project).id];
    QList<RuntimeFacet> facets;
    // Walking the providers rather than the hash gives registry order, and providers without
    // projects are left out.
    for (const auto &provider : m_input.providers)
        if (const int count = counts.value(provider.id); count > 0)
            facets.append({ provider.id, provider.name, count });
    return facets;
}

QList<StackFacet> WorkspaceProjectRows::stackFacets() const
{
    QHash<QString, int> counts;
    for (const Project *project : std::as_const(m_input.storedProjects))
        if (project->stack())
            ++counts[project->stack()->name()];
    QList<StackFacet> facets;
    facets.reserve(counts.size());
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        facets.append({ it.key(), it.value() });
    // Hash order is not stable, so count and then name fix the order: B with 2, A with 2 and C
    // with 5 become C, A, B.
    std::sort(facets.begin(), facets.end(), [](const StackFacet &a, const StackFacet &b) {
        return a.count != b.count ? a.count > b.count : a.name < b.name;
    });
    return facets;
}

// Covers the facets alone; an active sidebar filter does not count.
bool WorkspaceProjectRows::hasActiveFacets() const
{
    return !m_input.selectedStatusFacets.isEmpty() || !m_input.selectedRuntimeIds.isEmpty()
        || !m_input.selectedStackNames.isEmpty();
}

// A project without an entry counts as unchanged, which places it among the zeros in the sort by
// changes.
qint64 WorkspaceProjectRows::changeCount(const Project &project) const
{
    return m_input.changesByProject.value(project.id(), 0);
}

QList<Project *> WorkspaceProjectRows::selectedProjects() const
{
    QList<Project *> selected;
    // Walking the stored projects gives the order a set lacks, and drops selected identifiers that
    // are no longer stored.
    for (Project *project : std::as_const(m_input.storedProjects))
        if (m_input.selectedIds.contains(project->id()))
            selected.append(project);
    return selected;
}

} // namespace tessary
