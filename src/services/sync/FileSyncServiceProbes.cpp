/*
 * Asks a server short questions over ssh and turns the raw text that comes back into typed
 * answers. Each public function builds a remote command, wraps it with sshCommand, awaits
 * executeSsh and then judges the output itself, not the result's success flag. The listing and the
 * count fence their answer between two echoed markers, so text around it, such as a login banner,
 * is ignored. The connection test prints keywords instead and maps them, or ssh's own error
 * phrases, to a message for the user. None of the functions needs another to have run first.
 */
#include "services/sync/FileSyncService.h"

#include "core/Log.h"
#include "core/ShellQuote.h"

#include <QCollator>

#include <algorithm>

// The small questions asked of a server: a folder listing, an entry count and the connection test.
// Every path reaches the remote shell as one single-quoted word.

namespace tessary {

namespace {

const QString kCategory = QStringLiteral("File System");

// Folds an empty string into nullopt, so a caller tests once for "nothing given".
std::optional<QString> nonEmpty(const std::optional<QString> &value)
{
    if (!value || value->isEmpty())
        return std::nullopt;
    return value;
}

// The text between the first begin marker and the first end marker after it.
std::optional<QString> payloadBetween(const std::optional<QString> &output, const QString &begin, const QString &end)
{
    if (!output)
        return std::nullopt;
    const qsizetype start = output->indexOf(begin);
    if (start < 0)
        return std::nullopt;
    const qsizetype from = start + begin.size();
    // Searching from the end of the begin marker skips an end marker that stands earlier in the
    // output. A missing end marker means the remote chain stopped before its last echo, so a
    // partial answer is dropped.
    const qsizetype stop = output->indexOf(end, from);
    if (stop < 0)
        return std::nullopt;
    return output->mid(from, stop - from);
}

// Takes off one slash at most: "/srv/site/" becomes "/srv/site", while "/srv/site//" keeps one.
// Callers can then append "/" and a name without doubling it.
QString withoutTrailingSlash(const QString &path)
{
    return path.endsWith(QLatin1Char('/')) ? path.chopped(1) : path;
}

// Strips only spaces and tabs, a narrower set than QString::trimmed() removes. Text made of blanks
// alone ends with start equal to end and gives an empty string.
QString trimBlanks(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && (text.at(start) == QLatin1Char(' ') || text.at(start) == QLatin1Char('\t')))
        ++start;
    while (end > start && (text.at(end - 1) == QLatin1Char(' ') || text.at(end - 1) == QLatin1Char('\t')))
        --end;
    return text.mid(start, end - start);
}

// Folders first, then files, each by name as the user's locale compares it, ignoring case.
void sortDirectoryEntries(QList<FileSyncService::RemoteDirectoryEntry> &entries)
{
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(entries.begin(), entries.end(),
        [&](const FileSyncService::RemoteDirectoryEntry &a, const FileSyncService::RemoteDirectoryEntry &b) {
            // Mixed pairs are settled by kind alone; names are compared only within the same kind.
            // Names that differ just in case, such as "Readme" and "README", compare equal, and
            // the stable sort leaves them in the order the server sent.
            if (a.isDirectory != b.isDirectory)
                return a.isDirectory;
            return collator.compare(a.name, b.name) < 0;
        });
}

} // namespace

// Returns nullopt when the folder could not be read and an empty list when it has no entries, so
// callers must keep the two apart. As a coroutine it holds only references to its arguments, which
// have to stay alive until the task finishes.
QCoro::Task<std::optional<QList<FileSyncService::RemoteDirectoryEntry>>> FileSyncService::listRemoteDirectory(
    const QString &host, const QString &user, int port, const std::optional<QString> &password,
    const std::optional<QString> &keyPath, const std::optional<QString> &jumpHosts, const QString &remoteRoot,
    const QString &relativePath)
{
    QString folder = withoutTrailingSlash(remoteRoot);
    if (!relativePath.isEmpty())
        folder += QLatin1Char('/') + relativePath;
    // The && chain reaches the end marker only if both cd and ls succeed. The ls flags give one
    // name per line, include dotfiles but not "." and "..", and put a slash after directories,
    // which the parser below relies on.
    const QString remote = QStringLiteral("echo '__TESSARY_LS_BEGIN__' && cd ") + shellQuote(folder)
        + QStringLiteral(" && ls -1Ap && echo '__TESSARY_LS_END__'");
    const QString line = sshCommand(user, host, port, password, keyPath, jumpHosts, remote);
    const SyncResult result = co_await executeSsh(line, 30, password);
    const std::optional<QString> payload
        = payloadBetween(result.output, QStringLiteral("__TESSARY_LS_BEGIN__"), QStringLiteral("__TESSARY_LS_END__"));
    if (!payload)
        co_return std::nullopt;

    QList<RemoteDirectoryEntry> entries;
    // The echo ends the begin marker with a newline, so the payload starts with an empty piece and
    // usually ends with one; the empty check drops them.
    for (const QString &raw : payload->split(QLatin1Char('\n'))) {
        const QString text = trimBlanks(raw);
        if (text.isEmpty())
            continue;
        RemoteDirectoryEntry entry;
        entry.isDirectory = text.endsWith(QLatin1Char('/'));
        entry.name = entry.isDirectory ? text.chopped(1) : text;
        // Paths stay relative to remoteRoot, so an entry can be passed back as relativePath to
        // open it: "css" found under "assets" becomes "assets/css".
        entry.relativePath = relativePath.isEmpty() ? entry.name : relativePath + QLatin1Char('/') + entry.name;
        entries.append(entry);
    }
    sortDirectoryEntries(entries);
    co_return entries;
}

