#pragma once

#include <QString>

#include <optional>

namespace tessary {

// A short line from the statistics rsync prints at the end of a copy, such as "1,234 files · 56.7 MB":
// the number of files as printed and, when the total size is known and not zero, that size. Nothing
// when the text holds no "Number of files:" line.
std::optional<QString> rsyncTransferSummary(const QString &text);

// A byte count as a file manager shows it, in decimal units: "999 bytes", "12 KB", "56.7 MB", "1.23 GB".
QString formattedFileSize(qint64 bytes);

} // namespace tessary
