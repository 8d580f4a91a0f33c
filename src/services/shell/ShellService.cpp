/*
 * Works out which folders a child process searches for its programs, builds its environment, and
 * runs shell lines whose failures come back as ShellError. searchPaths() is the base:
 * childEnvironment() puts its folders before the inherited PATH, and withSearchPath() puts them
 * before the login shell's. The Node folder in that list comes from reading nvm's files on disk,
 * without running nvm. Both runners and the login-shell query ask shellExecutionRefusal() before
 * they start a shell. The login-shell PATH is the one shared result, kept for the life of the
 * program once its query has started.
 */
#include "services/shell/ShellService.h"

#include "core/SharedInstance.h"

#include "core/AsyncProcess.h"
#include "core/CommandRun.h"
#include "core/FireAndForget.h"
#include "core/ShellQuote.h"
#include "core/TextScan.h"
#include "models/Project.h"
#include "models/ValetHost.h"
#include "platform/UserDefaults.h"
#include "services/shell/CommandGate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFuture>
#include <QProcessEnvironment>
#include <QPromise>

#include <qcoro/qcorofuture.h>

#include <algorithm>

namespace tessary {

namespace {

bool isWholeDecimal(QStringView piece)
{
    // An empty piece must fail explicitly, since all_of is true for an empty range. Signs and
    // digits of other scripts fail too, so "+1" is not a number here.
    return !piece.isEmpty() && std::all_of(piece.begin(), piece.end(), [](QChar c) {
        return c >= QLatin1Char('0') && c <= QLatin1Char('9');
    });
}

// The path without its last component: "" for a bare name, "/" for a top-level entry.
QString parentPath(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return {};
    if (slash == 0)
        return QStringLiteral("/");
    return path.left(slash);
}

bool isExecutableFile(const QString &path)
{
    const QFileInfo info(path);
    // Folders usually carry the execute bit as well, so the file test is needed beside it.
    return info.isFile() && info.isExecutable();
}

QString versionText(const ShellService::InstalledNodeVersion &version)
{
    return QStringLiteral("%1.%2.%3").arg(version[0]).arg(version[1]).arg(version[2]);
}

// This program's own PATH, or the system folders when it has none.
QString ownPathOrDefault()
{
    // A PATH that is set but empty is returned as it is; the system folders stand in only when the
    // variable is missing.
    return qEnvironmentVariableIsSet("PATH") ? qEnvironmentVariable("PATH") : QStringLiteral("/usr/bin:/bin");
}

// The one query of the login-shell PATH: filled by the first caller, shared by all later ones.
std::optional<QFuture<QString>> &loginShellPathTask()
{
    // The optional stays empty until a query is started, which lets loginShellPath() tell "not
    // asked yet" from "asked, answer pending".
    static std::optional<QFuture<QString>> task;
    return task;
}

QCoro::Task<void> fulfilLoginShellPath(std::shared_ptr<QPromise<QString>> promise)
{
    const QString path = co_await ShellService::queryLoginShellPath();
    // The result must be in place before finish(), which is what resumes the callers waiting on
    // the shared future. The coroutine holds its own share of the promise, so it outlives the call
    // that started it.
    promise->addResult(path);
    promise->finish();
}

// "<shell> -c <line>" with standard output and error in one pipe, in this program's environment and
// folder, with no time limit.
Command shellCommand(const QString &commandLine)
{
    Command command;
    command.executable = shellExecutable();
    command.arguments = { QStringLiteral("-c"), commandLine };
    command.mergeOutput = true;
    return command;
}

} // namespace

ShellService &ShellService::shared()
{
    return SharedInstance<ShellService>::get();
}

// --- Search folders and environment ----------------------------------------------------------------

QStringList ShellService::searchPaths(const QString &home, const std::optional<QString> &phpOverride)
{
    // The order is the priority, since the first folder holding a program wins. The two steps
    // below prepend, so the final order is Node's folder, then the override's PHP folder, then
    // this list.
    QStringList folders = {
        home + QStringLiteral("/Library/Application Support/Herd/bin"),
        home + QStringLiteral("/Library/Application Support/Ferncastle/bin"),
        QStringLiteral("/usr/local/bin"),
        QStringLiteral("/opt/homebrew/bin"),
        QStringLiteral("/usr/bin"),
        home + QStringLiteral("/.composer/vendor/bin"),
        home + QStringLiteral("/.config/herd-lite/bin"),
        QStringLiteral("/Applications/Herd.app/Contents/Resources/bin"),
    };
    // An override that no longer points to an executable file is ignored. Otherwise its folder is
    // removed before it is prepended, so it moves to the front and is not listed twice.
    if (phpOverride && isExecutableFile(*phpOverride)) {
        const QString phpFolder = parentPath(*phpOverride);
        folders.removeAll(phpFolder);
        folders.prepend(phpFolder);
    }
    // No project folder is passed, so .nvmrc files play no part in this choice.
    if (const auto node = nodeBinDirectory(std::nullopt, home))
        folders.prepend(*node);
    return folders;
}

QStringList ShellService::searchPathsForRuntime(const std::optional<QString> &runtimeId)
{
    QStringList folders = searchPaths(QDir::homePath(), phpBinaryOverride());
    const std::optional<ValetHost> host = ValetHost::hostForRuntimeId(runtimeId);
    if (!host)
        return folders;

    // Finds the first folder that belongs to any host; that slot is where the requested host's own
    // folder will go. With folders N, A, B, C, where A and B are host folders and B is wanted, the
    // slot is 1 and the result is N, B, A, C. Folders ahead of the slot, such as Node's, keep
    // their lead.
    qsizetype position = -1;
    for (qsizetype i = 0; i < folders.size() && position < 0; ++i) {
        for (const ValetHost &candidate : ValetHost::all()) {
            if (folders[i] == candidate.binFolder()) {
                position = i;
                break;
            }
        }
    }
    if (position < 0)
        return folders;

    const QString ownBin = host->binFolder();
    folders.removeAll(ownBin);
    // The removal may have shortened the list, so the index is held to its new size; an index
    // equal to the size appends.
    folders.insert(std::min(position, folders.size()), ownBin);
    return folders;
}

QStringList ShellService::searchPathsForProject(const Project &project)
{
    return searchPathsForRuntime(project.runtimeId());
}

std::optional<QString> ShellService::phpBinaryOverride()
{
    // The trimmed text is copied with toString() in the same statement, while the temporary string
    // it comes from still exists.
    const QString path
        = trimBlanks(UserDefaults::standard().string(QStringLiteral("phpBinaryPath")).value_or(QString())).toString();
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

QStringList ShellService::nvmDirectories(const QString &home)
{
    return { home + QStringLiteral("/Library/Application Support/Herd/config/nvm"), home + QStringLiteral("/.nvm") };
}

std::optional<QString> ShellService::nodeBinDirectory(const std::optional<QString> &projectFolder, const QString &home)
{
    // The folders are tried in order, and all candidates of one are tried before the next is
    // looked at. A candidate that cannot be resolved, or whose bin folder has no executable node,
    // gives way to the next one.
    for (const QString &nvmFolder : nvmDirectories(home)) {
        const QList<InstalledNodeVersion> installed = installedNodeVersions(nvmFolder);
        if (installed.isEmpty())
            continue;

        QStringList candidates;
        if (projectFolder) {
            if (const auto nvmrc = nvmrcVersion(*projectFolder))
                candidates.append(*nvmrc);
        }
        if (const auto defaultAlias = firstMeaningfulLine(nvmFolder + QStringLiteral("/alias/default")))
            candidates.append(*defaultAlias);
        // The last resort, which resolves to the newest installed version, so a folder without
        // .nvmrc or default alias can still give an answer.
        candidates.append(QStringLiteral("node"));

        for (const QString &candidate : candidates) {
            const auto version = resolveNodeVersion(candidate, nvmFolder, installed, 0);
            if (!version)
                continue;
            const QString bin
                = nvmFolder + QStringLiteral("/versions/node/v") + versionText(*version) + QStringLiteral("/bin");
            if (isExecutableFile(bin + QStringLiteral("/node")))
                return bin;
        }
    }
    return std::nullopt;
}

std::optional<QString> ShellService::nvmrcVersion(const QString &startFolder)
{
    QString folder = startFolder;
    // Only the user's own "~" is expanded: mid(1) drops the tilde, so "~/code/app" becomes the
    // home folder plus "/code/app". A form such as "~name" is left alone.
    if (folder == QStringLiteral("~") || folder.startsWith(QStringLiteral("~/")))
        folder = QDir::homePath() + folder.mid(1);
    // Cleaning removes a trailing slash, so that each parentPath() below really goes up one
    // folder.
    folder = QDir::cleanPath(folder);

    for (;;) {
        const QString file
            = folder == QStringLiteral("/") ? QStringLiteral("/.nvmrc") : folder + QStringLiteral("/.nvmrc");
        // A .nvmrc that is unreadable or holds only blanks and comments does not end the search;
        // the walk goes on to the parent.
        if (auto line = firstMeaningfulLine(file))
            return line;
        const QString parent = parentPath(folder);
        // The walk ends at "/", which is its own parent, or at the first component of a relative
        // path, whose parent is empty.
        if (parent.isEmpty() || parent == folder)
            return std::nullopt;
        folder = parent;
    }
}

QList<ShellService::InstalledNodeVersion> ShellService::installedNodeVersions(const QString &nvmFolder)
{
    QList<InstalledNodeVersion> versions;
    const QStringList entries = QDir(nvmFolder + QStringLiteral("/versions/node"))
                                    .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        if (!entry.startsWith(QLatin1Char('v')))
            continue;
        QList<qint64> numbers;
        for (const QStringView piece : QStringView(entry).mid(1).split(QLatin1Char('.'), Qt::SkipEmptyParts)) {
            bool ok = false;
            const qint64 number = isWholeDecimal(piece) ? piece.toLongLong(&ok) : 0;
            if (ok)
                numbers.append(number);
        }
        // Only a name that yields exactly three numbers counts: "v20.11.1" gives 20, 11, 1, while
        // "v20.11" is skipped.
        if (numbers.size() == 3)
            versions.append(InstalledNodeVersion { numbers[0], numbers[1], numbers[2] });
    }
    // Newest first, compared as numbers, so 20.11.1 comes before 20.9.0. resolveNodeVersion()
    // relies on this order when it takes the first match.
    std::sort(versions.begin(), versions.end(), std::greater<>());
    return versions;
}

std::optional<ShellService::InstalledNodeVersion> ShellService::resolveNodeVersion(
    const QString &versionRequest, const QString &nvmFolder, const QList<InstalledNodeVersion> &installed, int depth)
{
    // Aliases may point to each other in a circle. The first call has depth 0, so at most five
    // alias steps are followed before the request is given up.
    if (depth > 5)
        return std::nullopt;
    const QString request = versionRequest.trimmed();
    if (request.isEmpty())
        return std::nullopt;
    if (request == QStringLiteral("node") || request == QStringLiteral("stable")) {
        if (installed.isEmpty())
            return std::nullopt;
        return installed.first();
    }

    const QStringView numbersPart
        = request.startsWith(QLatin1Char('v')) ? QStringView(request).mid(1) : QStringView(request);
    const QList<QStringView> pieces = numbersPart.split(QLatin1Char('.'));
    // A numeric request is a prefix, and the first installed version that starts with it is the
    // newest such one. With 22.1.0, 20.11.1 and 20.9.0 installed, "20" gives 20.11.1 and "v20.9"
    // gives 20.9.0. A number that matches nothing ends the search here and is not looked up as an
    // alias.
    if (std::all_of(pieces.begin(), pieces.end(), isWholeDecimal)) {
        // The comparison below runs for as many numbers as were requested, and an installed
        // version has only three, so a longer request must stop here.
        if (pieces.size() > 3)
            return std::nullopt;
        QList<qint64> wanted;
        for (const QStringView piece : pieces) {
            bool ok = false;
            wanted.append(piece.toLongLong(&ok));
            if (!ok)
                return std::nullopt; // too long to be any installed version
        }
        for (const InstalledNodeVersion &version : installed) {
            if (std::equal(wanted.begin(), wanted.end(), version.begin()))
                return version;
        }
        return std::nullopt;
    }

    // Anything else is taken as an alias: a file below the alias folder whose first meaningful
    // line is the next request, which may again be a number or another alias. A name with a slash,
    // such as "lts/iron", leads into a subfolder.
    const auto target = firstMeaningfulLine(nvmFolder + QStringLiteral("/alias/") + request);
    if (!target)
        return std::nullopt;
    return resolveNodeVersion(*target, nvmFolder, installed, depth + 1);
}

std::optional<QString> ShellService::firstMeaningfulLine(const QString &filePath)
{
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // The file is decoded as a whole, so one invalid byte sequence anywhere makes it count as
    // having no line.
    const auto text = strictUtf8(file.readAll());
    if (!text)
        return std::nullopt;

    qsizetype start = 0;
    const qsizetype size = text->size();
    while (start < size) {
        qsizetype end = start;
        while (end < size && !isLineBreak(text->at(end)))
            ++end;
        const QStringView line = trimBlanks(QStringView(*text).mid(start, end - start));
        // Blank lines and "#" comments are passed over: "# team default", an empty line and " 20 "
        // give "20". A last line without a line break is read like the others.
        if (!line.isEmpty() && !line.startsWith(QLatin1Char('#')))
            return line.toString();
        start = end + 1;
    }
    return std::nullopt;
}

EnvironmentMap ShellService::childEnvironment(const QString &home)
{
    EnvironmentMap environment;
    const QProcessEnvironment own = QProcessEnvironment::systemEnvironment();
    // The inherited variables go in first, so the PATH and the fixed values inserted below replace
    // any of the same name.
    for (const QString &name : own.keys())
        environment.insert(name, own.value(name));

    QString path = searchPaths(home, phpBinaryOverride()).join(QLatin1Char(':'));
    // Appended only when PATH exists, because a trailing colon would add an empty entry, which
    // shells read as the current folder.
    if (own.contains(QStringLiteral("PATH")))
        path += QLatin1Char(':') + own.value(QStringLiteral("PATH"));
    environment.insert(QStringLiteral("PATH"), path);

    // From here on the values tell common tools not to stop for questions, which a child without a
    // user at its input could not answer.
    environment.insert(QStringLiteral("CI"), QStringLiteral("true"));
    environment.insert(QStringLiteral("DEBIAN_FRONTEND"), QStringLiteral("noninteractive"));
    environment.insert(QStringLiteral("COMPOSER_NO_INTERACTION"), QStringLiteral("1"));
    environment.insert(QStringLiteral("NPM_CONFIG_YES"), QStringLiteral("true"));
    environment.insert(QStringLiteral("YARN_ENABLE_IMMUTABLE_INSTALLS"), QStringLiteral("false"));
    environment.insert(QStringLiteral("WP_CLI_PHP_ARGS"), QStringLiteral("-d memory_limit=512M"));
    return environment;
}

QStringList ShellService::terminalEnvironment(const QString &home)
{
    EnvironmentMap environment = childEnvironment(home);
    // A TERM that was inherited is kept; a program started without a terminal often has none.
    if (!environment.contains(QStringLiteral("TERM")))
        environment.insert(QStringLiteral("TERM"), QStringLiteral("xterm-256color"));
    QStringList entries;
    entries.reserve(environment.size());
    for (auto it = environment.cbegin(); it != environment.cend(); ++it)
        entries.append(it.key() + QLatin1Char('=') + it.value());
    return entries;
}

QCoro::Task<QString> ShellService::loginShellPath()
{
    std::optional<QFuture<QString>> &task = loginShellPathTask();
    // While shell execution is off no login shell runs. That stand-in answer is not kept, so the
    // user's own PATH is still asked for once the switch is turned on.
    if (!task && shellExecutionRefusal())
        co_return ownPathOrDefault();
    // Nothing suspends between this test and the assignment, and the future is stored before the
    // query starts. Callers that arrive on the same thread while the shell is still running
    // therefore find the future and wait for the one answer.
    if (!task) {
        auto promise = std::make_shared<QPromise<QString>>();
        promise->start();
        task = promise->future();
        fireAndForget(fulfilLoginShellPath(promise));
    }
    // A copy of the future is awaited, so the wait does not depend on the shared variable.
    const QFuture<QString> future = *task;
    co_return co_await future;
}

QCoro::Task<QString> ShellService::queryLoginShellPath()
{
    const QString ownPath = ownPathOrDefault();
    // A login shell runs the user's startup files: it is shell execution like any other.
    if (shellExecutionRefusal())
        co_return ownPath;

    const QStringList arguments = { QStringLiteral("-lc"), QStringLiteral("echo $PATH") };
    // Startup files may print text of their own, so only what follows the last line break is
    // considered; if that is blank, this program's own PATH is returned.
    const ProcessResult result = co_await AsyncProcess::execute(shellExecutable(), arguments, QString(), 10);
    const QString last = result.standardOutput.split(QLatin1Char('\n')).last().trimmed();
    co_return last.isEmpty() ? ownPath : last;
}

QCoro::Task<QString> ShellService::withSearchPath(const QString &commandLine)
{
    // The line is extended only after the login PATH is known. The program's search folders come
    // before it, so they win when both hold the same command.
    const QString loginPath = co_await loginShellPath();
    const QString folders = searchPaths(QDir::homePath(), phpBinaryOverride()).join(QLatin1Char(':'));
    // One quoted word: a folder name holding quotes, $(...) or backticks stays a name.
    co_return QStringLiteral("export PATH=") + shellQuote(folders + QLatin1Char(':') + loginPath) + QStringLiteral("; ")
        + commandLine;
}

// --- Checked runners ---------------------------------------------------------------------------------

QCoro::Task<std::expected<QString, ShellError>> ShellService::runInBackgroundChecked(const QString &commandLine)
{
    // The refusal is tested before anything is started, so a caller can tell a disabled switch
    // from a command that failed.
    if (shellExecutionRefusal())
        co_return std::unexpected(ShellError::permissionDenied());

    const QFuture<CommandOutcome> finished = CommandRun::run(shellCommand(commandLine));
    const CommandOutcome outcome = co_await finished;
    if (outcome.end == CommandOutcome::End::failedToStart)
        co_return std::unexpected(ShellError::launchFailed(outcome.launchError));

    // Standard error is merged into this text, so a failure message carries it too. Output that is
    // not valid UTF-8 becomes an empty string and is not an error by itself.
    QString text = strictUtf8(outcome.standardOutput).value_or(QString());
    // For a killed shell the status holds the signal number, so it cannot be judged alone. A shell
    // ended by signal 15 is reported as commandFailed with 15, its output led by "(process killed
    // by signal 15)".
    if (outcome.exit.status == 0 && !outcome.exit.signalled)
        co_return text;
    if (outcome.exit.signalled)
        text = QStringLiteral("(process killed by signal %1) ").arg(outcome.exit.status) + text;
    co_return std::unexpected(ShellError::commandFailed(outcome.exit.status, text));
}

std::expected<QString, ShellError> ShellService::runCommandSync(const QString &commandLine)
{
    if (shellExecutionRefusal())
        return std::unexpected(ShellError::permissionDenied());
    const auto run = CommandRun::start(shellCommand(commandLine));
    if (!run)
        return std::unexpected(ShellError::launchFailed(run.error()));
    // The output ends when the shell and whatever it started have closed the pipe (or a moment after
    // the shell's end); the status does not matter here. The run itself goes on to collect the shell.
    const QFuture<CommandOutcome> output = (*run)->outputEnded();
    // result() blocks the calling thread until the output has ended. A command that fails still
    // returns its text as a value; only a refusal or a failed start gives an error.
    return strictUtf8(output.result().standardOutput).value_or(QString());
}

bool ShellService::boolPreference(const QString &key, bool defaultValue)
{
    // The default applies only when storedBool() has no value to give, so a stored false wins over
    // a default of true.
    return UserDefaults::standard().storedBool(key).value_or(defaultValue);
}

} // namespace tessary
