#include "models/EnvironmentVariable.h"

#include "core/UuidText.h"

#include <QHashFunctions>

namespace tessary {

QJsonObject EnvironmentVariable::toJson() const
{
    return QJsonObject {
        { QStringLiteral("id"), uuidText(id) },
        { QStringLiteral("key"), key },
        { QStringLiteral("value"), value },
    };
}

std::expected<EnvironmentVariable, JsonDecodeError> EnvironmentVariable::fromJson(const QJsonObject &object)
{
    JsonObjectReader reader(object, QStringLiteral("EnvironmentVariable"));
    EnvironmentVariable variable;
    variable.id = reader.uuid(QStringLiteral("id"));
    variable.key = reader.string(QStringLiteral("key"));
    variable.value = reader.string(QStringLiteral("value"));
    if (!reader.ok())
        return std::unexpected(*reader.error());
    return variable;
}

size_t qHash(const EnvironmentVariable &variable, size_t seed)
{
    return qHashMulti(seed, variable.id, variable.key, variable.value);
}

} // namespace tessary
