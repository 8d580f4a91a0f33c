#pragma once

#include "core/RawValue.h"

#include <QSet>
#include <QString>

namespace tessary {

class UserDefaults;

// The projects list's enumerations. Each is stored by a raw value equal to its case name.
enum class StatusFacet { running, stopped };
enum class SortKey { name, status, edited, changes };
enum class ProjectGrouping { none, runtime, stack };
// Optional columns, in the canonical order the visible set is written in; the name column is always
// shown and is not a case.
enum class ProjectColumn { runtime, status, changes, agents, health };

constexpr auto rawValueTable(StatusFacet)
{
    return std::to_array<RawValuePair<StatusFacet>>(
        { { StatusFacet::running, "running" }, { StatusFacet::stopped, "stopped" } });
}
constexpr auto rawValueTable(SortKey)
{
    return std::to_array<RawValuePair<SortKey>>({ { SortKey::name, "name" }, { SortKey::status, "status" },
        { SortKey::edited, "edited" }, { SortKey::changes, "changes" } });
}
constexpr auto rawValueTable(ProjectGrouping)
{
    return std::to_array<RawValuePair<ProjectGrouping>>({ { ProjectGrouping::none, "none" },
        { ProjectGrouping::runtime, "runtime" }, { ProjectGrouping::stack, "stack" } });
}
constexpr auto rawValueTable(ProjectColumn)
{
    return std::to_array<RawValuePair<ProjectColumn>>({ { ProjectColumn::runtime, "runtime" },
        { ProjectColumn::status, "status" }, { ProjectColumn::changes, "changes" }, { ProjectColumn::agents, "agents" },
        { ProjectColumn::health, "health" } });
}

QString title(StatusFacet facet);
QString title(ProjectGrouping grouping);
QString title(ProjectColumn column);

// The user's display choices for the projects list, read from and written through to the user
// defaults at once, so every view bound to the same key sees a change immediately.
class WorkspaceProjectsSettings
{
public:
    static constexpr auto sortKeyKey = "workspaceProjectsSortKey";
    static constexpr auto sortAscendingKey = "workspaceProjectsSortAscending";
    static constexpr auto groupByKey = "workspaceProjectsGroupBy";
    static constexpr auto columnsKey = "workspaceProjectsColumns";
    static constexpr auto columnsSlimMigratedKey = "workspaceProjectsColumnsSlimMigrated";
    static constexpr auto draftsExpandedKey = "workspaceProjectsDraftsExpanded";
    static constexpr auto defaultColumnsText = "runtime,health,changes";

    explicit WorkspaceProjectsSettings(UserDefaults &defaults);

    // A stored text naming no case reads as the default (name, ascending, none).
    SortKey sortKey() const;
    void setSortKey(SortKey key);
    bool sortAscending() const;
    void setSortAscending(bool ascending);
    ProjectGrouping grouping() const;
    void setGrouping(ProjectGrouping grouping);

    QSet<ProjectColumn> visibleColumns() const;
    void setVisibleColumns(const QSet<ProjectColumn> &columns);
    void toggleColumn(ProjectColumn column);

    // Once per user: the column text goes back to the default the first time the list is shown.
    void applyOneTimeColumnReset();

    // Read once by the list when it is created: a stored Boolean, else expanded.
    bool draftsExpanded() const;
    void setDraftsExpanded(bool expanded);

    // "a,,b" → {a, b}; exact, case-sensitive pieces; "signals" is the old name of health.
    static QSet<ProjectColumn> parseColumns(const QString &text);
    static QString columnsText(const QSet<ProjectColumn> &columns);

private:
    UserDefaults &m_defaults;
};

} // namespace tessary
