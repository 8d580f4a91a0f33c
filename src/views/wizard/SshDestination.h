#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace tessary {

// A connection read from text a user pasted: an ssh command line, an ssh:// or sftp:// address, or
// (when asked) a bare user@host with an optional path.
struct SshDestination
{
    std::optional<QString> user;
    QString host;
    std::optional<int> port;
    std::optional<QString> identityFile;
    std::optional<QString> jumpHost;
    std::optional<QString> remotePath;

    // Nothing when the text describes no usable destination. Without `acceptBareTarget` only text that
    // starts with "ssh" or is an ssh:// or sftp:// address counts.
    static std::optional<SshDestination> parse(const QString &text, bool acceptBareTarget);
    // Words as a POSIX shell splits them: quotes and backslashes respected and removed.
    static QStringList tokenize(const QString &text);

    bool operator==(const SshDestination &) const = default;
};

} // namespace tessary
