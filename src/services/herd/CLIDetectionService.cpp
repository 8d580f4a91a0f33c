/*
 * Finds installed PHP and Node.js versions by reading a bin folder and running version commands.
 * For PHP, readBinFolder collects the names on a worker thread, then each binary is asked for its
 * version; a folder that is missing or cannot be listed leads to "php -v" in the login shell
 * instead. For Node.js, Herd's list is tried first and "node --version" second. Commands run only
 * while shell execution is enabled, and a refused, failed or timed-out one simply yields no
 * output, so detection falls back instead of reporting an error.
 */
#include "services/herd/CLIDetectionService.h"

#include "core/AsyncProcess.h"
#include "core/Command.h"
#include "core/Log.h"
#include "core/SharedInstance.h"
#include "core/TextScan.h"
#include "services/shell/PermissionsService.h"
#include "services/shell/ShellService.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include <unistd.h>

namespace tessary {

namespace {

// Version commands are short; one that hangs is given up after this long.
constexpr double commandTimeout = 30.0;

const QString category = QString::fromLatin1(CLIDetectionService::logCategory);

// Replaces PATH for the child process only; the application's own environment stays as it is.
QProcessEnvironment commandEnvironment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PATH"), CLIDetectionService::commandPath());
    return environment;
}

// Output of a failed command is dropped, so an error text containing digits is never parsed as a
// version.
std::optional<QString> outputOf(const ProcessResult &result)
{
    if (!result.succeeded())
        return std::nullopt;
    return result.standardOutput;
}

// A line in the user's login shell.
QCoro::Task<std::optional<QString>> runInLoginShell(QString commandLine)
{
    // A disabled permission looks to the caller just like a failed command. It is read again for
    // each command, so switching it off takes effect even in the middle of a detection.
    if (!PermissionsService::isShellExecutionEnabled())
        co_return std::nullopt;
    // The login option makes the shell read the user's profile, which may add folders to the PATH
    // passed in.
    const QStringList arguments { QStringLiteral("-l"), QStringLiteral("-c"), commandLine };
    const QProcessEnvironment environment = commandEnvironment();
    const ProcessResult result
        = co_await AsyncProcess::execute(shellExecutable(), arguments, QString(), commandTimeout, environment);
    co_return outputOf(result);
}

// Starts the file directly, without a shell, so blanks or special characters in the path need no
// quoting. The arguments are taken by value because a coroutine can outlive the caller's
// variables.
QCoro::Task<std::optional<QString>> runBinary(QString path, QStringList arguments)
{
    if (!PermissionsService::isShellExecutionEnabled())
        co_return std::nullopt;
    const QProcessEnvironment environment = commandEnvironment();
    const ProcessResult result
        = co_await AsyncProcess::execute(path, arguments, QString(), commandTimeout, environment);
    co_return outputOf(result);
}

// What the bin folder holds, read off the GUI thread.
struct BinFolder
{
    bool exists = false;
    // Stays false for a folder that exists but is not a readable directory. This separates "could
    // not look" from "looked and found no binaries".
    bool listed = false;
    std::optional<QString> active;
    QStringList binaries;
};

// Blocks on the file system and touches no shared object, so it can run on a worker thread.
BinFolder readBinFolder(const QString &binFolder)
{
    BinFolder folder;
    const QFileInfo info(binFolder);
    folder.exists = info.exists();
    if (!folder.exists)
        return folder;
    folder.active = CLIDetectionService::activeVersion(binFolder);
    QDir dir(binFolder);
    if (!info.isDir() || !info.isReadable())
        return folder;
    folder.listed = true;
    // Accepts exactly "php" and two digits: "php83" passes, "php" and "php83-fpm" do not.
    // guessedVersion relies on this.
    static const QRegularExpression binaryName(QStringLiteral("^php\\d{2}$"));
    // The System filter also lists broken links, so such a binary still appears, with its guessed
    // version. The order is left open because the finished list is sorted later.
    const QStringList names
        = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QString &name : names)
        if (binaryName.match(name).hasMatch())
            folder.binaries.append(name);
    return folder;
}

// Needs a name of at least five characters: "php83" gives "8.3".
QString guessedVersion(const QString &binaryName)
{
    return binaryName.at(3) + QLatin1Char('.') + binaryName.at(4);
}

QList<PHPVersion> toPHPVersions(const QList<PHPVersion> &raw)
{
    return inPHPVersionOrder(raw);
}

} // namespace

CLIDetectionService &CLIDetectionService::shared()
{
    return SharedInstance<CLIDetectionService>::get();
}

CLIDetectionService::CLIDetectionService(QObject *parent)
    : QObject(parent)
{ }

// The search folders come before the inherited PATH, so a binary found in them wins over one of
// the same name elsewhere.
QString CLIDetectionService::commandPath()
{
    const QStringList folders = ShellService::searchPaths(QDir::homePath(), ShellService::phpBinaryOverride());
    return folders.join(QLatin1Char(':')) + QLatin1Char(':') + qEnvironmentVariable("PATH");
}

std::optional<QString> CLIDetectionService::parseVersion(const QString &output)
{
    // Takes the first match, so "PHP 8.3.12 (cli)" gives "8.3.12" and "8.4.0RC1" gives "8.4.0". A
    // number without a dot does not count.
    static const QRegularExpression version(QStringLiteral("(\\d+\\.\\d+\\.?\\d*)"));
    const QRegularExpressionMatch match = version.match(output.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1);
}

