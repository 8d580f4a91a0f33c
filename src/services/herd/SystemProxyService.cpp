/*
 * Finds out whether requests to local sites would go through a proxy by putting a probe URL to the
 * proxy settings. refresh() builds the URL, has a worker thread read and classify the settings,
 * and stores the result once it is back. The routing() overloads that take a URL and classify()
 * are static and use no members, which is what lets the worker call them. unacknowledgedProxy()
 * then combines the stored routing with the user's acknowledgement.
 */
#include "services/herd/SystemProxyService.h"

#include "core/Log.h"
#include "core/SharedInstance.h"
#include "platform/ApplicationLauncher.h"
#include "platform/SystemProxySettings.h"
#include "services/herd/HerdProxies.h"

#include <QPointer>
#include <QStandardPaths>
#include <QtConcurrentRun>

#include <qcoro/qcorofuture.h>

namespace tessary {

SystemProxyService &SystemProxyService::shared()
{
    return SharedInstance<SystemProxyService>::get();
}

SystemProxyService::SystemProxyService(SystemProxySettings *settings, QObject *parent)
    : QObject(parent)
    , m_settings(settings ? settings : &SystemProxySettings::standard())
{ }

void SystemProxyService::setRouting(const LocalSiteRouting &routing)
{
    if (m_routing == routing)
        return;
    m_routing = routing;
    Q_EMIT routingChanged();
}

void SystemProxyService::setAcknowledgedProxy(const std::optional<QString> &proxy)
{
    if (m_acknowledgedProxy == proxy)
        return;
    m_acknowledgedProxy = proxy;
    Q_EMIT acknowledgedProxyChanged();
}

std::optional<QString> SystemProxyService::unacknowledgedProxy() const
{
    // The comparison is on the whole text: after "cache:8080" was acknowledged, a switch to
    // "cache:3128" is reported again.
    if (m_routing.kind != LocalSiteRouting::Kind::proxied || m_acknowledgedProxy == m_routing.text)
        return std::nullopt;
    return m_routing.text;
}

QCoro::Task<void> SystemProxyService::refresh(QString valetConfigPath)
{
    const QString probe = QStringLiteral("https://") + QString::fromLatin1(probeLabel) + QLatin1Char('.')
        + valetTLD(valetConfigPath) + QLatin1Char('/');
    // The worker captures this pointer and the URL by value, not the service, so it can finish
    // after the service is gone. The settings object must outlive the reading.
    SystemProxySettings *settings = m_settings;
    QPointer<SystemProxyService> guard(this);
    QFuture<LocalSiteRouting> reading
        = QtConcurrent::run([probe, settings] { return routing(probe, settings->current()); });
    const LocalSiteRouting found = co_await reading;
    // The guard comes first because m_routing cannot be read once the service is destroyed.
    if (!guard || found == m_routing)
        co_return;
    setRouting(found);
    // A change from one proxy to another keeps the old acknowledgement, which no longer matches. A
    // direct or script routing drops it, so the same proxy coming back later is reported again.
    if (found.kind != LocalSiteRouting::Kind::proxied)
        setAcknowledgedProxy(std::nullopt);
}

LocalSiteRouting SystemProxyService::routing(const QString &url)
{
    return routing(url, SystemProxySettings::standard().current());
}

LocalSiteRouting SystemProxyService::routing(const QString &url, const std::optional<ProxyConfiguration> &settings)
{
    // Strict parsing makes a malformed URL invalid instead of repairing it, and an invalid URL
    // counts as direct.
    const QUrl parsed(url, QUrl::StrictMode);
    if (!parsed.isValid() || !settings)
        return LocalSiteRouting::direct();
    return classify(settings->proxiesFor(parsed));
}

LocalSiteRouting SystemProxyService::classify(const QList<ProxyConfiguration::Entry> &entries)
{
    using Type = ProxyConfiguration::Entry::Type;
    for (const ProxyConfiguration::Entry &entry : entries) {
        if (entry.type == Type::none)
            return LocalSiteRouting::direct();
        if (entry.type == Type::autoConfigurationUrl)
            return LocalSiteRouting::automaticScript(
                entry.autoConfigurationUrl ? entry.autoConfigurationUrl->toString(QUrl::FullyEncoded) : QString());
        // Host "cache" with port 8080 gives "cache:8080", and without a port just "cache".
        if (entry.host) {
            QString proxy = *entry.host;
            if (entry.port)
                proxy += QLatin1Char(':') + QString::number(*entry.port);
            return LocalSiteRouting::proxied(proxy);
        }
    }
    return LocalSiteRouting::direct();
}

bool SystemProxyService::openNetworkSettings()
{
    // GNOME's network panel, then KDE's proxy module.
    const QList<QStringList> programs {
        { QStringLiteral("gnome-control-center"), QStringLiteral("network") },
        { QStringLiteral("systemsettings"), QStringLiteral("kcm_proxy") },
    };
    // The first item is the program and the rest are its arguments. One that is missing or fails
    // to start gives way to the next, and the first that starts ends the search.
    for (const QStringList &program : programs) {
        const QString executable = QStandardPaths::findExecutable(program.first());
        if (executable.isEmpty())
            continue;
        if (!ApplicationLauncher::startDetached(executable, program.mid(1)))
            continue;
        return true;
    }
    Log::warning(QStringLiteral("Herd Sync"), QStringLiteral("No network settings program was found to open"));
    return false;
}

} // namespace tessary
