#pragma once

#include "core/RawValue.h"

#include <QMetaType>
#include <QVariant>
#include <QVariantMap>

namespace tessary {

// The commands that reach the main window's content from the menus, other windows and views far
// from the content's state. Each is known by its raw name.
enum class CommandName {
    restoreProjectCreation,
    openNewProjectSheet,
    openImportProject,
    openImportDirectory,
    openFolders,
    toggleCommandPalette,
    importHerdSites,
    selectProject,
    toggleSettings,
    openSettingsSection,
    searchSettings,
    presentProjectSync,
    toggleSidebar,
    toggleTerminal,
    showTerminal,
    selectWorkspaceDestination,
    navigateBack,
    navigateForward,
    refreshProjectsHealth,
};

constexpr auto rawValueTable(CommandName)
{
    return std::to_array<RawValuePair<CommandName>>({
        { CommandName::restoreProjectCreation, "restoreProjectCreation" },
        { CommandName::openNewProjectSheet, "openNewProjectSheet" },
        { CommandName::openImportProject, "openImportProject" },
        { CommandName::openImportDirectory, "openImportDirectory" },
        { CommandName::openFolders, "openFolders" },
        { CommandName::toggleCommandPalette, "toggleCommandPalette" },
        { CommandName::importHerdSites, "importHerdSites" },
        { CommandName::selectProject, "selectProject" },
        { CommandName::toggleSettings, "toggleSettings" },
        { CommandName::openSettingsSection, "openSettingsSection" },
        { CommandName::searchSettings, "searchSettings" },
        { CommandName::presentProjectSync, "presentProjectSync" },
        { CommandName::toggleSidebar, "toggleSidebar" },
        { CommandName::toggleTerminal, "toggleTerminal" },
        { CommandName::showTerminal, "showTerminal" },
        { CommandName::selectWorkspaceDestination, "selectWorkspaceDestination" },
        { CommandName::navigateBack, "navigateBack" },
        { CommandName::navigateForward, "navigateForward" },
        { CommandName::refreshProjectsHealth, "refreshProjectsHealth" },
    });
}

// One command as posted: its name, an object of the type the name carries (or nothing) and the
// user-info entries ("projectID" for selectProject).
struct WorkspaceCommand
{
    CommandName name = CommandName::openNewProjectSheet;
    QVariant object;
    QVariantMap userInfo;
};

} // namespace tessary

Q_DECLARE_METATYPE(tessary::WorkspaceCommand)
