/*
 * Converts a saved command to and from JSON and hashes it. One list of key and member pairs drives
 * both directions, so a field added there is both written and read.
 */
#include "models/SavedCommand.h"

#include "core/JsonFields.h"

#include <QHashFunctions>

namespace tessary {

namespace {

constexpr auto commandFields
    = std::make_tuple(jsonField("id", &SavedCommand::id), jsonField("name", &SavedCommand::name),
        jsonField("command", &SavedCommand::command), jsonField("notes", &SavedCommand::notes));

} // namespace

QJsonObject SavedCommand::toJson() const
{
    return encodeJsonFields(*this, commandFields);
}

std::expected<SavedCommand, JsonDecodeError> SavedCommand::fromJson(const QJsonObject &object)
{
    return decodeJsonFields<SavedCommand>(object, QStringLiteral("SavedCommand"), commandFields);
}

size_t qHash(const SavedCommand &command, size_t seed)
{
    QtPrivate::QHashCombine combine;
    seed = combine(seed, command.id);
    seed = combine(seed, command.name);
    seed = combine(seed, command.command);
    // Presence is mixed in before the text, so absent notes and empty notes give the hash
    // different input.
    seed = combine(seed, command.notes.has_value());
    if (command.notes)
        seed = combine(seed, *command.notes);
    return seed;
}

} // namespace tessary
