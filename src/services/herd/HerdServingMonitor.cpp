/*
 * Watches the web server behind the projects' host through two coroutines that share the same
 * state. check() counts projects per host, settles on one and records the result of a single
 * probe; startHost() starts the recorded host and probes until it answers or the attempts run out.
 * m_isStarting keeps them apart: a check that begins while it is set may still change the host but
 * does not probe, and a second start returns at once. The setters emit only on a real change, so
 * repeated passes with the same result notify nobody.
 */
#include "services/herd/HerdServingMonitor.h"

#include "core/Log.h"
#include "core/SharedInstance.h"
#include "models/Project.h"
#include "platform/ApplicationLocator.h"
#include "services/herd/HerdServices.h"
#include "services/herd/ValetHostFiles.h"
#include "services/runtime/TcpProbe.h"
#include "services/shell/PermissionsService.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QPointer>

#include <qcoro/qcorotimer.h>

#include <chrono>

namespace tessary {

namespace {

QCoro::Task<bool> probeWebServer()
{
    const QString loopback = QStringLiteral("127.0.0.1");
    co_return co_await tcpConnectSucceeds(loopback, 80, 2.0);
}

QCoro::Task<void> pauseOneSecond()
{
    co_await QCoro::sleepFor(std::chrono::seconds(1));
}

} // namespace

HerdServingMonitor &HerdServingMonitor::shared()
{
    return SharedInstance<HerdServingMonitor>::get();
}

HerdServingMonitor::HerdServingMonitor(HerdServices &hosts, Environment environment, QObject *parent)
    : QObject(parent)
    , m_hosts(hosts)
    , m_environment(std::move(environment))
    , m_host(ValetHost::herd())
{
    // Each empty function gets its default here, because the coroutines call these four without
    // testing them. showToast alone may stay empty; show() tests for it.
    if (!m_environment.isInstalled)
        m_environment.isInstalled = &ValetHostFiles::isInstalled;
    if (!m_environment.isApplicationRunning)
        m_environment.isApplicationRunning = &HerdServingMonitor::applicationRunning;
    if (!m_environment.probe)
        m_environment.probe = probeWebServer;
    if (!m_environment.pause)
        m_environment.pause = pauseOneSecond;
}

void HerdServingMonitor::setIsServing(std::optional<bool> serving)
{
    if (m_isServing == serving)
        return;
    m_isServing = serving;
    Q_EMIT isServingChanged();
}

void HerdServingMonitor::setHost(const ValetHost &host)
{
    if (m_host == host)
        return;
    m_host = host;
    Q_EMIT hostChanged();
}

void HerdServingMonitor::setIsStarting(bool starting)
{
    if (m_isStarting == starting)
        return;
    m_isStarting = starting;
    Q_EMIT isStartingChanged();
}

void HerdServingMonitor::setIsAcknowledged(bool acknowledged)
{
    if (m_isAcknowledged == acknowledged)
        return;
    m_isAcknowledged = acknowledged;
    Q_EMIT isAcknowledgedChanged();
}

// The project pointers are read only before the first suspension, so a project deleted while the
// probe is pending is not touched afterwards.
QCoro::Task<void> HerdServingMonitor::check(QList<Project *> projects)
{
    QHash<QString, int> projectsOnHost;
    for (const Project *project : std::as_const(projects))
        if (const std::optional<ValetHost> host = ValetHost::hostForRuntimeId(project->runtimeId()))
            ++projectsOnHost[host->runtimeId];

    std::optional<ValetHost> chosen;
    // Starting below zero lets an installed host without projects be chosen with a count of 0,
    // which the test after the loop turns into none. With counts 0 and 3, the second host replaces
    // the first.
    int chosenCount = -1;
    for (const ValetHost &host : ValetHost::all()) {
        if (!PermissionsService::isHerdIntegrationEnabled() || !m_environment.isInstalled(host))
            continue;
        const int count = projectsOnHost.value(host.runtimeId);
        // Ties keep the earlier host, Laravel Herd.
        if (count > chosenCount) {
            chosen = host;
            chosenCount = count;
        }
    }
    if (!chosen || chosenCount == 0) {
        setIsServing(std::nullopt);
        co_return;
    }
    // Set before the test for a running start, so the watched host can change during one;
    // startHost() works on its own copy.
    setHost(*chosen);
    if (m_isStarting)
        co_return;
    // The monitor can be destroyed while the probe is pending. The guard is null then, and no
    // member may be used after that point.
    QPointer<HerdServingMonitor> guard(this);
    const bool serving = co_await m_environment.probe();
    if (!guard)
        co_return;
    // A serving host ends the acknowledgement, so the next outage counts as a new one. A failed
    // probe leaves it set, and a dismissed notice stays dismissed through later passes.
    if (serving)
        setIsAcknowledged(false);
    setIsServing(serving);
}

QCoro::Task<void> HerdServingMonitor::startHost()
{
    if (m_isStarting)
        co_return;
    setIsStarting(true);
    QPointer<HerdServingMonitor> guard(this);
    // Copied because a check may replace m_host during the waits below; the service and the toast
    // texts stay with the host this start began with.
    const ValetHost host = m_host;
    HerdService &service = m_hosts.forHost(host);
    if (m_environment.isApplicationRunning(host)) {
        const bool started = co_await service.startServices();
        // The result is not used: whether the web server answers decides the outcome.
        Q_UNUSED(started);
    } else {
        service.openApp();
    }

    bool serving = false;
    // Each failure is followed by a pause, the tenth included. With the default two-second probe
    // and one-second pause the loop takes about 10 x (2 + 1) = 30 seconds at worst.
    for (int probe = 1; probe <= startProbes; ++probe) {
        serving = co_await m_environment.probe();
        if (!guard)
            co_return;
        if (serving)
            break;
        co_await m_environment.pause();
        if (!guard)
            co_return;
    }

    ToastData toast;
    if (serving) {
        setIsServing(true);
        setIsAcknowledged(false);
        toast.title = QCoreApplication::translate("HerdServingMonitor", "%1 is serving again").arg(host.displayName);
        toast.style = ToastStyle::success();
        show(toast, std::nullopt);
    } else {
        setIsServing(false);
        toast.title = QCoreApplication::translate("HerdServingMonitor", "%1 didn't start").arg(host.displayName);
        toast.message
            = QCoreApplication::translate("HerdServingMonitor", "Open %1 and check that its services are running.")
                  .arg(host.displayName);
        toast.fullMessage = toast.message;
        toast.style = ToastStyle::error();
        show(toast, false);
    }
    // Cleared last, so the outcome is already in place when listeners learn that the start has
    // ended.
    setIsStarting(false);
}

void HerdServingMonitor::show(const ToastData &toast, std::optional<bool> autoDismiss)
{
    // Without a toast function, title and message are joined into one log line, as in "X didn't
    // start: Open X and check that its services are running."; the success toast has no message
    // and logs its title alone.
    if (m_environment.showToast) {
        m_environment.showToast(toast, autoDismiss, 3.0);
        return;
    }
    const QString text = toast.message.isEmpty() ? toast.title : toast.title + QStringLiteral(": ") + toast.message;
    Log::write(QString::fromLatin1(HerdService::logCategory), text,
        toast.style.kind == ToastStyle::Kind::success ? ActivityType::success : ActivityType::error);
}

bool HerdServingMonitor::applicationRunning(const ValetHost &host)
{
    const std::optional<ApplicationLocator::Location> application = ValetHostFiles::application(host);
    if (!application || application->executable.isEmpty())
        return false;
    const QString executable = QFileInfo(application->executable).canonicalFilePath();
    const QStringList processes = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &pid : processes) {
        // Processes are the entries of /proc with numeric names; others, such as "sys" and "net",
        // are skipped.
        if (!pid.front().isDigit())
            continue;
        if (QFileInfo(QStringLiteral("/proc/") + pid + QStringLiteral("/exe")).canonicalFilePath() == executable)
            return true;
    }
    return false;
}

} // namespace tessary
