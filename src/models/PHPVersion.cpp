#include "models/PHPVersion.h"

#include <QCoreApplication>
#include <QHashFunctions>

namespace tessary {

QString PHPVersion::displayName() const
{
    if (isActive)
        return QCoreApplication::translate("PHPVersion", "PHP %1 (active)").arg(version);
    return QStringLiteral("PHP ") + version;
}

QString PHPVersion::majorMinor(const QString &version)
{
    const QStringList parts = version.split(QLatin1Char('.'));
    if (parts.size() < 2)
        return version;
    return parts[0] + QLatin1Char('.') + parts[1];
}

QJsonObject PHPVersion::toJson() const
{
    return QJsonObject {
        { QStringLiteral("id"), id },
        { QStringLiteral("version"), version },
        { QStringLiteral("isActive"), isActive },
        { QStringLiteral("source"), rawValue(source) },
    };
}

std::expected<PHPVersion, JsonDecodeError> PHPVersion::fromJson(const QJsonObject &object)
{
    JsonObjectReader reader(object, QStringLiteral("PHPVersion"));
    PHPVersion value;
    value.id = reader.string(QStringLiteral("id"));
    value.version = reader.string(QStringLiteral("version"));
    value.isActive = reader.boolean(QStringLiteral("isActive"));
    value.source = reader.raw<Source>(QStringLiteral("source"));
    if (!reader.ok())
        return std::unexpected(*reader.error());
    return value;
}

size_t qHash(const PHPVersion &value, size_t seed)
{
    return qHashMulti(seed, value.id, value.version, value.isActive, rawValue(value.source));
}

} // namespace tessary
