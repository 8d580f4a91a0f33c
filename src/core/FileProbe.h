#pragma once

#include <QString>

#include <optional>

namespace tessary {

// The file tests of project detection, which never fail: whatever cannot be read counts as absent.

// True when the file system reports an item at the path: a file, a folder or anything else; a
// symbolic link counts only when its target exists.
bool pathExists(const QString &path);

// The whole file decoded as strict UTF-8; nothing when it is missing, unreadable or not UTF-8.
std::optional<QString> readUtf8File(const QString &path);

// The parts joined with a single "/" between them.
QString joinPath(const QString &folder, const QString &name);

} // namespace tessary
