#pragma once

#include <QString>
#include <QUuid>

#include <optional>

namespace tessary {

// Shell text a new tab runs once before it becomes an ordinary interactive shell, and the line it
// prints (dimmed) first: normally the command as the user would read it.
struct TerminalStartupCommand
{
    QString script;
    QString label;
    bool operator==(const TerminalStartupCommand &) const = default;
};

// One tab of the terminal panel. A restart gives the tab a new id.
struct TerminalTab
{
    QUuid id = QUuid::createUuid();
    QString cwd;
    std::optional<QString> title; // none: the panel shows the shell's name
    std::optional<TerminalStartupCommand> startupCommand;
    bool hasExited = false;
    bool operator==(const TerminalTab &) const = default;
};

} // namespace tessary
