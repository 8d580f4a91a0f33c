#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <expected>

namespace tessary {

// The file-system chores of a build: whether a target folder may be used as it is, and removing a
// folder tree the build made.
class BuildFolder
{
public:
    // True when the folder lists an entry whose name does not begin with "." or an entry named ".git";
    // false for an empty folder, one holding only other hidden entries, or one that cannot be listed.
    static bool hasContent(const QString &path);

    // Removes the file or folder with everything in it; symbolic links inside are removed, never
    // followed. The error is the system's description of what stopped it.
    static std::expected<void, QString> removeTree(const QString &path);
    // The same on the file-system pool, so a large tree (a vendor or node_modules folder) never holds
    // up the GUI thread.
    static QCoro::Task<std::expected<void, QString>> removeTreeInBackground(const QString &path);

    // Whether anything, even a dangling symbolic link, is at the path.
    static bool exists(const QString &path);

    // The path with the home folder written as "~".
    static QString withHomeAbbreviated(const QString &path);
};

} // namespace tessary
