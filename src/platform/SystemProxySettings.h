#pragma once

#include "platform/ProxyConfiguration.h"

#include <optional>

namespace tessary {

// Where the computer's current proxy settings are read. The desktop implementation reads the
// desktop's settings and the *_proxy variables afresh on every call; tests give fixed values. Any
// thread.
class SystemProxySettings
{
public:
    virtual ~SystemProxySettings() = default;

    // The settings in force now; none when the system gives no usable answer.
    virtual std::optional<ProxyConfiguration> current() const = 0;

    // The desktop's settings (DesktopProxySettings).
    static SystemProxySettings &standard();
};

} // namespace tessary
