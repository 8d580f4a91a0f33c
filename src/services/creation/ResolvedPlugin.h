#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace tessary {

// A tool of the developer-tools catalogue ("composer", "npm", "wp", "herd" …) with the state its
// detection found on this computer.
struct ResolvedPlugin
{
    struct Plugin
    {
        QString id;
        QString name;
        // The lowest version the creation accepts; none when any version will do.
        std::optional<QString> minimumVersion;
        bool operator==(const Plugin &) const = default;
    };

    struct PluginState
    {
        bool isInstalled = false;
        // The version found; none when the tool is missing or its version could not be read.
        std::optional<QString> installedVersion;
        bool operator==(const PluginState &) const = default;
    };

    Plugin plugin;
    PluginState state;

    bool operator==(const ResolvedPlugin &) const = default;
};

} // namespace tessary
