#pragma once

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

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

// What the creation needs of the tools catalogue: one detection of every tool (concurrent callers
// share the one in flight), then the tools with their state.
class ToolDetection
{
public:
    virtual ~ToolDetection() = default;

    virtual QCoro::Task<void> detectPlugins() = 0;
    virtual QList<ResolvedPlugin> resolvedPlugins() const = 0;
};

} // namespace tessary