// Works out the version from the name that the "php" entry leads to, without running anything. The
// entry may be a link or a small script that starts the real binary.
std::optional<QString> CLIDetectionService::activeVersion(const QString &binFolder)
{
    const QString entry = binFolder + QStringLiteral("/php");
    QString name;
    char target[4096];
    const QByteArray path = QFile::encodeName(entry);
    // Only the link's own text is read, so its target need not exist. readlink adds no terminating
    // zero, which is why the returned length sets the size of the array below.
    const ssize_t length = ::readlink(path.constData(), target, sizeof target);
    if (length >= 0) {
        // The last component of the destination as written in the link.
        name = QFileInfo(QFile::decodeName(QByteArray(target, qsizetype(length)))).fileName();
    } else {
        // readlink also fails when the entry is missing; opening it then fails too and the answer
        // is nothing.
        QFile file(entry);
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        const QString text = QString::fromUtf8(file.readAll());
        // Looks for the binary started by exec: a script line with exec /opt/bin/php84 gives
        // "php84". The path before the name may not contain a blank.
        static const QRegularExpression exec(QStringLiteral("exec\\s+\\S*?(php\\d\\d)\\b"));
        const QRegularExpressionMatch match = exec.match(text);
        if (!match.hasMatch())
            return std::nullopt;
        name = match.captured(1);
    }
    // Turns "php83" into "8.3", the same form guessedVersion gives, so the two can be compared. A
    // link to a plain "php" has no digits and gives nothing.
    static const QRegularExpression digits(QStringLiteral("php(\\d)(\\d)"));
    const QRegularExpressionMatch match = digits.match(name);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1) + QLatin1Char('.') + match.captured(2);
}

// Reads one version per line: "* 20.11.0 (active)" gives "20.11.0", marked active by either sign.
// Other text on a line stays part of the version.
QList<NodeVersion> CLIDetectionService::parseNodeVersionList(const QString &output)
{
    QList<NodeVersion> versions;
    const QStringList lines = output.split(QLatin1Char('\n'));
    for (const QString &rawLine : lines) {
        const QString line = trimBlanks(rawLine).toString();
        if (line.isEmpty())
            continue;
        const bool active = line.contains(QStringLiteral("(active)")) || line.contains(QLatin1Char('*'));
        QString version = line;
        version.remove(QStringLiteral("(active)"));
        version.remove(QLatin1Char('*'));
        version = trimBlanks(version).toString();
        // A line that held nothing but markers is skipped.
        if (version.isEmpty())
            continue;
        versions.append({ QStringLiteral("Herd-") + version, version, active, NodeVersion::Source::herd });
    }
    return versions;
}

QCoro::Task<QList<PHPVersion>> CLIDetectionService::detectPHPVersions(QString binFolder)
{
    Log::info(category, QStringLiteral("Detecting PHP versions"));
    QFuture<BinFolder> reading = QtConcurrent::run([binFolder] { return readBinFolder(binFolder); });
    const BinFolder folder = co_await reading;

    // A listed folder settles the answer even when it holds no binaries: the result is then empty
    // and the system PHP is not tried.
    if (folder.exists && folder.listed) {
        QList<PHPVersion> found;
        for (const QString &name : folder.binaries) {
            const QString guessed = guessedVersion(name);
            const QString binary = binFolder + QLatin1Char('/') + name;
            const QStringList arguments { QStringLiteral("-v") };
            // The binaries run one after another, so the waiting times of several hanging ones add
            // up.
            const std::optional<QString> output = co_await runBinary(binary, arguments);
            // A binary that cannot be run or prints no version is still listed, as "8.3" instead
            // of, say, "8.3.12".
            const QString version = output ? parseVersion(*output).value_or(guessed) : guessed;
            // Active by the name the "php" entry points at, not by what the binary reports.
            const bool active = folder.active && *folder.active == guessed;
            found.append({ version, version, active, PHPVersion::Source::herd });
        }
        co_return toPHPVersions(found);
    }

    // Whatever the login shell finds as "php" is the one in use, so this single entry is marked
    // active.
    const QString fallback = QStringLiteral("php -v");
    const std::optional<QString> output = co_await runInLoginShell(fallback);
    if (output)
        if (const std::optional<QString> version = parseVersion(*output))
            co_return QList<PHPVersion> { { *version, *version, true, PHPVersion::Source::system } };
    co_return QList<PHPVersion>();
}

QCoro::Task<QList<NodeVersion>> CLIDetectionService::detectNodeVersions()
{
    Log::info(category, QStringLiteral("Detecting Node.js versions"));
    if (PermissionsService::isHerdIntegrationEnabled()) {
        const QString list = QStringLiteral("herd node-versions");
        const std::optional<QString> output = co_await runInLoginShell(list);
        if (output) {
            const QList<NodeVersion> herdVersions = parseNodeVersionList(*output);
            // Only a list with entries ends the search; a failed command or an empty list goes on
            // to the system's Node.js.
            if (!herdVersions.isEmpty())
                co_return inNodeVersionOrder(herdVersions);
        }
    }
    const QString nodeVersion = QStringLiteral("node --version");
    const std::optional<QString> output = co_await runInLoginShell(nodeVersion);
    if (output) {
        // "v20.11.0" and its line end become "20.11.0". The "System-" prefix below keeps this
        // entry apart from a Herd one with the same version.
        QString version = output->trimmed();
        version.remove(QLatin1Char('v'));
        if (!version.isEmpty())
            co_return QList<NodeVersion> { { QStringLiteral("System-") + version, version, true,
                NodeVersion::Source::system } };
    }
    co_return QList<NodeVersion>();
}

} // namespace tessary
