#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace tessary {

// Finds the desktop applications the user can prefer (database clients, editors, terminals) by the
// identifiers the stored choices carry. On Linux an application counts as installed when one of its
// executables is on PATH or one of its .desktop entries is in an XDG applications folder. Applications
// that exist only on macOS have no entry here and are never found.
class ApplicationLocator
{
public:
    struct Location
    {
        // Absolute path of the executable found on PATH, or empty when only a .desktop entry exists.
        QString executable;
        // Absolute path of the .desktop entry, or empty when only the executable was found.
        QString desktopEntry;
    };

    // Where the application with this identifier is installed; nothing when it is not (or has no
    // Linux counterpart). Asks the file system afresh on every call.
    static std::optional<Location> locate(const QString &bundleIdentifier);
    static bool isInstalled(const QString &bundleIdentifier);

    // The executable names and .desktop file names tried for an identifier, in order.
    static QStringList executableNames(const QString &bundleIdentifier);
    static QStringList desktopEntryNames(const QString &bundleIdentifier);
};

} // namespace tessary
