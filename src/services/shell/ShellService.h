#pragma once

#include "services/shell/ShellError.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <array>
#include <expected>
#include <optional>

namespace tessary {

class Project;

// A child process's variables, by name.
using EnvironmentMap = QMap<QString, QString>;

// Where child processes look for the developer's tools and which variables they get, and the two
// checked runners of plain shell command lines.
//
// The folder, file and settings reads are synchronous, hold no state and may run on any thread. The
// login-shell PATH is asked for once per process; the asynchronous calls run on the GUI thread.
class ShellService
{
public:
    // An installed Node's major, minor and patch numbers, as nvm's folder names give them.
    using InstalledNodeVersion = std::array<qint64, 3>;

    static ShellService &shared();

    // --- Search folders and environment --------------------------------------------------------

    // The Node bin folder chosen through nvm, the PHP override's folder, then the Herd, Ferncastle,
    // Homebrew, system, Composer, Herd-lite and Herd application bin folders.
    static QStringList searchPaths(const QString &home, const std::optional<QString> &phpOverride);
    // searchPaths for a project served by the host of the runtime identifier: a Ferncastle project's
    // list has its own bin folder in front of Herd's.
    static QStringList searchPathsForRuntime(const std::optional<QString> &runtimeId);
    static QStringList searchPathsForProject(const Project &project);
    // The PHP binary chosen in the settings ("phpBinaryPath"), trimmed; nothing when blank.
    static std::optional<QString> phpBinaryOverride();

    // Herd's nvm, then the user's own.
    static QStringList nvmDirectories(const QString &home);
    // The bin folder of the Node that nvm would use for the project folder (its .nvmrc, else the
    // default alias, else the newest installed).
    static std::optional<QString> nodeBinDirectory(const std::optional<QString> &projectFolder, const QString &home);
    // The first meaningful line of the nearest .nvmrc in the folder or one of its ancestors.
    static std::optional<QString> nvmrcVersion(const QString &startFolder);
    // The Node versions installed in an nvm folder, newest first.
    static QList<InstalledNodeVersion> installedNodeVersions(const QString &nvmFolder);
    // The installed version a version request ("20", "v18.17", "node", an alias) names; at most five
    // alias hops are followed.
    static std::optional<InstalledNodeVersion> resolveNodeVersion(const QString &versionRequest,
        const QString &nvmFolder, const QList<InstalledNodeVersion> &installed, int depth);
    // The first line of a file that is neither blank nor a "#" comment, trimmed of spaces and tabs.
    static std::optional<QString> firstMeaningfulLine(const QString &filePath);

    // This program's environment with PATH extended by the search folders and the settings that keep
    // package managers and installers from waiting for answers.
    static EnvironmentMap childEnvironment(const QString &home);
    // childEnvironment plus TERM=xterm-256color when none is inherited, as NAME=value entries.
    static QStringList terminalEnvironment(const QString &home);

    // The user's login-shell PATH, asked for once per process by one shared query; never empty.
    static QCoro::Task<QString> loginShellPath();
    // The query itself: the last line "<shell> -lc 'echo $PATH'" prints, or this program's PATH.
    static QCoro::Task<QString> queryLoginShellPath();
    // The command line with the search path exported in front of it, for "<shell> -c" (shellExecutable()).
    static QCoro::Task<QString> withSearchPath(const QString &commandLine);

    // --- Checked runners -------------------------------------------------------------------------

    // Runs "<shell> -c <line>" (shellExecutable()) off the GUI thread with standard output and error
    // in one pipe and returns the output; a non-zero status is a commandFailed error. No time limit; once the shell has
    // ended, its output is awaited for a moment more, not for whatever it left running. The output
    // kept is bounded as CommandRun bounds it.
    QCoro::Task<std::expected<QString, ShellError>> runInBackgroundChecked(const QString &commandLine);
    // The same, blocking the calling thread until the output ends, returning it whatever the status.
    static std::expected<QString, ShellError> runCommandSync(const QString &commandLine);

    // A Boolean setting when one is stored under the key; the default otherwise.
    static bool boolPreference(const QString &key, bool defaultValue);
};

} // namespace tessary
