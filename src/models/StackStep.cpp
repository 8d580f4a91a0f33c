#include "models/StackStep.h"

#include "core/UuidText.h"

#include <QHashFunctions>

namespace tessary {

QJsonObject StackStep::toJson() const
{
    return QJsonObject {
        { QStringLiteral("id"), uuidText(id) },
        { QStringLiteral("name"), name },
        { QStringLiteral("icon"), icon },
        { QStringLiteral("stepDescription"), stepDescription },
        { QStringLiteral("command"), command },
        { QStringLiteral("isOptional"), isOptional },
        { QStringLiteral("isEnabled"), isEnabled },
        { QStringLiteral("sortOrder"), sortOrder },
    };
}

std::expected<StackStep, JsonDecodeError> StackStep::fromJson(const QJsonObject &object)
{
    JsonObjectReader reader(object, QStringLiteral("StackStep"));
    StackStep step;
    step.id = reader.uuid(QStringLiteral("id"));
    step.name = reader.string(QStringLiteral("name"));
    step.icon = reader.string(QStringLiteral("icon"));
    step.stepDescription = reader.string(QStringLiteral("stepDescription"));
    step.command = reader.string(QStringLiteral("command"));
    step.isOptional = reader.boolean(QStringLiteral("isOptional"));
    step.isEnabled = reader.boolean(QStringLiteral("isEnabled"));
    step.sortOrder = reader.integer(QStringLiteral("sortOrder"));
    if (!reader.ok())
        return std::unexpected(*reader.error());
    return step;
}

size_t qHash(const StackStep &step, size_t seed)
{
    return qHashMulti(seed, step.id, step.name, step.icon, step.stepDescription, step.command, step.isOptional,
        step.isEnabled, step.sortOrder);
}

} // namespace tessary