// Counts what find prints below remotePath, the starting folder "." included, so an empty folder
// gives 1. Returns nullopt when the markers or the number are missing, never 0 as a sign of
// failure.
QCoro::Task<std::optional<int>> FileSyncService::countRemoteEntries(const QString &host, const QString &user, int port,
    const std::optional<QString> &password, const std::optional<QString> &keyPath,
    const std::optional<QString> &jumpHosts, const QString &remotePath, const QStringList &excludes, double timeout)
{
    QStringList prunes;
    // find . prints its paths with a leading "./", so each exclude needs the same prefix to match:
    // "cache" becomes -path './cache'. The -path test takes a shell pattern, so a * in an exclude
    // acts as a wildcard even inside the quotes.
    for (const QString &path : excludes)
        prunes.append(QStringLiteral("-path ") + shellQuote(QStringLiteral("./") + path));
    // Without excludes the group would be an empty pair of parentheses, which find rejects, hence
    // the plain form. With them, a matching folder is neither counted nor entered, and the -o
    // branch prints the rest.
    const QString counting = prunes.isEmpty() ? QStringLiteral("find . | wc -l")
                                              : QStringLiteral("find . \\( ") + prunes.join(QStringLiteral(" -o "))
            + QStringLiteral(" \\) -prune -o -print | wc -l");
    const QString remote = QStringLiteral("echo '__TESSARY_COUNT_BEGIN__' && cd ")
        + shellQuote(withoutTrailingSlash(remotePath)) + QStringLiteral(" && ") + counting
        + QStringLiteral(" && echo '__TESSARY_COUNT_END__'");
    const QString line = sshCommand(user, host, port, password, keyPath, jumpHosts, remote);
    const SyncResult result = co_await executeSsh(line, timeout, password);
    const std::optional<QString> payload = payloadBetween(
        result.output, QStringLiteral("__TESSARY_COUNT_BEGIN__"), QStringLiteral("__TESSARY_COUNT_END__"));
    if (!payload) {
        // The tail is logged because the error tends to follow any banner; the result's message
        // stands in when there is no output at all.
        Log::warning(kCategory,
            QStringLiteral("Remote entry count failed: ") + result.output.value_or(result.message).right(200));
        co_return std::nullopt;
    }
    bool ok = false;
    // Some versions of wc pad the number with spaces, and echo leaves a newline before it, so the
    // payload is trimmed before parsing.
    const int count = payload->trimmed().toInt(&ok);
    if (!ok)
        co_return std::nullopt;
    co_return count;
}

