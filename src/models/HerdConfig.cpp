/*
 * Turns the JSON of a Herd configuration into records and stops at the first thing that does not
 * fit. HerdConfig::fromJson() reads the top-level keys, then passes the elements of "sites" in
 * order to HerdSite::fromJson(). A failure travels up as a JsonDecodeError whose key locates the
 * bad value.
 */
#include "models/HerdConfig.h"

namespace tessary {

std::expected<HerdConfig::HerdSite, JsonDecodeError> HerdConfig::HerdSite::fromJson(const QJsonObject &object)
{
    JsonObjectReader reader(object, QStringLiteral("HerdSite"));
    HerdSite site;
    site.name = reader.string(QStringLiteral("name"));
    site.path = reader.string(QStringLiteral("path"));
    site.secure = reader.optionalBoolean(QStringLiteral("secure"));
    if (!reader.ok())
        return std::unexpected(*reader.error());
    return site;
}

std::expected<HerdConfig, JsonDecodeError> HerdConfig::decode(const QByteArray &bytes)
{
    return decodeJsonBytes<HerdConfig>(bytes, QStringLiteral("HerdConfig"));
}

std::expected<HerdConfig, JsonDecodeError> HerdConfig::fromJson(const QJsonObject &object)
{
    JsonObjectReader reader(object, QStringLiteral("HerdConfig"));
    HerdConfig config;
    const QJsonArray sites = reader.array(QStringLiteral("sites"));
    config.phpVersion = reader.optionalString(QStringLiteral("phpVersion"));
    config.servicesPath = reader.optionalString(QStringLiteral("servicesPath"));
    // One check after the three reads covers them all, and the elements are looked at only when
    // the array itself was good.
    if (!reader.ok())
        return std::unexpected(*reader.error());
    for (qsizetype index = 0; index < sites.size(); ++index) {
        const QJsonValue value = sites.at(index);
        const QString key = QStringLiteral("sites[%1]").arg(index);
        if (!value.isObject())
            return std::unexpected(
                JsonDecodeError { QStringLiteral("HerdConfig"), key, QStringLiteral("is not an object") });
        auto site = HerdSite::fromJson(value.toObject());
        if (!site) {
            JsonDecodeError error = site.error();
            // The site's error knows only its own key: an error at "path" in the third site
            // becomes "sites[2].path".
            error.key = key + QLatin1Char('.') + error.key;
            return std::unexpected(error);
        }
        config.sites.append(std::move(*site));
    }
    return config;
}

} // namespace tessary
