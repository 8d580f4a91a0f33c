#pragma once

#include "core/JsonReader.h"

#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <expected>

namespace tessary {

// A key and value of a project's older variable list; kept for the stored schema.
struct EnvironmentVariable
{
    QUuid id = QUuid::createUuid();
    QString key;
    QString value;

    QJsonObject toJson() const;
    static std::expected<EnvironmentVariable, JsonDecodeError> fromJson(const QJsonObject &object);

    bool operator==(const EnvironmentVariable &other) const = default;
};

size_t qHash(const EnvironmentVariable &variable, size_t seed = 0);

} // namespace tessary
