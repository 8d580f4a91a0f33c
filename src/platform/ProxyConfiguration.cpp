/*
 * Decides how one URL is reached under the settings: directly, through a fixed proxy, or by a
 * script. proxiesFor() settles the mode first and consults the bypass list only in manual mode,
 * through bypasses() and hostMatches().
 */
#include "platform/ProxyConfiguration.h"

namespace tessary {

namespace {

bool hostMatches(const QString &host, QString pattern)
{
    // Only the pattern is lowered here; bypasses() has already lowered the host.
    pattern = pattern.trimmed().toLower();
    if (pattern.isEmpty())
        return false;
    if (pattern == QLatin1String("*"))
        return true;
    // A port in the pattern does not change which host it names.
    if (const qsizetype colon = pattern.lastIndexOf(QLatin1Char(':'));
        colon > 0 && !pattern.contains(QLatin1String("::")) && pattern.indexOf(QLatin1Char(':')) == colon)
        pattern.truncate(colon);
    if (pattern.startsWith(QLatin1String("*.")))
        pattern.remove(0, 2);
    else if (pattern.startsWith(QLatin1Char('.')))
        pattern.remove(0, 1);
    return host == pattern || host.endsWith(QLatin1Char('.') + pattern);
}

} // namespace

bool ProxyConfiguration::bypasses(const QString &host) const
{
    const QString name = host.toLower();
    for (const QString &pattern : bypass)
        if (hostMatches(name, pattern))
            return true;
    return false;
}

QList<ProxyConfiguration::Entry> ProxyConfiguration::proxiesFor(const QUrl &url) const
{
    const Entry direct;
    switch (mode) {
    case Mode::none:
        return { direct };
    case Mode::automatic: {
        Entry script;
        script.type = Entry::Type::autoConfigurationUrl;
        script.autoConfigurationUrl = autoConfigurationUrl;
        return { script };
    }
    case Mode::manual:
        break;
    }
    // Unequal means direct. A listed host gives true != false and goes directly; with a reversed
    // list it gives true != true and is proxied.
    if (bypasses(url.host()) != bypassIsReversed)
        return { direct };
    const QString scheme = url.scheme().toLower();
    std::optional<Server> server;
    Entry::Type type = Entry::Type::other;
    // An https URL without an https server falls through to `other`, never to the http server.
    if (scheme == QLatin1String("https") && https) {
        server = https;
        type = Entry::Type::https;
    } else if (scheme == QLatin1String("http") && http) {
        server = http;
        type = Entry::Type::http;
    } else {
        server = other;
    }
    if (!server || server->host.isEmpty())
        return { direct };
    Entry proxy;
    proxy.type = type;
    proxy.host = server->host;
    proxy.port = server->port;
    return { proxy };
}

} // namespace tessary
