#pragma once

#include "core/RawValue.h"

#include <QKeySequence>
#include <QMetaType>
#include <QString>
#include <QUuid>

#include <optional>

namespace tessary {

// What the main window's detail area shows, stored by its raw name.
enum class WorkspaceDestination { projects, stacks, activity, agents, backups, ports, tools, settings };

constexpr auto rawValueTable(WorkspaceDestination)
{
    return std::to_array<RawValuePair<WorkspaceDestination>>({
        { WorkspaceDestination::projects, "projects" },
        { WorkspaceDestination::stacks, "stacks" },
        { WorkspaceDestination::activity, "activity" },
        { WorkspaceDestination::agents, "agents" },
        { WorkspaceDestination::backups, "backups" },
        { WorkspaceDestination::ports, "ports" },
        { WorkspaceDestination::tools, "tools" },
        { WorkspaceDestination::settings, "settings" },
    });
}

struct WorkspaceDestinationInfo
{
    static QString title(WorkspaceDestination destination);
    // The program's own artwork ("icon-folder"), except stacks, which has none.
    static std::optional<QString> iconAsset(WorkspaceDestination destination);
    // The symbol drawn where the artwork is missing, and for stacks.
    static QString symbol(WorkspaceDestination destination);
    // "1", "2", "7", "3", "4", "5", "6", ",": activity is 7 although it is listed third.
    static QString shortcutCharacter(WorkspaceDestination destination);
    // Ctrl with the character: the shortcut the menu gives the destination.
    static QKeySequence shortcut(WorkspaceDestination destination);
    // "Ctrl+1", as the sidebar and the command palette show it.
    static QString shortcutLabel(WorkspaceDestination destination);
};

// One place in the back-and-forward history.
struct NavigationState
{
    WorkspaceDestination destination = WorkspaceDestination::projects;
    std::optional<QUuid> projectId;

    bool operator==(const NavigationState &) const = default;
};

} // namespace tessary

Q_DECLARE_METATYPE(tessary::WorkspaceDestination)
