#pragma once

#include "services/environments/EnvFileWriteError.h"

#include <QString>

#include <expected>
#include <functional>
#include <optional>

namespace tessary {

// The largest .env that is read or written. Real ones hold a few KiB; even one full of embedded keys and
// certificates stays far below this. The cap keeps a link to a device, or a runaway file, from being read
// into memory whole, and PHP's dotenv reader slows down badly on very long values anyway.
inline constexpr qint64 maximumEnvFileSize = 1024 * 1024;

// A project's .env as read for a rewrite: its text and what the rewrite must keep.
struct EnvFileContents
{
    QString path; // the file read and replaced: the .env itself, or the file inside the folder it links to
    QString text; // without a leading byte-order mark
    bool byteOrderMark = false;

    // Kept by the rewrite.
    quint32 mode = 0;
    quint32 owner = 0;
    quint32 group = 0;
    // Tell whether the file changed between the read and the rewrite.
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedNs = 0;
};

// Reads the .env in a project folder. Nothing when the folder path is empty or the folder has no .env (a
// link whose target is missing counts as none). Refused with an error, and never read: anything that is
// not a regular file (a folder, a device, a pipe), a link to a file outside the folder, a file larger than
// maximumEnvFileSize, and text that is not UTF-8.
std::expected<std::optional<EnvFileContents>, EnvFileWriteError> readProjectEnvFile(const QString &folder);

// Replaces the file read as `original` with `text`, atomically: the new bytes go into an unnamed temporary
// file beside it (mode 0600 while it is written) that gets the old file's mode and owner and takes its
// place in one rename. The temporary has a name only between the link and the rename; one that a killed
// process left is removed by the next rewrite. Refused, writing nothing, when the file changed since it
// was read or the new text exceeds maximumEnvFileSize; a full disk and other write errors leave the old
// file in place and say so.
std::expected<void, EnvFileWriteError> replaceProjectEnvFile(const EnvFileContents &original, const QString &text);

// What became of a project's .env.
enum class EnvFileEdit {
    noFile, // there is none; nothing is created
    unchanged, // the edit needed no change, or made none
    rewritten,
};

// Changes a .env text: the new text, nothing when no change is needed, or why the change cannot be made.
using EnvTextEdit = std::function<std::expected<std::optional<QString>, EnvFileWriteError>(const QString &text)>;

// Reads the folder's .env (readProjectEnvFile), applies the edit and writes a changed text back
// (replaceProjectEnvFile).
std::expected<EnvFileEdit, EnvFileWriteError> editProjectEnvFile(const QString &folder, const EnvTextEdit &edit);

} // namespace tessary
