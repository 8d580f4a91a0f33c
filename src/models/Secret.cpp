/*
 * Gives an environment variable its JSON form, alone or in a list, its hash, and the decision
 * whether it counts as secret. The list functions build on the single-entry ones, and decoding a
 * list is all or nothing: the first bad element ends it with an error.
 */
#include "models/Secret.h"

#include "core/JsonFields.h"
#include "models/JsonList.h"
#include "models/SecretDetection.h"

#include <QHashFunctions>
#include <QJsonArray>

namespace tessary {

bool Secret::isSecret() const
{
    // The heuristic is consulted only when the user never chose.
    return isSecretFlag ? *isSecretFlag : isSecretLike(name, value);
}

namespace {

constexpr auto secretFields = std::make_tuple(jsonField("id", &Secret::id), jsonField("name", &Secret::name),
    jsonField("value", &Secret::value), jsonField("isVisible", &Secret::isVisible),
    jsonField("isSecretFlag", &Secret::isSecretFlag));

} // namespace

QJsonObject Secret::toJson() const
{
    return encodeJsonFields(*this, secretFields);
}

std::expected<Secret, JsonDecodeError> Secret::fromJson(const QJsonObject &object)
{
    return decodeJsonFields<Secret>(object, QStringLiteral("Secret"), secretFields);
}

QByteArray Secret::encodeList(const QList<Secret> &secrets)
{
    return encodeJsonList(secrets, [](const Secret &secret) { return secret.toJson(); });
}

std::expected<QList<Secret>, JsonDecodeError> Secret::decodeList(const QByteArray &json)
{
    const auto array = parseJsonArray(json, QStringLiteral("Secret list"));
    if (!array)
        return std::unexpected(array.error());
    QList<Secret> secrets;
    secrets.reserve(array->size());
    for (const QJsonValue &element : *array) {
        // Checked first because toObject() turns anything else into an empty object, and the error
        // would then not name the real cause.
        if (!element.isObject())
            return std::unexpected(
                JsonDecodeError { QStringLiteral("Secret"), {}, QStringLiteral("not a JSON object") });
        auto secret = fromJson(element.toObject());
        if (!secret)
            return std::unexpected(secret.error());
        secrets.append(std::move(*secret));
    }
    return secrets;
}

size_t qHash(const Secret &secret, size_t seed)
{
    // Gives the three states of the marking their own numbers: 0 for never chosen, 1 for not
    // secret, 2 for secret.
    const int flag = secret.isSecretFlag ? (*secret.isSecretFlag ? 2 : 1) : 0;
    return qHashMulti(seed, secret.id, secret.name, secret.value, secret.isVisible, flag);
}

} // namespace tessary
