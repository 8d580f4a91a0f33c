/*
 * Turns requests about a host into shell command lines and reads the host's configuration. Each
 * command line, blocking or not, is wrapped by hostCommand(), which sets the environment and
 * silences output, and is judged by succeeded(). Blocking callers go through runCommand(),
 * coroutines through runInBackground(), and the version changes pass through isolate() for their
 * log lines. loadConfig() keeps Laravel Herd's decoded file in the cache members, while another
 * host's sites are read again on each call. The permission is checked at each of these entry
 * points, so switching it off takes effect at the next call.
 */
#include "services/herd/HerdService.h"

#include "core/Command.h"
#include "core/CommandRun.h"
#include "core/Log.h"
#include "core/ShellQuote.h"
#include "platform/ApplicationLauncher.h"
#include "services/herd/HerdServices.h"
#include "services/herd/ValetHostFiles.h"
#include "services/shell/PermissionsService.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcessEnvironment>

#include <qcoro/qcorofuture.h>

namespace tessary {

namespace {

void log(const QString &message, ActivityType level)
{
    Log::write(QString::fromLatin1(HerdService::logCategory), message, level);
}

bool herdIntegrationOn()
{
    return PermissionsService::isHerdIntegrationEnabled();
}

// The text of a value inside single quotes that the command line itself supplies.
QString escapedForQuotes(const QString &value)
{
    // A quote cannot be escaped inside single quotes, so each one closes the text, adds an escaped
    // quote and opens it again: it's becomes it'\''s. The result is only right between quotes that
    // the caller writes.
    QString escaped = value;
    escaped.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return escaped;
}

QStringList hostEnvironment(const ValetHost &host)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString inherited = environment.value(QStringLiteral("PATH"));
    // PATH is searched from left to right, so the host's own tools are found before others of the
    // same name. Only this copy of the environment changes, not the application's.
    environment.insert(QStringLiteral("PATH"),
        QStringList { host.binFolder(), QStringLiteral("/usr/local/bin"), QStringLiteral("/opt/homebrew/bin") }.join(
            QLatin1Char(':'))
            + QLatin1Char(':') + inherited);
    return environment.toStringList();
}

// The host tools start daemons that would inherit an output pipe and keep it open for good, so
// everything after the shell's own start-up goes to /dev/null; only the status counts.
Command hostCommand(const ValetHost &host, const QString &commandLine)
{
    Command command;
    command.executable = shellExecutable();
    // An exec with redirections and no program changes the shell itself, so every command in the
    // line, and whatever those start, inherits /dev/null. The line is appended as it is; its
    // values must already be quoted.
    command.arguments
        = { QStringLiteral("-l"), QStringLiteral("-c"), QStringLiteral("exec >/dev/null 2>&1; ") + commandLine };
    command.environment = hostEnvironment(host);
    command.mergeOutput = true;
    command.keepOutput = false;
    return command;
}

bool succeeded(const CommandOutcome &outcome)
{
    // Status 0 alone is not enough: a command that did not run to its exit, or that a signal
    // ended, counts as failed too.
    return outcome.end == CommandOutcome::End::exited && !outcome.exit.signalled && outcome.exit.status == 0;
}

bool runHostCommand(const ValetHost &host, const QString &commandLine)
{
    if (!herdIntegrationOn())
        return false;
    QFuture<CommandOutcome> run = CommandRun::run(hostCommand(host, commandLine));
    // Holds the calling thread until the shell ends, however long that takes; on the GUI thread
    // the window would freeze. Coroutines use runInBackground() instead.
    run.waitForFinished();
    return succeeded(run.result());
}

} // namespace

HerdService::HerdService(const ValetHost &host, QObject *parent)
    : QObject(parent)
    , m_host(host)
    , m_configPath(QDir::homePath() + QStringLiteral("/.config/herd/config.json"))
    , m_clock([] { return QDateTime::currentDateTimeUtc(); })
{ }

HerdService &HerdService::herd()
{
    return HerdServices::shared().herd();
}

HerdService &HerdService::ferncastle()
{
    return HerdServices::shared().ferncastle();
}

HerdService &HerdService::forHost(const ValetHost &host)
{
    return HerdServices::shared().forHost(host);
}

void HerdService::setClock(std::function<QDateTime()> clock)
{
    m_clock = std::move(clock);
}

