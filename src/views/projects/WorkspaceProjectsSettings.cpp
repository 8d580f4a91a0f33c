/*
 * Supplies translated titles for the list's enumerations and keeps the user's display choices in
 * the user defaults. Getters read the defaults on each call and hold no copy, falling back to a
 * fixed choice when a value is missing or unknown. The visible columns travel as one
 * comma-separated text, which parseColumns reads and columnsText writes in a fixed order.
 */
#include "views/projects/WorkspaceProjectsSettings.h"

#include "platform/UserDefaults.h"

#include <QCoreApplication>
#include <QStringList>

namespace tessary {

QString title(StatusFacet facet)
{
    return facet == StatusFacet::running ? QCoreApplication::translate("WorkspaceProjects", "Running")
                                         : QCoreApplication::translate("WorkspaceProjects", "Stopped");
}

QString title(ProjectGrouping grouping)
{
    switch (grouping) {
    case ProjectGrouping::none:
        return QCoreApplication::translate("WorkspaceProjects", "None");
    case ProjectGrouping::runtime:
        return QCoreApplication::translate("WorkspaceProjects", "Runtime");
    case ProjectGrouping::stack:
        return QCoreApplication::translate("WorkspaceProjects", "Stack");
    }
    // Reached only by a value outside the cases above, which then has no title.
    return {};
}

QString title(ProjectColumn column)
{
    switch (column) {
    case ProjectColumn::runtime:
        return QCoreApplication::translate("WorkspaceProjects", "Runtime");
    case ProjectColumn::status:
        return QCoreApplication::translate("WorkspaceProjects", "Status");
    case ProjectColumn::changes:
        return QCoreApplication::translate("WorkspaceProjects", "Changes");
    case ProjectColumn::agents:
        return QCoreApplication::translate("WorkspaceProjects", "Agents");
    case ProjectColumn::health:
        return QCoreApplication::translate("WorkspaceProjects", "Health");
    }
    return {};
}

// Keeps a reference, so the defaults must outlive this object.
WorkspaceProjectsSettings::WorkspaceProjectsSettings(UserDefaults &defaults)
    : m_defaults(defaults)
{ }

SortKey WorkspaceProjectsSettings::sortKey() const
{
    // A missing key and a text naming no case end the same way, in the sort by name.
    return fromRawValue<SortKey>(m_defaults.string(sortKeyKey).value_or(QString())).value_or(SortKey::name);
}

void WorkspaceProjectsSettings::setSortKey(SortKey key)
{
    m_defaults.setString(sortKeyKey, rawValue(key));
}

bool WorkspaceProjectsSettings::sortAscending() const
{
    return m_defaults.storedBool(sortAscendingKey).value_or(true);
}

void WorkspaceProjectsSettings::setSortAscending(bool ascending)
{
    m_defaults.setBool(sortAscendingKey, ascending);
}

ProjectGrouping WorkspaceProjectsSettings::grouping() const
{
    return fromRawValue<ProjectGrouping>(m_defaults.string(groupByKey).value_or(QString()))
        .value_or(ProjectGrouping::none);
}

void WorkspaceProjectsSettings::setGrouping(ProjectGrouping grouping)
{
    m_defaults.setString(groupByKey, rawValue(grouping));
}

QSet<ProjectColumn> WorkspaceProjectsSettings::visibleColumns() const
{
    // The default columns apply only when the defaults return no text at all; an empty text parses
    // to no columns.
    return parseColumns(m_defaults.string(columnsKey).value_or(QString::fromLatin1(defaultColumnsText)));
}

void WorkspaceProjectsSettings::setVisibleColumns(const QSet<ProjectColumn> &columns)
{
    m_defaults.setString(columnsKey, columnsText(columns));
}

void WorkspaceProjectsSettings::toggleColumn(ProjectColumn column)
{
    QSet<ProjectColumn> columns = visibleColumns();
    // remove reports whether the column was there, so one call decides the direction: toggling
    // health in "runtime,health,changes" stores "runtime,changes".
    if (!columns.remove(column))
        columns.insert(column);
    setVisibleColumns(columns);
}

void WorkspaceProjectsSettings::applyOneTimeColumnReset()
{
    // A missing flag and a stored false both mean the reset has still to happen.
    if (m_defaults.storedBool(columnsSlimMigratedKey).value_or(false))
        return;
    // The flag is written last, so a run ending between the two writes repeats the reset instead
    // of skipping it.
    m_defaults.setString(columnsKey, QString::fromLatin1(defaultColumnsText));
    m_defaults.setBool(columnsSlimMigratedKey, true);
}

bool WorkspaceProjectsSettings::draftsExpanded() const
{
    return m_defaults.storedBool(draftsExpandedKey).value_or(true);
}

void WorkspaceProjectsSettings::setDraftsExpanded(bool expanded)
{
    m_defaults.setBool(draftsExpandedKey, expanded);
}

QSet<ProjectColumn> WorkspaceProjectsSettings::parseColumns(const QString &text)
{
    QSet<ProjectColumn> columns;
    // Pieces are not trimmed, so " health" with a leading space is ignored like other unknown
    // names. Duplicates collapse in the set.
    for (const QString &piece : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        if (const auto column = fromRawValue<ProjectColumn>(piece))
            columns.insert(*column);
        else if (piece == QLatin1String("signals"))
            columns.insert(ProjectColumn::health);
    }
    return columns;
}

QString WorkspaceProjectsSettings::columnsText(const QSet<ProjectColumn> &columns)
{
    QStringList pieces;
    // A set has no order of its own; walking the cases makes equal sets give equal text, with
    // changes and runtime written as "runtime,changes".
    for (const ProjectColumn column : allCases<ProjectColumn>())
        if (columns.contains(column))
            pieces.append(rawValue(column));
    return pieces.join(QLatin1Char(','));
}

} // namespace tessary
