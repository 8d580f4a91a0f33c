#pragma once

#include "core/JsonReader.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <array>
#include <expected>

namespace tessary {

// One PHP version installed on this machine, as version detection finds it. A build configuration
// embeds the chosen one in its stored JSON form.
struct PHPVersion
{
    enum class Source { herd, system, homebrew };

    QString id;
    QString version;
    bool isActive = false;
    Source source = Source::system;

    // "PHP 8.4.1 (active)" for the active version (translatable), plain "PHP 8.3" otherwise.
    QString displayName() const;

    // The first two dot-separated parts of `version` ("8.3.14" → "8.3"); fewer than two parts: unchanged.
    static QString majorMinor(const QString &version);

    QJsonObject toJson() const;
    static std::expected<PHPVersion, JsonDecodeError> fromJson(const QJsonObject &object);

    bool operator==(const PHPVersion &) const = default;
};

constexpr auto rawValueTable(PHPVersion::Source)
{
    using S = PHPVersion::Source;
    return std::to_array<RawValuePair<S>>(
        { { S::herd, "Herd" }, { S::system, "System" }, { S::homebrew, "Homebrew" } });
}

size_t qHash(const PHPVersion &value, size_t seed = 0);

// Newest first by `version` in plain text order, character by character (so 8.3.4 comes before 8.10.0):
// the order of detected lists and of the project settings' pickers. Stable for equal versions.
QList<PHPVersion> inPHPVersionOrder(QList<PHPVersion> versions);

} // namespace tessary
