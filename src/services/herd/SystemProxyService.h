#pragma once

#include "models/LocalSiteRouting.h"
#include "platform/ProxyConfiguration.h"

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace tessary {

class SystemProxySettings;

// Whether this computer would send requests for local sites (under the host's top-level domain)
// through a proxy, which would keep the pages from loading, and which proxy the user has acknowledged
// so that the warning stops. The status loop awaits refresh() on every pass; the settings are read off
// the GUI thread. Nothing is stored across launches. GUI thread.
class SystemProxyService : public QObject
{
    Q_OBJECT

public:
    // The label of the probe host: a name under the local domain that no site uses.
    static constexpr const char *probeLabel = "tessary-proxy-probe";

    static SystemProxyService &shared();

    // `settings` is where the proxy settings are read; the desktop's when not given.
    explicit SystemProxyService(SystemProxySettings *settings = nullptr, QObject *parent = nullptr);

    // The routing of the probe URL at the last refresh; direct at first.
    LocalSiteRouting routing() const { return m_routing; }
    // The proxy text the user acknowledged.
    std::optional<QString> acknowledgedProxy() const { return m_acknowledgedProxy; }
    void setRouting(const LocalSiteRouting &routing);
    void setAcknowledgedProxy(const std::optional<QString> &proxy);
    // The proxy of a proxied routing unless the user acknowledged it; none otherwise.
    std::optional<QString> unacknowledgedProxy() const;

    // Reads the settings again for "https://<probe>.<tld>/", the top-level domain read from the Valet
    // folder. A routing that is no longer a proxy drops the acknowledgement.
    QCoro::Task<void> refresh(QString valetConfigPath);

    // How the URL would be routed under the settings in force now, or under the given ones: the first
    // deciding proxy entry; direct when nothing is known. Any thread.
    static LocalSiteRouting routing(const QString &url);
    static LocalSiteRouting routing(const QString &url, const std::optional<ProxyConfiguration> &settings);
    // The first entry that decides: none gives direct, a script its address (or empty), an entry with
    // a host that host (with ":" and its port when it has one); entries without a host are passed over.
    static LocalSiteRouting classify(const QList<ProxyConfiguration::Entry> &entries);

    // Opens the desktop's network or proxy settings; false when no settings program is found.
    static bool openNetworkSettings();

Q_SIGNALS:
    void routingChanged();
    void acknowledgedProxyChanged();

private:
    SystemProxySettings *m_settings;
    LocalSiteRouting m_routing;
    std::optional<QString> m_acknowledgedProxy;
};

} // namespace tessary
