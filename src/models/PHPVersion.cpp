/*
 * Gives a PHP version its labels, JSON form, hash and list order. Both JSON directions go through
 * one field table, so reading and writing share the same keys.
 */
#include "models/PHPVersion.h"

#include "core/JsonFields.h"

#include <QCoreApplication>
#include <QHashFunctions>

#include <algorithm>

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

namespace {

// A member left out of this table would be neither written nor read, so it would be lost on a
// round trip through JSON while the defaulted operator== still compared it.
constexpr auto versionFields
    = std::make_tuple(jsonField("id", &PHPVersion::id), jsonField("version", &PHPVersion::version),
        jsonField("isActive", &PHPVersion::isActive), jsonField("source", &PHPVersion::source));

} // namespace

QJsonObject PHPVersion::toJson() const
{
    return encodeJsonFields(*this, versionFields);
}

std::expected<PHPVersion, JsonDecodeError> PHPVersion::fromJson(const QJsonObject &object)
{
    return decodeJsonFields<PHPVersion>(object, QStringLiteral("PHPVersion"), versionFields);
}

// Covers the same members as operator==, so equal values hash alike, as QHash and QSet require.
size_t qHash(const PHPVersion &value, size_t seed)
{
    return qHashMulti(seed, value.id, value.version, value.isActive, rawValue(value.source));
}

QList<PHPVersion> inPHPVersionOrder(QList<PHPVersion> versions)
{
    // The comparison is strict because std::stable_sort needs false for equal versions.
    std::stable_sort(versions.begin(), versions.end(),
        [](const PHPVersion &a, const PHPVersion &b) { return QString::compare(a.version, b.version) > 0; });
    return versions;
}

} // namespace tessary