// Reports every outcome through the returned struct. themeExists is set only when the server
// answered about a theme, so an unset value means the question was not asked or got no answer.
QCoro::Task<FileSyncService::SshTestResult> FileSyncService::testSshConnection(const QString &host, const QString &user,
    int port, const std::optional<QString> &password, const std::optional<QString> &keyPath,
    const std::optional<QString> &jumpHosts, const QString &remotePath, const std::optional<QString> &themeName)
{
    if (host.isEmpty() || user.isEmpty())
        co_return SshTestResult { false, QStringLiteral("SSH not configured"),
            QStringLiteral("Please configure SSH host and user."), std::nullopt, std::nullopt };

    // The parts are joined with && into one command, so one login answers everything. Each if
    // block ends with status 0 whichever branch it takes, so a MISSING answer does not stop the
    // parts after it.
    QStringList probe { QStringLiteral("echo 'SSH_OK'") };
    if (!remotePath.isEmpty()) {
        probe.append(QStringLiteral("if [ -d ") + shellQuote(remotePath)
            + QStringLiteral(" ]; then echo 'PATH_OK'; else echo 'PATH_MISSING'; fi"));
        // The theme is checked only inside this block, since its folder is built from remotePath.
        if (const std::optional<QString> theme = nonEmpty(themeName)) {
            // Both inputs may carry a trailing slash: "/srv/site/" with "shop/" gives
            // "/srv/site/wp-content/themes/shop".
            const QString themePath = withoutTrailingSlash(
                withoutTrailingSlash(remotePath) + QStringLiteral("/wp-content/themes/") + *theme);
            probe.append(QStringLiteral("if [ -d ") + shellQuote(themePath)
                + QStringLiteral(" ]; then echo 'THEME_OK'; else echo 'THEME_MISSING'; fi"));
            // When ls fails its error text is discarded and NO_THEMES_DIR is printed, which the
            // parser leaves out of the suggestions. The list has to stay the last part, because
            // all text after "THEMES:" is read as theme names.
            probe.append(QStringLiteral("echo 'THEMES:' && ls -1 ")
                + shellQuote(remotePath + QStringLiteral("/wp-content/themes/"))
                + QStringLiteral(" 2>/dev/null || echo 'NO_THEMES_DIR'"));
        }
    }
    const QString line = sshCommand(user, host, port, password, keyPath, jumpHosts, probe.join(QStringLiteral(" && ")));
    const SyncResult result = co_await executeSsh(line, 15, password);
    const QString text = result.output.value_or(QString()).trimmed();

    SshTestResult test;
    test.remotePath = remotePath;
    // Checked before the text, so output that arrived ahead of the timeout cannot count as a
    // success. The wording repeats the 15 passed to executeSsh; change both together.
    if (result.timedOut) {
        test.message = QStringLiteral("Connection timed out");
        test.details = QStringLiteral("Could not reach the remote server within 15 seconds.");
        co_return test;
    }
    if (text.contains(QLatin1String("SSH_OK"))) {
        test.message = QStringLiteral("SSH connection successful");
        QString details = QStringLiteral("Connected to ") + user + QLatin1Char('@') + host;
        if (text.contains(QLatin1String("PATH_MISSING"))) {
            test.message = QStringLiteral("SSH OK, but remote path not found");
            details = QStringLiteral("The path '") + remotePath + QStringLiteral("' does not exist on the server.");
        } else if (text.contains(QLatin1String("PATH_OK"))) {
            details += QStringLiteral("\nRemote path verified: ") + remotePath;
        }
        if (text.contains(QLatin1String("THEME_MISSING"))) {
            test.message = QStringLiteral("SSH OK, but theme folder not found");
            test.themeExists = false;
            const qsizetype listing = text.indexOf(QLatin1String("THEMES:"));
            if (listing >= 0) {
                QStringList names;
                // The 7 is the length of "THEMES:", so the names start right after the label.
                for (const QString &name : text.mid(listing + 7).trimmed().split(QLatin1Char('\n'))) {
                    if (!name.isEmpty() && name != QLatin1String("NO_THEMES_DIR"))
                        names.append(name);
                }
                if (!names.isEmpty())
                    details += QStringLiteral("\n\nAvailable themes:\n• ") + names.join(QStringLiteral("\n• "));
            }
        } else if (text.contains(QLatin1String("THEME_OK"))) {
            details += QStringLiteral("\nTheme folder verified");
            test.themeExists = true;
        }
        test.details = details;
        // Only a missing remote path turns a working login into a failure; a missing theme changes
        // the message and themeExists but not this flag.
        test.success = !text.contains(QLatin1String("PATH_MISSING"));
        co_return test;
    }
    // Without SSH_OK the login did not get as far as running the probe, so the output is matched
    // against the ssh client's usual phrases. The first match wins, and unknown text is shown to
    // the user as it came.
    if (text.contains(QLatin1String("Permission denied"))) {
        test.message = QStringLiteral("Permission denied");
        test.details = QStringLiteral("SSH authentication failed. Check your username and password/key.");
    } else if (text.contains(QLatin1String("Connection refused"))) {
        test.message = QStringLiteral("Connection refused");
        test.details = QStringLiteral("The server refused the connection on port %1.").arg(port);
    } else if (text.contains(QLatin1String("Could not resolve hostname"))) {
        test.message = QStringLiteral("Host not found");
        test.details = QStringLiteral("Could not resolve hostname '") + host + QStringLiteral("'.");
    } else {
        test.message = QStringLiteral("Connection failed");
        test.details = text.isEmpty() ? QStringLiteral("Unknown error") : text;
    }
    co_return test;
}

} // namespace tessary
