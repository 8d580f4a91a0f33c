#pragma once

#include "models/WordPressLayout.h"
#include "services/sync/FileSyncService.h"

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace tessary {

class UserDefaults;

// The creation wizard's rules for names, paths and commands: pure functions of their arguments (the
// default theme-repository folder reads one setting). They also decide which outside values may go into
// a generated command at all.
class CreationRules
{
public:
    // A stack step's "composer …" or "php …" command pointed at Laravel Herd's PHP of `phpVersion`
    // (8.3 → php83) and its Composer launcher; any other command unchanged.
    static QString herdPHPCommand(const QString &command, const QString &phpVersion);
    // The project name a repository address suggests; never empty ("project" at worst).
    static QString projectNameFromRepoUrl(const QString &repositoryUrl);
    // The title of a theme or plugin install entry: for an address or path, its file name without a
    // query; a plain slug as it is.
    static QString installItemName(const QString &entry);
    // Not empty, not starting with ".", no "/" or ":".
    static bool isValidFolderName(const QString &name);
    // [standard] when the listing has "wp-content", else [bedrock] with both "web" and "config", else [].
    static QList<WordPressLayout> layoutsInRemoteRoot(const QList<FileSyncService::RemoteDirectoryEntry> &entries);
    // The paths without those below `folder` (the folder itself stays).
    static QSet<QString> removeDescendantPaths(const QSet<QString> &paths, const QString &folder);
    // The last percentage (0–100) in the output's last 1,500 characters, as a fraction.
    static std::optional<double> outputPercentage(const QString &output);
    // The stored "themeRepoDirectory", else ~/Repos, with the home folder written as "~".
    static QString defaultThemeRepoDirectory(const UserDefaults &defaults);
    // The setting's key.
    static QString themeRepoDirectoryKey();

    // "~" or "~/…" with the home folder put in, and the reverse; other paths unchanged.
    static QString expandingTilde(const QString &path);
    static QString abbreviatingHome(const QString &path);

    // Why an SSH login or a server copy's inputs cannot be put into a command, or nothing: a user, host
    // or jump host that begins with "-" (ssh would read it as an option), or a key file or jump host
    // holding a quote or backslash (they stand inside the quoted remote-shell option).
    static std::optional<QString> sshTargetError(
        const QString &user, const QString &host, const QString &keyPath, const QString &jumpHosts);
    // Why a repository address cannot be cloned, or nothing: one beginning with "-", a git transport
    // helper ("ext::…", any "x::…") or a scheme other than http, https, ssh, git and file.
    static std::optional<QString> cloneUrlError(const QString &repositoryUrl);
    // A shell command that only reports `message` on standard error and fails; "(exit 1)" rather than
    // "exit", so a build shell that runs it stays alive. What a step runs instead of a refused value.
    static QString refusingCommand(const QString &message);
    // Letters, marks and digits of any script, "-" and "_", at least one: a name a shell reads as plain
    // text wherever it stands.
    static bool isPlainName(const QString &name);
    // Blanks and tabs off both ends; line breaks stay.
    static QString trimmedBlanks(const QString &text);
    // How the steps run WP-CLI: through the PHP interpreter with a 512 MB memory limit. Ends in a blank.
    static QString wpCliPrefix();

    // Why a branch to clone is refused before git checks it, or nothing: one beginning with "-" or
    // holding white space or control characters. The clone step also has git check the name.
    static std::optional<QString> cloneBranchError(const QString &branch);
};

} // namespace tessary
