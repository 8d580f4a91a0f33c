#pragma once

#include "core/RawValue.h"

#include <QString>

namespace tessary {

class UserDefaults;

// The in-app notifications the bell shows about a project's state.
enum class ProjectStatusNotificationKind {
    devServerStarted,
    devServerStopped,
    runtimeFailed,
    healthDegraded,
    folderMissing
};

constexpr auto rawValueTable(ProjectStatusNotificationKind)
{
    using K = ProjectStatusNotificationKind;
    return std::to_array<RawValuePair<K>>({
        { K::devServerStarted, "devServerStarted" },
        { K::devServerStopped, "devServerStopped" },
        { K::runtimeFailed, "runtimeFailed" },
        { K::healthDegraded, "healthDegraded" },
        { K::folderMissing, "folderMissing" },
    });
}

QString title(ProjectStatusNotificationKind kind);

// The settings key that turns the kind on or off.
QString settingKey(ProjectStatusNotificationKind kind);

// The kind's own setting: on when absent or not a Boolean.
bool isEnabled(ProjectStatusNotificationKind kind, const UserDefaults &defaults);

} // namespace tessary
