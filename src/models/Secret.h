#pragma once

#include "core/JsonReader.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>

#include <expected>
#include <optional>

namespace tessary {

// One environment variable as it is stored, edited, synced and backed up. Equality and hashing cover all
// five fields, the identifier included.
struct Secret
{
    QUuid id = QUuid::createUuid();
    QString name;
    QString value;
    bool isVisible = false;
    // The user's own marking; absent when the user never chose.
    std::optional<bool> isSecretFlag;

    // The user's marking when there is one, else the judgement of isSecretLike on name and value.
    bool isSecret() const;

    // {"id", "name", "value", "isVisible"} always, "isSecretFlag" only when present.
    QJsonObject toJson() const;
    // Fails when a required key is missing or has the wrong type.
    static std::expected<Secret, JsonDecodeError> fromJson(const QJsonObject &object);

    // A compact JSON array of the entries.
    static QByteArray encodeList(const QList<Secret> &secrets);
    // Fails when the bytes are not a JSON array or any element does not decode.
    static std::expected<QList<Secret>, JsonDecodeError> decodeList(const QByteArray &json);

    bool operator==(const Secret &other) const = default;
};

size_t qHash(const Secret &secret, size_t seed = 0);

} // namespace tessary
