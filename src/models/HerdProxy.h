#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace tessary {

// One proxy a Valet-style host serves: a domain whose requests the host forwards to another address,
// typically a dev server on this computer. Two proxies are equal when domain, target and flag are.
struct HerdProxy
{
    // The full domain as served (the name of its Nginx site file), case kept.
    QString domain;
    // The first proxy_pass address of the site file.
    QUrl target;
    // The host holds a certificate for the domain and serves it over TLS.
    bool isSecure = false;

    // The first "proxy_pass http(s)://…;" address anywhere in an Nginx site file; nothing when there is
    // none or it is not a valid URL. A variable or a named upstream never matches.
    static std::optional<QUrl> proxyTarget(const QString &siteFileText);

    // The host names that mean this computer.
    static const QStringList &loopbackHostNames();
    // The URL names this computer and carries an explicit port equal to `port`.
    static bool pointsAtLoopback(const QUrl &url, int port);

    bool operator==(const HerdProxy &) const = default;
};

// The bare domain of a stored site address: every "https://", then every "http://" removed wherever
// they stand, slashes, spaces and tabs trimmed at both ends, lower-cased. A port or a path stays.
// Nothing for no address or one that leaves nothing.
std::optional<QString> siteDomain(const std::optional<QString> &address);

} // namespace tessary
