#include "models/ValetHost.h"

#include <QDir>

namespace tessary {

const ValetHost &ValetHost::herd()
{
    static const ValetHost host {QStringLiteral("herd"), QStringLiteral("Laravel Herd"), QStringLiteral("herd"),
        QDir::homePath() + QStringLiteral("/Library/Application Support/Herd"), QStringLiteral("de.beyondco.herd"),
        QStringLiteral("/Applications/Herd.app")};
    return host;
}

const ValetHost &ValetHost::ferncastle()
{
    static const ValetHost host {QStringLiteral("ferncastle"), QStringLiteral("Ferncastle"),
        QStringLiteral("ferncastle"), QDir::homePath() + QStringLiteral("/Library/Application Support/Ferncastle"),
        QStringLiteral("io.veldmark.ferncastle"), std::nullopt};
    return host;
}

const QList<ValetHost> &ValetHost::all()
{
    static const QList<ValetHost> hosts {herd(), ferncastle()};
    return hosts;
}

std::optional<ValetHost> ValetHost::hostForRuntimeID(const std::optional<QString> &runtimeID)
{
    if (!runtimeID)
        return herd();
    for (const ValetHost &host : all()) {
        if (host.runtimeID == *runtimeID)
            return host;
    }
    return std::nullopt;
}

} // namespace tessary
