#include "platform/DesktopProxySettings.h"
#include "TestSupport.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

using namespace tessary;
using namespace tessary::test;
using Mode = ProxyConfiguration::Mode;
using Server = ProxyConfiguration::Server;

namespace {

// GSettings keeps the desktop's settings in a file of the test's own config folder; it must be chosen
// before GSettings is first used.
const bool keyfileBackend = [] {
    qputenv("GSETTINGS_BACKEND", "keyfile");
    return true;
}();

// Sets a GNOME proxy key with the desktop's own tool.
void gsettingsSet(const QString &schema, const QString &key, const QString &value)
{
    QProcess tool;
    tool.start(QStringLiteral("gsettings"), { QStringLiteral("set"), schema, key, value });
    ASSERT_TRUE(tool.waitForFinished(30000)) << "gsettings (libglib2.0-bin) is needed for this test";
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
}

QProcessEnvironment environment(std::initializer_list<std::pair<const char *, const char *>> variables)
{
    QProcessEnvironment result;
    for (const auto &[name, value] : variables)
        result.insert(QString::fromLatin1(name), QString::fromLatin1(value));
    return result;
}

} // namespace

TEST(DesktopProxySettingsTest, TheProxyVariablesInEitherCaseWithoutTheirCredentials)
{
    EXPECT_EQ(DesktopProxySettings::environmentSettings(environment({ { "PATH", "/bin" } })), std::nullopt);
    const auto settings = DesktopProxySettings::environmentSettings(environment({
        { "https_proxy", "http://user:secret@proxy.corp:3128/" },
        { "HTTP_PROXY", "proxy.corp" },
        { "ALL_PROXY", "socks5://socks.corp:1080" },
        { "no_proxy", "localhost, .test,10.0.0.0/8" },
    }));
    ASSERT_TRUE(settings.has_value());
    EXPECT_EQ(settings->mode, Mode::manual);
    EXPECT_EQ(settings->https, (Server { "proxy.corp", 3128 }));
    EXPECT_EQ(settings->http, (Server { "proxy.corp", std::nullopt }));
    EXPECT_EQ(settings->other, (Server { "socks.corp", 1080 }));
    EXPECT_EQ(settings->bypass, (QStringList { "localhost", " .test", "10.0.0.0/8" }));
    // The lower-case variable wins.
    const auto lower = DesktopProxySettings::environmentSettings(
        environment({ { "https_proxy", "http://a:1" }, { "HTTPS_PROXY", "http://b:2" } }));
    EXPECT_EQ(lower->https, (Server { "a", 1 }));
}

TEST(DesktopProxySettingsTest, BypassListsAndTheProxyForAScheme)
{
    ProxyConfiguration settings;
    settings.mode = Mode::manual;
    settings.https = Server { "secure.corp", 8443 };
    settings.other = Server { "socks.corp", std::nullopt };
    const QList<std::pair<QString, bool>> patterns {
        { "*", true },
        { "test", true },
        { ".test", true },
        { "*.test", true },
        { "site.test", true },
        { "site.test:443", true },
        { "other.test", false },
        { "est", false },
        { "localhost", false },
        { "", false },
    };
    for (const auto &[pattern, bypassed] : patterns) {
        settings.bypass = { pattern };
        const auto entries = settings.proxiesFor(QUrl("https://site.test/"));
        ASSERT_EQ(entries.size(), 1);
        EXPECT_EQ(entries.first().type == ProxyConfiguration::Entry::Type::none, bypassed) << pattern.toStdString();
    }
    settings.bypass = {};
    EXPECT_EQ(settings.proxiesFor(QUrl("https://site.test/")).first().host, QStringLiteral("secure.corp"));
    EXPECT_EQ(settings.proxiesFor(QUrl("http://site.test/")).first().host, QStringLiteral("socks.corp"));
    settings.bypass = { "*.corp" };
    settings.bypassIsReversed = true;
    EXPECT_EQ(settings.proxiesFor(QUrl("https://site.test/")).first().type, ProxyConfiguration::Entry::Type::none);
    EXPECT_EQ(settings.proxiesFor(QUrl("https://wiki.corp/")).first().port, 8443);
}

