#include "platform/DesktopProxySettings.h"

#include <QFile>
#include <QStandardPaths>

#include <gio/gio.h>

namespace tessary {

namespace {

const char *const gnomeSchema = "org.gnome.system.proxy";

std::optional<ProxyConfiguration::Server> server(const QString &host, int port)
{
    if (host.trimmed().isEmpty())
        return std::nullopt;
    ProxyConfiguration::Server result { host.trimmed(), std::nullopt };
    if (port > 0)
        result.port = port;
    return result;
}

// A proxy written as an address ("http://user:secret@host:3128/", "host:3128", "socks5://host"). Only
// host and port are kept: credentials never leave this function.
std::optional<ProxyConfiguration::Server> serverFromAddress(QString address)
{
    address = address.trimmed();
    if (address.isEmpty())
        return std::nullopt;
    if (!address.contains(QLatin1String("://")))
        address.prepend(QStringLiteral("http://"));
    const QUrl url(address, QUrl::TolerantMode);
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    return server(url.host(), url.port());
}

QString gnomeString(GSettings *settings, const char *key)
{
    gchar *value = g_settings_get_string(settings, key);
    const QString text = QString::fromUtf8(value);
    g_free(value);
    return text;
}

std::optional<ProxyConfiguration::Server> gnomeServer(GSettings *settings, const char *child)
{
    GSettings *protocol = g_settings_get_child(settings, child);
    if (!protocol)
        return std::nullopt;
    const QString host = gnomeString(protocol, "host");
    const int port = g_settings_get_int(protocol, "port");
    g_object_unref(protocol);
    return server(host, port);
}

bool isTrue(const QString &value)
{
    const QString text = value.trimmed().toLower();
    return text == QLatin1String("true") || text == QLatin1String("1") || text == QLatin1String("yes");
}

// "http://host 8080" (a port after a blank) or "http://host:8080".
std::optional<ProxyConfiguration::Server> kdeServer(const QString &value)
{
    const QStringList parts = value.trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return std::nullopt;
    std::optional<ProxyConfiguration::Server> found = serverFromAddress(parts.first());
    if (found && parts.size() > 1) {
        bool ok = false;
        const int port = parts.at(1).toInt(&ok);
        if (ok && port > 0)
            found->port = port;
    }
    return found;
}

QString variable(const QProcessEnvironment &environment, const QString &lowerName)
{
    const QString lower = environment.value(lowerName);
    return lower.isEmpty() ? environment.value(lowerName.toUpper()) : lower;
}

} // namespace

SystemProxySettings &SystemProxySettings::standard()
{
    static DesktopProxySettings settings;
    return settings;
}

std::optional<ProxyConfiguration> DesktopProxySettings::current() const
{
    if (auto gnome = gnomeSettings())
        return gnome;
    if (auto kde = kdeSettings(kioslavercPath()))
        return kde;
    if (auto environment = environmentSettings(QProcessEnvironment::systemEnvironment()))
        return environment;
    ProxyConfiguration none;
    none.source = QStringLiteral("environment");
    return none;
}

std::optional<ProxyConfiguration> DesktopProxySettings::gnomeSettings()
{
    // Looked up first: asking GSettings for a schema that is not installed ends the process.
    GSettingsSchemaSource *source = g_settings_schema_source_get_default();
    if (!source)
        return std::nullopt;
    GSettingsSchema *schema = g_settings_schema_source_lookup(source, gnomeSchema, TRUE);
    if (!schema)
        return std::nullopt;
    g_settings_schema_unref(schema);

    GSettings *settings = g_settings_new(gnomeSchema);
    const QString mode = gnomeString(settings, "mode");
    std::optional<ProxyConfiguration> configuration;
    if (mode == QLatin1String("auto")) {
        configuration.emplace();
        configuration->mode = ProxyConfiguration::Mode::automatic;
        const QString script = gnomeString(settings, "autoconfig-url").trimmed();
        if (!script.isEmpty())
            configuration->autoConfigurationUrl = QUrl(script);
    } else if (mode == QLatin1String("manual")) {
        configuration.emplace();
        configuration->mode = ProxyConfiguration::Mode::manual;
        configuration->http = gnomeServer(settings, "http");
        configuration->https = gnomeServer(settings, "https");
        configuration->other = gnomeServer(settings, "socks");
        gchar **ignored = g_settings_get_strv(settings, "ignore-hosts");
        for (gchar **host = ignored; host && *host; ++host)
            configuration->bypass.append(QString::fromUtf8(*host));
        g_strfreev(ignored);
    }
    g_object_unref(settings);
    if (configuration)
        configuration->source = QStringLiteral("GNOME");
    return configuration;
}

QString DesktopProxySettings::kioslavercPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/kioslaverc");
}

std::optional<ProxyConfiguration> DesktopProxySettings::kdeSettings(const QString &kioslaverc)
{
    QFile file(kioslaverc);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    QHash<QString, QString> values;
    bool inSection = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inSection = line == QLatin1String("[Proxy Settings]");
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (!inSection || equals <= 0)
            continue;
        values.insert(line.left(equals).trimmed(), line.mid(equals + 1).trimmed());
    }

    ProxyConfiguration configuration;
    configuration.source = QStringLiteral("KDE");
    switch (values.value(QStringLiteral("ProxyType")).toInt()) {
    case 1:
        configuration.mode = ProxyConfiguration::Mode::manual;
        configuration.http = kdeServer(values.value(QStringLiteral("httpProxy")));
        configuration.https = kdeServer(values.value(QStringLiteral("httpsProxy")));
        configuration.other = kdeServer(values.value(QStringLiteral("socksProxy")));
        configuration.bypass = values.value(QStringLiteral("NoProxyFor")).split(QLatin1Char(','), Qt::SkipEmptyParts);
        configuration.bypassIsReversed = isTrue(values.value(QStringLiteral("ReversedException")));
        return configuration;
    case 2: {
        configuration.mode = ProxyConfiguration::Mode::automatic;
        const QString script = values.value(QStringLiteral("Proxy Config Script"));
        if (!script.isEmpty())
            configuration.autoConfigurationUrl = QUrl(script);
        return configuration;
    }
    case 3:
        configuration.mode = ProxyConfiguration::Mode::automatic;
        return configuration;
    default:
        // No proxy, or "use the environment variables": the variables decide.
        return std::nullopt;
    }
}

std::optional<ProxyConfiguration> DesktopProxySettings::environmentSettings(const QProcessEnvironment &environment)
{
    ProxyConfiguration configuration;
    configuration.source = QStringLiteral("environment");
    configuration.http = serverFromAddress(variable(environment, QStringLiteral("http_proxy")));
    configuration.https = serverFromAddress(variable(environment, QStringLiteral("https_proxy")));
    configuration.other = serverFromAddress(variable(environment, QStringLiteral("all_proxy")));
    if (!configuration.http && !configuration.https && !configuration.other)
        return std::nullopt;
    configuration.mode = ProxyConfiguration::Mode::manual;
    configuration.bypass
        = variable(environment, QStringLiteral("no_proxy")).split(QLatin1Char(','), Qt::SkipEmptyParts);
    return configuration;
}

} // namespace tessary
