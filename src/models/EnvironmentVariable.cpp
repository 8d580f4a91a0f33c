/*
 * Runs both JSON directions through one field table, so a key written by toJson() is the key
 * fromJson() looks for.
 */
#include "models/EnvironmentVariable.h"

#include "core/JsonFields.h"

#include <QHashFunctions>

namespace tessary {

namespace {

constexpr auto variableFields = std::make_tuple(jsonField("id", &EnvironmentVariable::id),
    jsonField("key", &EnvironmentVariable::key), jsonField("value", &EnvironmentVariable::value));

} // namespace

QJsonObject EnvironmentVariable::toJson() const
{
    return encodeJsonFields(*this, variableFields);
}

std::expected<EnvironmentVariable, JsonDecodeError> EnvironmentVariable::fromJson(const QJsonObject &object)
{
    return decodeJsonFields<EnvironmentVariable>(object, QStringLiteral("EnvironmentVariable"), variableFields);
}

size_t qHash(const EnvironmentVariable &variable, size_t seed)
{
    // Hashes the same three fields that the defaulted equality compares, so equal variables hash
    // alike; changing one inside a hashed container would lose it.
    return qHashMulti(seed, variable.id, variable.key, variable.value);
}

} // namespace tessary
