#pragma once

#include <QString>

#include <expected>

namespace tessary {

// Copies an SQLite database file through SQLite's online backup API: the copy is one self-contained
// file (rollback-journal mode, no companions) holding a consistent snapshot, even while other
// connections keep the source open and write to it. Blocking; run it off the GUI thread.
//
// The target must not exist yet; on failure nothing is left at the target. The error is SQLite's
// or the file system's description.
std::expected<void, QString> sqliteBackup(const QString &sourcePath, const QString &targetPath);

} // namespace tessary
