/*
 * Maps each destination to the fixed texts that present it: title, artwork, fallback symbol and
 * shortcut. The functions hold no state and depend only on their argument. The switches have no
 * default, so a compiler can warn when a new enumerator lacks a case; the returns after them cover
 * values outside the enumeration. A new destination needs a case in each switch here, besides its
 * entry in the raw value table.
 */
#include "app/window/WorkspaceDestination.h"

namespace tessary {

QString WorkspaceDestinationInfo::title(WorkspaceDestination destination)
{
    switch (destination) {
    case WorkspaceDestination::projects:
        return QStringLiteral("Projects");
    case WorkspaceDestination::stacks:
        return QStringLiteral("Stacks");
    case WorkspaceDestination::activity:
        return QStringLiteral("Activity");
    case WorkspaceDestination::agents:
        return QStringLiteral("Agents");
    case WorkspaceDestination::backups:
        return QStringLiteral("Backups");
    case WorkspaceDestination::ports:
        return QStringLiteral("Ports");
    case WorkspaceDestination::tools:
        return QStringLiteral("Tools");
    case WorkspaceDestination::settings:
        return QStringLiteral("Settings");
    }
    return {};
}

std::optional<QString> WorkspaceDestinationInfo::iconAsset(WorkspaceDestination destination)
{
    switch (destination) {
    case WorkspaceDestination::projects:
        return QStringLiteral("icon-folder");
    // No artwork name is given for stacks, so callers have to draw the symbol instead.
    case WorkspaceDestination::stacks:
        return std::nullopt;
    case WorkspaceDestination::activity:
        return QStringLiteral("icon-activity");
    case WorkspaceDestination::agents:
        return QStringLiteral("icon-agents");
    case WorkspaceDestination::backups:
        return QStringLiteral("icon-snapshots");
    case WorkspaceDestination::ports:
        return QStringLiteral("icon-ports");
    case WorkspaceDestination::tools:
        return QStringLiteral("icon-tools");
    case WorkspaceDestination::settings:
        return QStringLiteral("icon-settings");
    }
    return std::nullopt;
}

// Every destination has a symbol, including those with artwork, so there is something to draw in
// either case.
QString WorkspaceDestinationInfo::symbol(WorkspaceDestination destination)
{
    switch (destination) {
    case WorkspaceDestination::projects:
        return QStringLiteral("folder");
    case WorkspaceDestination::stacks:
        return QStringLiteral("square.stack.3d.up");
    case WorkspaceDestination::activity:
        return QStringLiteral("chart.line.uptrend.xyaxis");
    case WorkspaceDestination::agents:
        return QStringLiteral("sparkles");
    case WorkspaceDestination::backups:
        return QStringLiteral("clock.arrow.circlepath");
    case WorkspaceDestination::ports:
        return QStringLiteral("network");
    case WorkspaceDestination::tools:
        return QStringLiteral("wrench.and.screwdriver");
    case WorkspaceDestination::settings:
        return QStringLiteral("gearshape");
    }
    return {};
}

// The characters must stay distinct, since each becomes a whole shortcut with Ctrl; two
// destinations sharing one would make the key ambiguous.
QString WorkspaceDestinationInfo::shortcutCharacter(WorkspaceDestination destination)
{
    switch (destination) {
    case WorkspaceDestination::projects:
        return QStringLiteral("1");
    case WorkspaceDestination::stacks:
        return QStringLiteral("2");
    case WorkspaceDestination::activity:
        return QStringLiteral("7");
    case WorkspaceDestination::agents:
        return QStringLiteral("3");
    case WorkspaceDestination::backups:
        return QStringLiteral("4");
    case WorkspaceDestination::ports:
        return QStringLiteral("5");
    case WorkspaceDestination::tools:
        return QStringLiteral("6");
    case WorkspaceDestination::settings:
        return QStringLiteral(",");
    }
    return {};
}

QKeySequence WorkspaceDestinationInfo::shortcut(WorkspaceDestination destination)
{
    // Activity gives "7" and so Ctrl+7. A comma normally separates the key presses of a sequence,
    // but at the very end of the string Qt reads it as the key itself, so settings becomes Ctrl+,
    // as intended.
    return QKeySequence(QStringLiteral("Ctrl+") + shortcutCharacter(destination));
}

QString WorkspaceDestinationInfo::shortcutLabel(WorkspaceDestination destination)
{
    // The label is derived from the key sequence, so it follows the shortcut when a character
    // changes, and it is spelled the way the platform writes it.
    return shortcut(destination).toString(QKeySequence::NativeText);
}

} // namespace tessary
