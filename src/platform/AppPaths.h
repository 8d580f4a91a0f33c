#pragma once

#include <QString>

namespace tessary {

// Where the program keeps its files. The data folder ("Tessary" in the user's data location) is
// created 0700 on first use; the config folder holds the settings file.
class AppPaths
{
public:
    // ~/.local/share/Tessary (the Application Support folder of the design).
    static QString dataFolder();
    // The user's data location itself, where older versions kept the store.
    static QString userDataLocation();
    // ~/.config/Tessary
    static QString configFolder();
    // A path inside the data folder; the folder itself is created, not the path.
    static QString dataPath(const QString &relative);

    // Creates a folder (and its parents) readable only by the user.
    static bool ensurePrivateFolder(const QString &path);
};

} // namespace tessary
