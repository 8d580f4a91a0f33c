#include "models/NodeVersion.h"

#include <QCoreApplication>
#include <QHashFunctions>

namespace tessary {

QString NodeVersion::displayName() const
{
    if (isActive)
        return QCoreApplication::translate("NodeVersion", "Node %1 (active)").arg(version);
    return QStringLiteral("Node ") + version;
}

size_t qHash(const NodeVersion &value, size_t seed)
{
    return qHashMulti(seed, value.id, value.version, value.isActive, rawValue(value.source));
}

} // namespace tessary
