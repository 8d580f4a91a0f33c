#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace tessary {

// One Valet-style local host (Laravel Herd or Ferncastle): where it keeps its state and tools. A plain
// value; two hosts are equal when every field is.
struct ValetHost
{
    QString runtimeID;
    QString displayName;
    QString command;
    // The host's own folder under ~/Library/Application Support, kept exactly as the host tools use it.
    QString supportFolder;
    QString appBundleIdentifier;
    std::optional<QString> defaultAppPath;

    // The two hosts, built once from the home folder at first use.
    static const ValetHost &herd();
    static const ValetHost &ferncastle();
    // Laravel Herd, then Ferncastle.
    static const QList<ValetHost> &all();

    // No identifier: Laravel Herd (the host of projects that record none). Otherwise the host whose
    // runtime identifier matches exactly, or nothing (a container project, for one).
    static std::optional<ValetHost> hostForRuntimeID(const std::optional<QString> &runtimeID);

    // The folder holding the host's command-line tools.
    QString binFolder() const { return supportFolder + QStringLiteral("/bin"); }
    // The host's Valet configuration folder.
    QString valetFolder() const { return supportFolder + QStringLiteral("/config/valet"); }

    bool operator==(const ValetHost &) const = default;
};

} // namespace tessary
