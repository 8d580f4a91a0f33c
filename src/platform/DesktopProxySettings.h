#pragma once

#include "platform/SystemProxySettings.h"

#include <QProcessEnvironment>
#include <QString>

namespace tessary {

// The proxy settings a browser on this desktop would follow. The desktop's own settings decide when
// they name a proxy or a script: GNOME's "org.gnome.system.proxy" (read through GSettings, so no
// running desktop is needed) and then KDE's "kioslaverc". Otherwise the *_proxy variables
// (https_proxy, http_proxy, all_proxy, no_proxy, in either case) decide.
class DesktopProxySettings final : public SystemProxySettings
{
public:
    std::optional<ProxyConfiguration> current() const override;

    // The three sources one by one; none when the source says nothing or names no proxy.
    static std::optional<ProxyConfiguration> gnomeSettings();
    // `kioslaverc` is the file's path.
    static std::optional<ProxyConfiguration> kdeSettings(const QString &kioslaverc);
    static std::optional<ProxyConfiguration> environmentSettings(const QProcessEnvironment &environment);

    // Where KDE keeps the file: the XDG config folder's "kioslaverc".
    static QString kioslavercPath();
};

} // namespace tessary
