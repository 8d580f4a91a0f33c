#pragma once

#include "services/projects/ActiveProjectFilter.h"
#include "views/projects/WorkspaceProjectsSettings.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

namespace tessary {

class Project;
class RuntimeProviderRegistry;

// One section of the projects list.
struct ProjectGroupBucket
{
    QString id;
    std::optional<QString> title; // absent for the single section of an ungrouped list
    QList<Project *> projects;
};

struct RuntimeFacet
{
    QString id;
    QString name;
    int count = 0;
    bool operator==(const RuntimeFacet &) const = default;
};

struct StackFacet
{
    QString name;
    int count = 0;
    bool operator==(const StackFacet &) const = default;
};

// Everything the rows are derived from, as the list screen holds it at one draw.
struct WorkspaceProjectRowsInput
{
    struct Provider
    {
        QString id;
        QString name;
    };

    QList<Project *> storedProjects; // non-draft projects in ascending sortOrder
    // Runtime providers in registry order; the first is the one of a project naming none of them.
    QList<Provider> providers;
    std::function<bool(const Project &)> isRunning;

    QSet<StatusFacet> selectedStatusFacets;
    QSet<QString> selectedRuntimeIds;
    QSet<QString> selectedStackNames;

    ActiveProjectFilter activeFilter;
    // The saved filter as the store holds it now, so edits since it was chosen apply.
    std::function<std::optional<ProjectFilter>(const QUuid &)> currentSavedFilter;
    QSet<QUuid> dirtyProjectIds;
    QHash<QUuid, qint64> changesByProject; // lines added plus lines deleted

    SortKey sortKey = SortKey::name;
    bool ascending = true;
    ProjectGrouping grouping = ProjectGrouping::none;

    QSet<QUuid> selectedIds;

    static QList<Provider> providersOf(const RuntimeProviderRegistry &registry);
};

// The rows of the projects list, derived from one input: facets, the sidebar filter, the sort and
// the grouping. Nothing is kept between draws; build one per draw. Whether a project runs is asked
// once per project and shared by every step that needs it.
class WorkspaceProjectRows
{
public:
    explicit WorkspaceProjectRows(WorkspaceProjectRowsInput input);

    const QHash<QUuid, bool> &runningByProject() const { return m_running; }
    bool isRunning(const Project &project) const;

    QList<Project *> visibleProjects() const;
    // Buckets of `visibleProjects()` for the grouping; their concatenation is the display order.
    QList<ProjectGroupBucket> groupBuckets() const;
    static QList<ProjectGroupBucket> groupBuckets(const QList<Project *> &visible, ProjectGrouping grouping,
        const std::function<QString(const Project &)> &providerName);

    int statusFacetCount(StatusFacet facet) const;
    QList<RuntimeFacet> runtimeFacets() const;
    QList<StackFacet> stackFacets() const;
    bool hasActiveFacets() const;

    qint64 changeCount(const Project &project) const;
    // Selected stored projects in stored order, whatever the sort.
    QList<Project *> selectedProjects() const;

    const WorkspaceProjectRowsInput::Provider &providerOf(const Project &project) const;

private:
    bool passesSidebarFilter(const Project &project, const std::optional<ProjectFilter> &saved) const;
    void sort(QList<Project *> &projects) const;

    WorkspaceProjectRowsInput m_input;
    QHash<QUuid, bool> m_running;
};

} // namespace tessary
