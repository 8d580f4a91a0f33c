#include "models/SavedCommand.h"

#include "core/UuidText.h"

#include <QHashFunctions>

namespace tessary {

QJsonObject SavedCommand::toJson() const
{
    QJsonObject object {
        {QStringLiteral("id"), uuidText(id)},
        {QStringLiteral("name"), name},
        {QStringLiteral("command"), command},
    };
    if (notes)
        object.insert(QStringLiteral("notes"), *notes);
    return object;
}

std::optional<SavedCommand> SavedCommand::fromJson(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    const QJsonValue id = object.value(QStringLiteral("id"));
    const QJsonValue name = object.value(QStringLiteral("name"));
    const QJsonValue command = object.value(QStringLiteral("command"));
    const QJsonValue notes = object.value(QStringLiteral("notes"));
    if (!id.isString() || !name.isString() || !command.isString())
        return std::nullopt;
    if (!notes.isUndefined() && !notes.isNull() && !notes.isString())
        return std::nullopt;
    const auto uuid = uuidFromText(id.toString());
    if (!uuid)
        return std::nullopt;
    SavedCommand saved;
    saved.id = *uuid;
    saved.name = name.toString();
    saved.command = command.toString();
    if (notes.isString())
        saved.notes = notes.toString();
    return saved;
}

size_t qHash(const SavedCommand &command, size_t seed)
{
    QtPrivate::QHashCombine combine;
    seed = combine(seed, command.id);
    seed = combine(seed, command.name);
    seed = combine(seed, command.command);
    seed = combine(seed, command.notes.has_value());
    if (command.notes)
        seed = combine(seed, *command.notes);
    return seed;
}

} // namespace tessary
