/*
 * Checks how SystemProxyService turns the system's proxy settings into a routing for local sites,
 * and how long an acknowledged proxy stays acknowledged. A test assigns the settings, calls
 * refresh() so that the service reads them along with the Valet folder, and compares the routing
 * and the unacknowledged proxy. Without that refresh a changed setting has no effect on the
 * checks. The last test calls the static functions directly and needs no fixture.
 */
#include "services/herd/SystemProxyService.h"
#include "HostFixture.h"
#include "TestSupport.h"
#include "platform/SystemProxySettings.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace tessary;
using namespace tessary::test;
using Entry = ProxyConfiguration::Entry;
using Routing = LocalSiteRouting;

namespace {

// Proxy settings as a test sets them.
class FixedProxySettings final : public SystemProxySettings
{
public:
    std::optional<ProxyConfiguration> current() const override { return settings; }
    std::optional<ProxyConfiguration> settings;
};

// Fills in the HTTPS server only. Without a port the proxy is reported by its host name alone.
ProxyConfiguration manual(const QString &host, std::optional<int> port, const QStringList &bypass = {})
{
    ProxyConfiguration settings;
    settings.mode = ProxyConfiguration::Mode::manual;
    settings.https = ProxyConfiguration::Server { host, port };
    settings.bypass = bypass;
    return settings;
}

class SystemProxyServiceTest : public testing::Test
{
protected:
    // Waits for the refresh to finish, so a test can check the result on the next line. The Valet
    // folder is passed because its config.json can change the top-level domain.
    void refresh() { await(service.refresh(herd.valetFolder())); }

    FreshHome freshHome;
    HostFixture herd { ValetHost::herd() };
    // Declared before `service`, which is given its address, so it is also destroyed after it.
    FixedProxySettings system;
    SystemProxyService service { &system };
};

} // namespace

TEST_F(SystemProxyServiceTest, AProxyForTheLocalDomainIsReportedUntilAcknowledged)
{
    refresh();
    EXPECT_EQ(service.routing(), Routing::direct());
    EXPECT_EQ(service.unacknowledgedProxy(), std::nullopt);

    // Host and port are joined as "proxy.corp:8080", and the same text is what an acknowledgement
    // has to match.
    system.settings = manual(QStringLiteral("proxy.corp"), 8080);
    refresh();
    EXPECT_EQ(service.routing(), Routing::proxied(QStringLiteral("proxy.corp:8080")));
    EXPECT_EQ(service.unacknowledgedProxy(), QStringLiteral("proxy.corp:8080"));

    service.setAcknowledgedProxy(QStringLiteral("proxy.corp:8080"));
    // The spies are created after the acknowledgement, so its own signal is not counted. A refresh
    // that finds the same proxy must emit neither signal.
    QSignalSpy routing(&service, &SystemProxyService::routingChanged);
    QSignalSpy acknowledged(&service, &SystemProxyService::acknowledgedProxyChanged);
    refresh();
    EXPECT_EQ(service.unacknowledgedProxy(), std::nullopt);
    EXPECT_EQ(routing.count(), 0);
    EXPECT_EQ(acknowledged.count(), 0);

    // Another proxy is reported although one was acknowledged.
    system.settings = manual(QStringLiteral("other.corp"), std::nullopt);
    refresh();
    EXPECT_EQ(service.unacknowledgedProxy(), QStringLiteral("other.corp"));

    // Gone and back: the acknowledgement went with it.
    service.setAcknowledgedProxy(QStringLiteral("other.corp"));
    // With no settings the route becomes direct, and that drops the acknowledgement, so the same
    // proxy is reported again when it returns.
    system.settings.reset();
    refresh();
    EXPECT_EQ(service.routing(), Routing::direct());
    EXPECT_EQ(service.acknowledgedProxy(), std::nullopt);
    system.settings = manual(QStringLiteral("other.corp"), std::nullopt);
    refresh();
    EXPECT_EQ(service.unacknowledgedProxy(), QStringLiteral("other.corp"));
}

TEST_F(SystemProxyServiceTest, ScriptsAreReportedAsSuchAndNeverAsAProxyToAcknowledge)
{
    ProxyConfiguration script;
    script.mode = ProxyConfiguration::Mode::automatic;
    script.autoConfigurationUrl = QUrl(QStringLiteral("http://wpad.corp/proxy.pac"));
    system.settings = script;
    refresh();
    EXPECT_EQ(service.routing(), Routing::automaticScript(QStringLiteral("http://wpad.corp/proxy.pac")));
    EXPECT_EQ(service.unacknowledgedProxy(), std::nullopt);
    // Automatic mode without an address is still reported as a script, with an empty text.
    script.autoConfigurationUrl.reset();
    system.settings = script;
    refresh();
    EXPECT_EQ(service.routing(), Routing::automaticScript(QString()));
}

TEST_F(SystemProxyServiceTest, TheProbeHostIsUnderTheHostsTopLevelDomain)
{
    // A proxy that leaves .dev alone but not .test.
    system.settings = manual(QStringLiteral("proxy.corp"), 3128, { QStringLiteral(".dev") });
    // There is no config.json yet, so the domain is the default "test", which the ".dev" exception
    // does not cover.
    refresh();
    EXPECT_EQ(service.routing().kind, Routing::Kind::proxied);
    herd.writeValetFile(QStringLiteral("config.json"), R"({"tld":"dev"})");
    // The proxy settings are unchanged. Only the domain read from config.json is now "dev", so the
    // exception applies.
    refresh();
    EXPECT_EQ(service.routing(), Routing::direct());
}

TEST(SystemProxyRoutingTest, TheFirstDecidingEntryWins)
{
    const auto entry
        = [](Entry::Type type, std::optional<QString> host = std::nullopt, std::optional<int> port = std::nullopt) {
              Entry made;
              made.type = type;
              made.host = host;
              made.port = port;
              return made;
          };
    using T = Entry::Type;
    // Entries are tried in order. "none" decides for a direct route before p:1 is reached, while
    // an http entry without a host is passed over and p:8080 wins. A script entry decides even
    // without an address.
    const QList<std::pair<QList<Entry>, Routing>> cases {
        { {}, Routing::direct() },
        { { entry(T::none), entry(T::https, "p", 1) }, Routing::direct() },
        { { entry(T::http), entry(T::https, "p", 8080) }, Routing::proxied("p:8080") },
        { { entry(T::other, "socks") }, Routing::proxied("socks") },
        { { entry(T::autoConfigurationUrl), entry(T::https, "p", 1) }, Routing::automaticScript({}) },
    };
    for (const auto &[entries, expected] : cases)
        EXPECT_EQ(SystemProxyService::classify(entries), expected) << entries.size();
    EXPECT_EQ(SystemProxyService::routing(QStringLiteral("https://site.test/"), std::nullopt), Routing::direct());
    // The bracket is never closed, so the address is not a valid URL and the route is direct
    // despite the manual proxy.
    EXPECT_EQ(SystemProxyService::routing(QStringLiteral("http://[bad"), manual("p", 1)), Routing::direct());
}
