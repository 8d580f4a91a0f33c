#pragma once

#include "core/JsonReader.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <expected>
#include <optional>

namespace tessary {

// Laravel Herd's own configuration file (".config/herd/config.json" in the home folder), as far as
// this program reads it; it never writes it. For Ferncastle the same record is built from the host's
// site list.
struct HerdConfig
{
    // One site the host serves; its name is its identity in lists.
    struct HerdSite
    {
        QString name;
        // The site's folder.
        QString path;
        std::optional<bool> secure;

        static std::expected<HerdSite, JsonDecodeError> fromJson(const QJsonObject &object);
        bool operator==(const HerdSite &) const = default;
    };

    // In the file's order; duplicates stay.
    QList<HerdSite> sites;
    std::optional<QString> phpVersion;
    std::optional<QString> servicesPath;

    // Strict: the top level must be an object whose "sites" is an array of sites, each with a text
    // "name" and "path"; one bad site fails the whole file. Other keys are ignored.
    static std::expected<HerdConfig, JsonDecodeError> decode(const QByteArray &bytes);
    static std::expected<HerdConfig, JsonDecodeError> fromJson(const QJsonObject &object);

    bool operator==(const HerdConfig &) const = default;
};

} // namespace tessary
