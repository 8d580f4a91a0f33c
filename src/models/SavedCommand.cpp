#include "models/SavedCommand.h"

#include "core/UuidText.h"

#include <QHashFunctions>

namespace tessary {

QJsonObject SavedCommand::toJson() const
{
    QJsonObject object {
        { QStringLiteral("id"), uuidText(id) },
        { QStringLiteral("name"), name },
        { QStringLiteral("command"), command },
    };
    if (notes)
        object.insert(QStringLiteral("notes"), *notes);
    return object;
}

std::expected<SavedCommand, JsonDecodeError> SavedCommand::fromJson(const QJsonObject &object)
{
    JsonObjectReader reader(object, QStringLiteral("SavedCommand"));
    SavedCommand saved;
    saved.id = reader.uuid(QStringLiteral("id"));
    saved.name = reader.string(QStringLiteral("name"));
    saved.command = reader.string(QStringLiteral("command"));
    saved.notes = reader.optionalString(QStringLiteral("notes"));
    if (!reader.ok())
        return std::unexpected(*reader.error());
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
