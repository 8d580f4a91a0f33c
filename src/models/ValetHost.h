#pragma once

#include <QLatin1Char>
#include <QList>
#include <QString>

#include <optional>

namespace tessary {

// One Valet-style local host (Laravel Herd or Ferncastle): where it keeps its state and tools. A plain
// value; two hosts are equal when every field is.
struct ValetHost
{
    QString runtimeId;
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
    static std::optional<ValetHost> hostForRuntimeId(const std::optional<QString> &runtimeId);

    // The folder holding the host's command-line tools, and the tool itself.
    QString binFolder() const { return supportFolder + QStringLiteral("/bin"); }
    QString toolPath() const { return binFolder() + QLatin1Char('/') + command; }
    // The host's Valet configuration folder and what the host keeps in it.
    QString valetFolder() const { return supportFolder + QStringLiteral("/config/valet"); }
    QString valetConfigFile() const { return valetFolder() + QStringLiteral("/config.json"); }
    QString sitesFolder() const { return valetFolder() + QStringLiteral("/Sites"); }
    QString certificatesFolder() const { return valetFolder() + QStringLiteral("/Certificates"); }

    // Laravel Herd is told apart by every field, never by its identifier alone.
    bool isHerd() const { return *this == herd(); }

    // A text written about Laravel Herd, about this host: every "Laravel Herd", then every remaining
    // "Herd", becomes the display name. Laravel Herd keeps the text as it is.
    QString rebrandText(const QString &text) const;
    // A command line written for Laravel Herd's tool and bin folder, pointed at this host's: the word
    // herd as a command (at the start, or after a blank, ";", "&", "|" or "(", and followed by a blank)
    // becomes this host's command, and ".../Application Support/Herd/bin" its bin folder.
    QString rewriteCommand(const QString &commandLine) const;

    bool operator==(const ValetHost &) const = default;
};

} // namespace tessary
