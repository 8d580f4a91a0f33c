/*
 * Finds a PHP binary and reads its version by running it with "-v". detect() drives both steps:
 * when the setting is empty, autoDetectPHPBinary() fills it, and phpVersion() then runs whatever
 * the setting names. The path passes between the steps through the setting, not through a return
 * value, so a path stored earlier skips the search. Both run binaries through firstVersionLine(),
 * which starts nothing without the shell permission.
 */
#include "services/herd/PHPService.h"

#include "core/AsyncProcess.h"
#include "core/Log.h"
#include "core/SharedInstance.h"
#include "platform/UserDefaults.h"
#include "services/shell/PermissionsService.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>
#include <QStandardPaths>

namespace tessary {

namespace {

constexpr double probeTimeout = 15.0;

// The executable a path names as a shell would run it: a name without a slash is looked up on PATH.
QString executableFor(const QString &path)
{
    // "php" becomes the full path of the match on PATH, or empty when there is none; "bin/php" is
    // made absolute against the current folder.
    if (!path.contains(QLatin1Char('/')))
        return QStandardPaths::findExecutable(path);
    return QFileInfo(path).absoluteFilePath();
}

// The first line the binary prints for "-v"; nothing when it cannot run. Errors are not read.
QCoro::Task<std::optional<QString>> firstVersionLine(QString path)
{
    if (!PermissionsService::isShellExecutionEnabled())
        co_return std::nullopt;
    const QString executable = executableFor(path);
    if (executable.isEmpty())
        co_return std::nullopt;
    const QStringList arguments { QStringLiteral("-v") };
    const ProcessResult result = co_await AsyncProcess::execute(executable, arguments, QString(), probeTimeout);
    // Both conditions are needed: output that was printed counts even with exit code -1. Any other
    // exit code without output gives an empty line instead of none, and the callers reject that
    // because it holds no "PHP".
    if (result.exitCode == -1 && result.standardOutput.isEmpty())
        co_return std::nullopt;
    co_return result.standardOutput.section(QLatin1Char('\n'), 0, 0);
}

} // namespace

PHPService &PHPService::shared()
{
    return SharedInstance<PHPService>::get();
}

PHPService::PHPService(UserDefaults *defaults, QObject *parent)
    : QObject(parent)
    , m_defaults(defaults ? defaults : &UserDefaults::standard())
{ }

// The order is the priority, since the search stops at the first binary that answers: Herd's comes
// before Homebrew's, and the system's own comes last.
QStringList PHPService::candidates()
{
    const QString home = QDir::homePath();
    return { home + QStringLiteral("/Library/Application Support/Herd/bin/php"),
        home + QStringLiteral("/Library/Application Support/Ferncastle/bin/php"),
        QStringLiteral("/opt/homebrew/bin/php"), QStringLiteral("/usr/local/bin/php"),
        QStringLiteral("/Applications/MAMP/bin/php/php8.3.1/bin/php"),
        QStringLiteral("/Applications/MAMP/bin/php/php8.2.14/bin/php"),
        QStringLiteral("/Applications/MAMP/bin/php/php8.1.27/bin/php"), QStringLiteral("/usr/bin/php") };
}

std::optional<QString> PHPService::storedPath() const
{
    const std::optional<QString> path = m_defaults->string(QString::fromLatin1(binaryPathKey));
    if (!path || path->isEmpty())
        return std::nullopt;
    return path;
}

void PHPService::setDetecting(bool detecting)
{
    m_isDetecting = detecting;
    Q_EMIT isDetectingChanged();
}

QCoro::Task<void> PHPService::detect(bool force)
{
    if (m_hasDetected && !force)
        co_return;
    // Set before the first suspension, so a second unforced call returns at once even while this
    // detection is still waiting.
    m_hasDetected = true;
    setDetecting(true);
    QPointer<PHPService> guard(this);
    if (!storedPath()) {
        const std::optional<QString> found = co_await autoDetectPHPBinary();
        if (!guard)
            co_return;
        if (found)
            Log::info(QStringLiteral("Main UI"), *found);
    }
    // Read again because the search may just have stored a path. If the setting is still empty,
    // phpVersion() falls back to the php on PATH.
    const QString path = storedPath().value_or(QString());
    const std::optional<QString> version = co_await phpVersion(path);
    if (!guard)
        co_return;
    // A failed probe assigns none as well, so the version of an earlier detection does not linger.
    // The version is set before the detecting flag is cleared, so listeners see the result when
    // detection ends.
    m_detectedVersion = version;
    Q_EMIT detectedVersionChanged();
    setDetecting(false);
}

QCoro::Task<std::optional<QString>> PHPService::autoDetectPHPBinary()
{
    if (!PermissionsService::isShellExecutionEnabled())
        co_return std::nullopt;
    const QStringList places = candidates();
    QPointer<PHPService> guard(this);
    for (const QString &candidate : places) {
        if (!QFileInfo::exists(candidate))
            continue;
        const std::optional<QString> line = co_await firstVersionLine(candidate);
        // Tested before m_defaults is used, since the service may have been destroyed while the
        // binary ran.
        if (!guard)
            co_return std::nullopt;
        // Existing is not enough: a candidate that cannot run or prints something else is passed
        // over for the next one.
        if (line && line->contains(QStringLiteral("PHP"))) {
            m_defaults->setString(QString::fromLatin1(binaryPathKey), candidate);
            co_return QStringLiteral("Auto-detected PHP binary: ") + candidate;
        }
    }
    // Reached only when no fixed place answered. This binary is stored without being run; in
    // detect(), the phpVersion() call that follows shows whether it reports a version.
    const QString onPath = QStandardPaths::findExecutable(QStringLiteral("php"));
    if (onPath.isEmpty() || !QFileInfo::exists(onPath))
        co_return std::nullopt;
    m_defaults->setString(QString::fromLatin1(binaryPathKey), onPath);
    co_return QStringLiteral("Auto-detected PHP binary via which: ") + onPath;
}

QCoro::Task<std::optional<QString>> PHPService::phpVersion(QString path)
{
    const QString binary = path.isEmpty() ? QStringLiteral("php") : path;
    const std::optional<QString> line = co_await firstVersionLine(binary);
    if (!line)
        co_return std::nullopt;
    // All three numbers are required: "PHP 8.3.12 (cli)" gives "8.3.12" and "PHP 8.4.0RC1" gives
    // "8.4.0", while "PHP 8.3" gives none.
    static const QRegularExpression version(QStringLiteral("PHP (\\d+\\.\\d+\\.\\d+)"));
    const QRegularExpressionMatch match = version.match(*line);
    if (!match.hasMatch())
        co_return std::nullopt;
    co_return match.captured(1);
}

} // namespace tessary
