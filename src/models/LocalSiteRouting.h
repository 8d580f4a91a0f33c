#pragma once

#include <QString>

namespace tessary {

// How this computer would route a request for a local site: through a proxy (its host, and ":" and
// port when a port is set), through an automatic configuration script (its address, or empty when it
// has none), or directly. Equal when case and text are.
struct LocalSiteRouting
{
    enum class Kind { direct, proxied, automaticScript };

    Kind kind = Kind::direct;
    QString text;

    static LocalSiteRouting direct() { return {}; }
    static LocalSiteRouting proxied(const QString &proxy) { return { Kind::proxied, proxy }; }
    static LocalSiteRouting automaticScript(const QString &address) { return { Kind::automaticScript, address }; }

    bool operator==(const LocalSiteRouting &) const = default;
};

} // namespace tessary
