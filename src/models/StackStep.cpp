/*
 * Converts a step to and from its stored JSON object and hashes it, with one field table driving
 * both directions so that the written and read keys cannot drift apart.
 */
#include "models/StackStep.h"

#include "core/JsonFields.h"

#include <QHashFunctions>

namespace tessary {

namespace {

// Stored steps depend on these key strings: with a key renamed or added, older steps no longer
// decode and are skipped from their stack's list.
constexpr auto stepFields = std::make_tuple(jsonField("id", &StackStep::id), jsonField("name", &StackStep::name),
    jsonField("icon", &StackStep::icon), jsonField("stepDescription", &StackStep::stepDescription),
    jsonField("command", &StackStep::command), jsonField("isOptional", &StackStep::isOptional),
    jsonField("isEnabled", &StackStep::isEnabled), jsonField("sortOrder", &StackStep::sortOrder));

} // namespace

QJsonObject StackStep::toJson() const
{
    return encodeJsonFields(*this, stepFields);
}

std::expected<StackStep, JsonDecodeError> StackStep::fromJson(const QJsonObject &object)
{
    return decodeJsonFields<StackStep>(object, QStringLiteral("StackStep"), stepFields);
}

// Hashes the same fields that the defaulted equality compares, so equal steps hash equally.
size_t qHash(const StackStep &step, size_t seed)
{
    return qHashMulti(seed, step.id, step.name, step.icon, step.stepDescription, step.command, step.isOptional,
        step.isEnabled, step.sortOrder);
}

} // namespace tessary