QStringList HerdService::siteNames() const
{
    if (!herdIntegrationOn())
        return {};
    if (!m_host.isHerd()) {
        QStringList names;
        for (const ValetSite &site : ValetHostFiles::valetSites(m_host))
            names.append(site.name);
        return names;
    }
    QFile file(m_configPath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Text that is not valid JSON gives a null document, whose object is empty, so "sites" is no
    // array and the answer is an empty list.
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    const QJsonValue sites = document.object().value(QStringLiteral("sites"));
    if (!sites.isArray())
        return {};
    // Two passes: one entry that is no object empties the whole answer, while an object without a
    // text name is only skipped. [{"name": "a"}, {"name": 5}] gives "a"; [{"name": "a"}, "b"]
    // gives nothing.
    const QJsonArray list = sites.toArray();
    // Read loosely: a list of objects, each giving its name when it has a text one.
    for (const QJsonValue &site : list)
        if (!site.isObject())
            return {};
    QStringList names;
    for (const QJsonValue &site : list) {
        const QJsonValue name = site.toObject().value(QStringLiteral("name"));
        if (name.isString())
            names.append(name.toString());
    }
    return names;
}

std::optional<HerdConfig> HerdService::loadConfig()
{
    // Checked before the cache, so a record read earlier is not handed out once the permission is
    // off.
    if (!herdIntegrationOn())
        return std::nullopt;
    // Built afresh on each call; the cache members and the error flag serve Laravel Herd only.
    if (!m_host.isHerd()) {
        HerdConfig config;
        for (const ValetSite &site : ValetHostFiles::valetSites(m_host))
            config.sites.append({ site.name, site.path, site.isSecure });
        config.phpVersion = ValetHostFiles::valetPHPVersion(m_host);
        return config;
    }
    // Taken once, for the age test and for the new time stamp. A record read at 12:00:00.000 is
    // served up to 12:00:29.999 and read again at 12:00:30.000.
    const QDateTime now = m_clock();
    // A clock set back still serves the cache: only "less than 30 seconds since" counts.
    if (m_cachedConfig && m_configLastModified && m_configLastModified->msecsTo(now) < qint64(configCacheTTL * 1000))
        return m_cachedConfig;
    QFile file(m_configPath);
    if (!file.open(QIODevice::ReadOnly)) {
        // The flag is shared with the decoding failure below: a file that is first missing and
        // then malformed logs one line, until a successful read resets it. The time stamp stays as
        // it was, so a failure does not start a new 30-second wait.
        if (!m_hasLoggedConfigError) {
            log(QStringLiteral("Could not read Herd config file"), ActivityType::debug);
            m_hasLoggedConfigError = true;
        }
        return std::nullopt;
    }
    auto decoded = HerdConfig::decode(file.readAll());
    if (!decoded) {
        if (!m_hasLoggedConfigError) {
            log(QStringLiteral("Failed to decode Herd config: ") + decoded.error().message(), ActivityType::debug);
            m_hasLoggedConfigError = true;
        }
        return std::nullopt;
    }
    m_cachedConfig = std::move(*decoded);
    // Despite the member's name, this is the time of this read, not the file's modification time.
    m_configLastModified = now;
    m_hasLoggedConfigError = false;
    return m_cachedConfig;
}

bool HerdService::runCommand(const QString &commandLine) const
{
    // The line reaches the shell unchanged, so the caller must have quoted the values in it.
    return runHostCommand(m_host, commandLine);
}

// The line is taken by value because a coroutine keeps its own copy of such a parameter, while a
// reference could outlive the caller's text. The command is complete before the wait, and no
// member is used after it.
QCoro::Task<bool> HerdService::runInBackground(QString commandLine) const
{
    if (!herdIntegrationOn())
        co_return false;
    const Command command = hostCommand(m_host, commandLine);
    QFuture<CommandOutcome> run = CommandRun::run(command);
    const CommandOutcome outcome = co_await run;
    co_return succeeded(outcome);
}

QCoro::Task<bool> HerdService::startServices()
{
    if (!herdIntegrationOn())
        co_return false;
    // Copied before the wait so that the closing log lines do not need the service's own members.
    const QString name = m_host.displayName;
    log(QStringLiteral("Starting ") + name + QStringLiteral(" services..."), ActivityType::info);
    const QString line = m_host.command + QStringLiteral(" start");
    const bool started = co_await runInBackground(line);
    if (started)
        log(name + QStringLiteral(" services started"), ActivityType::success);
    else
        log(QStringLiteral("Failed to start ") + name + QStringLiteral(" services"), ActivityType::error);
    co_return started;
}

void HerdService::openApp()
{
    const std::optional<ApplicationLocator::Location> application = ValetHostFiles::application(m_host);
    if (!application) {
        log(m_host.displayName + QStringLiteral(" app not found"), ActivityType::error);
        return;
    }
    const std::expected<void, QString> launched = ApplicationLauncher::launch(*application);
    if (!launched)
        log(QStringLiteral("Failed to open ") + m_host.displayName + QStringLiteral(": ") + launched.error(),
            ActivityType::error);
    else
        log(QStringLiteral("Opened ") + m_host.displayName, ActivityType::success);
}

// All four texts are taken by value, since the outcome messages are needed after the wait, when
// the caller's strings may be gone.
QCoro::Task<bool> HerdService::isolate(QString commandLine, QString before, QString succeeded, QString failed)
{
    if (!herdIntegrationOn()) {
        // A refusal is logged here with its reason, as a warning, and the "before" line is not
        // written because nothing was tried.
        log(failed + QStringLiteral(": ")
                + PermissionsService::disabledMessage(PermissionsService::Permission::herdIntegration),
            ActivityType::warning);
        co_return false;
    }
    log(before, ActivityType::info);
    const bool done = co_await runInBackground(commandLine);
    log(done ? succeeded : failed, done ? ActivityType::success : ActivityType::error);
    co_return done;
}

QCoro::Task<bool> HerdService::setPhpVersion(const QString &site, const QString &phpVersion)
{
    // For version 8.3 and site blog the line is the tool's name followed by isolate '8.3'
    // --site='blog'. The references are read only here, before the wait; isolate() gets finished
    // strings.
    const QString line = m_host.command + QStringLiteral(" isolate ") + shellQuote(phpVersion)
        + QStringLiteral(" --site=") + shellQuote(site);
    const QString before = QStringLiteral("Setting PHP ") + phpVersion + QStringLiteral(" for site: ") + site;
    const QString succeeded = QStringLiteral("Successfully set PHP ") + phpVersion + QStringLiteral(" for ") + site;
    const QString failed = QStringLiteral("Failed to set PHP version for ") + site;
    co_return co_await isolate(line, before, succeeded, failed);
}

QCoro::Task<bool> HerdService::removePhpIsolation(const QString &site)
{
    const QString line = m_host.command + QStringLiteral(" unisolate --site=") + shellQuote(site);
    const QString before = QStringLiteral("Removing PHP isolation for site: ") + site;
    const QString succeeded = QStringLiteral("Removed PHP isolation for ") + site;
    const QString failed = QStringLiteral("Failed to remove PHP isolation for ") + site;
    co_return co_await isolate(line, before, succeeded, failed);
}

QCoro::Task<bool> HerdService::setNodeVersion(const QString &site, const QString &nodeVersion)
{
    const QString line = m_host.command + QStringLiteral(" isolate-node ") + shellQuote(nodeVersion)
        + QStringLiteral(" --site=") + shellQuote(site);
    const QString before = QStringLiteral("Setting Node ") + nodeVersion + QStringLiteral(" for site: ") + site;
    const QString succeeded = QStringLiteral("Successfully set Node ") + nodeVersion + QStringLiteral(" for ") + site;
    const QString failed = QStringLiteral("Failed to set Node version for ") + site;
    co_return co_await isolate(line, before, succeeded, failed);
}

bool HerdService::unlinkSite(const QString &name, const std::optional<QString> &projectFolder) const
{
    const QString escaped = escapedForQuotes(name);
    // The semicolon lets unlink run even when unsecure fails, for instance for a site that has no
    // certificate. The shell's status is that of its last command, so the returned flag speaks for
    // unlink alone.
    QString line = m_host.command + QStringLiteral(" unsecure '") + escaped + QStringLiteral("' >/dev/null 2>&1; ")
        + m_host.command + QStringLiteral(" unlink '") + escaped + QLatin1Char('\'');
    // A folder that no longer exists is left out, because its cd would fail; the site can then
    // still be unlinked by name.
    if (projectFolder && QFileInfo(*projectFolder).isDir())
        line = QStringLiteral("cd '") + escapedForQuotes(*projectFolder) + QStringLiteral("' && ") + line;
    return runCommand(line);
}

QCoro::Task<bool> HerdService::secure(const QString &name)
{
    // Unlike the version changes, this logs nothing, neither a refusal nor a failure; the caller
    // has only the flag to report from.
    const QString line = m_host.command + QStringLiteral(" secure ") + shellQuote(name);
    co_return co_await runInBackground(line);
}

QCoro::Task<bool> HerdService::proxySite(const QString &domain, const QUrl &target, bool secure)
{
    // Full encoding turns spaces and non-ASCII characters into percent codes, but an apostrophe is
    // legal in a URL, so the target is escaped for the quotes as well.
    QString line = m_host.command + QStringLiteral(" proxy '") + escapedForQuotes(domain) + QStringLiteral("' '")
        + escapedForQuotes(target.toString(QUrl::FullyEncoded)) + QLatin1Char('\'');
    if (secure)
        line += QStringLiteral(" --secure");
    co_return co_await runInBackground(line);
}

QCoro::Task<bool> HerdService::unlink(const QString &name)
{
    // Only the link is removed: unlike unlinkSite(), this runs no unsecure first, enters no folder
    // and does not block the thread.
    const QString line = m_host.command + QStringLiteral(" unlink ") + shellQuote(name);
    co_return co_await runInBackground(line);
}

} // namespace tessary
