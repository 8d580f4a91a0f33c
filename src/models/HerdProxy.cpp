/*
 * Reads the proxy target out of Nginx site text, tells whether a URL leads back to this computer,
 * and reduces a stored site address to its domain.
 */
#include "models/HerdProxy.h"

#include <QRegularExpression>

namespace tessary {

std::optional<QUrl> HerdProxy::proxyTarget(const QString &siteFileText)
{
    static const QRegularExpression directive(QStringLiteral("proxy_pass\\s+(https?:\\/\\/[^;\\s]+)\\s*;"));
    const QRegularExpressionMatch match = directive.match(siteFileText);
    if (!match.hasMatch())
        return std::nullopt;
    const QUrl url(match.captured(1), QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

const QStringList &HerdProxy::loopbackHostNames()
{
    static const QStringList names { QStringLiteral("localhost"), QStringLiteral("127.0.0.1"), QStringLiteral("::1") };
    return names;
}

bool HerdProxy::pointsAtLoopback(const QUrl &url, int port)
{
    // QUrl::port() is -1 when the URL names no port, so without the first test a `port` of -1
    // would match such a URL.
    return url.port() >= 0 && url.port() == port && loopbackHostNames().contains(url.host().toLower());
}

std::optional<QString> siteDomain(const std::optional<QString> &address)
{
    if (!address)
        return std::nullopt;
    QString text = *address;
    text.remove(QStringLiteral("https://"));
    text.remove(QStringLiteral("http://"));
    const auto trimmed = [](QChar c) { return c == u'/' || c == u' ' || c == u'\t'; };
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && trimmed(text[start]))
        ++start;
    while (end > start && trimmed(text[end - 1]))
        --end;
    const QString domain = text.sliced(start, end - start).toLower();
    if (domain.isEmpty())
        return std::nullopt;
    return domain;
}

} // namespace tessary