TEST(DesktopProxySettingsTest, KdeSettingsFile)
{
    const QString path = QDir::homePath() + QStringLiteral("/kioslaverc");
    EXPECT_EQ(DesktopProxySettings::kdeSettings(path), std::nullopt);
    writeFile(path,
        "[Proxy Settings]\nProxyType=1\nhttpsProxy=http://proxy.kde 8080\nsocksProxy=socks://s.kde:1080\n"
        "NoProxyFor=.test,localhost\nReversedException=false\n[Other]\nProxyType=3\n");
    const auto manual = DesktopProxySettings::kdeSettings(path);
    ASSERT_TRUE(manual.has_value());
    EXPECT_EQ(manual->mode, Mode::manual);
    EXPECT_EQ(manual->https, (Server { "proxy.kde", 8080 }));
    EXPECT_EQ(manual->other, (Server { "s.kde", 1080 }));
    EXPECT_EQ(manual->bypass, (QStringList { ".test", "localhost" }));

    writeFile(path, "[Proxy Settings]\nProxyType=2\nProxy Config Script=http://wpad.corp/proxy.pac\n");
    EXPECT_EQ(DesktopProxySettings::kdeSettings(path)->autoConfigurationUrl, QUrl("http://wpad.corp/proxy.pac"));
    writeFile(path, "[Proxy Settings]\nProxyType=3\n");
    EXPECT_EQ(DesktopProxySettings::kdeSettings(path)->mode, Mode::automatic);
    EXPECT_EQ(DesktopProxySettings::kdeSettings(path)->autoConfigurationUrl, std::nullopt);
    // No proxy, or "use the variables": the desktop names none.
    for (const char *type : { "0", "4" }) {
        writeFile(path, QByteArray("[Proxy Settings]\nProxyType=") + type + "\n");
        EXPECT_EQ(DesktopProxySettings::kdeSettings(path), std::nullopt) << type;
    }
}

TEST(DesktopProxySettingsTest, GnomeSettingsAreReadWithoutARunningDesktop)
{
    ASSERT_TRUE(keyfileBackend);
    const QString schema = QStringLiteral("org.gnome.system.proxy");
    EXPECT_EQ(DesktopProxySettings::gnomeSettings(), std::nullopt);

    gsettingsSet(schema, QStringLiteral("mode"), QStringLiteral("manual"));
    gsettingsSet(schema + QStringLiteral(".https"), QStringLiteral("host"), QStringLiteral("proxy.gnome"));
    gsettingsSet(schema + QStringLiteral(".https"), QStringLiteral("port"), QStringLiteral("3128"));
    gsettingsSet(schema, QStringLiteral("ignore-hosts"), QStringLiteral("['localhost', '*.test']"));
    std::optional<ProxyConfiguration> manual;
    ASSERT_TRUE(waitUntil([&manual] {
        manual = DesktopProxySettings::gnomeSettings();
        return manual && manual->https;
    }));
    EXPECT_EQ(manual->mode, Mode::manual);
    EXPECT_EQ(manual->https, (Server { "proxy.gnome", 3128 }));
    EXPECT_EQ(manual->http, std::nullopt);
    EXPECT_EQ(manual->bypass, (QStringList { "localhost", "*.test" }));
    EXPECT_EQ(manual->source, QStringLiteral("GNOME"));
    // The desktop's settings come before the variables.
    qputenv("https_proxy", "http://env.proxy:1");
    EXPECT_EQ(DesktopProxySettings().current()->https, (Server { "proxy.gnome", 3128 }));
    qunsetenv("https_proxy");

    gsettingsSet(schema, QStringLiteral("mode"), QStringLiteral("auto"));
    gsettingsSet(schema, QStringLiteral("autoconfig-url"), QStringLiteral("http://wpad.gnome/proxy.pac"));
    std::optional<ProxyConfiguration> automatic;
    ASSERT_TRUE(waitUntil([&automatic] {
        automatic = DesktopProxySettings::gnomeSettings();
        return automatic && automatic->autoConfigurationUrl;
    }));
    EXPECT_EQ(automatic->mode, Mode::automatic);
    EXPECT_EQ(automatic->autoConfigurationUrl, QUrl("http://wpad.gnome/proxy.pac"));

    gsettingsSet(schema, QStringLiteral("mode"), QStringLiteral("none"));
    EXPECT_TRUE(waitUntil([] { return !DesktopProxySettings::gnomeSettings(); }));
}
