#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace tessary {

// The proxy settings of this computer as one value, whichever source they came from (the desktop's
// settings or the *_proxy variables), and the answer they give for one URL.
struct ProxyConfiguration
{
    enum class Mode {
        none,
        // Fixed proxies per scheme.
        manual,
        // A proxy auto-configuration script decides per request; it is not evaluated here.
        automatic,
    };

    struct Server
    {
        QString host;
        std::optional<int> port;

        bool operator==(const Server &) const = default;
    };

    // One proxy the configuration would use for a URL, in the order it would try them.
    struct Entry
    {
        enum class Type { none, http, https, other, autoConfigurationUrl };

        Type type = Type::none;
        std::optional<QString> host;
        std::optional<int> port;
        // The script's address; none when the script is found by discovery.
        std::optional<QUrl> autoConfigurationUrl;

        bool operator==(const Entry &) const = default;
    };

    Mode mode = Mode::none;
    // Automatic mode: the script's address; none means it is discovered on the network.
    std::optional<QUrl> autoConfigurationUrl;
    std::optional<Server> http;
    std::optional<Server> https;
    // For any scheme without a proxy of its own (SOCKS, all_proxy).
    std::optional<Server> other;
    // Host names and domains that are never proxied: "*", "example.com" (with its subdomains),
    // ".example.com" or "*.example.com" (subdomains only, and the domain itself).
    QStringList bypass;
    // The bypass list names the only hosts that are proxied (the desktop's reversed exceptions).
    bool bypassIsReversed = false;
    // Where the settings came from, for messages ("GNOME", "KDE", "environment").
    QString source;

    // The proxies for the URL: one entry of type none when it goes directly.
    QList<Entry> proxiesFor(const QUrl &url) const;
    // Whether the bypass list names the host.
    bool bypasses(const QString &host) const;

    bool operator==(const ProxyConfiguration &) const = default;
};

} // namespace tessary
