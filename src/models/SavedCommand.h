#pragma once

#include "core/JsonReader.h"

#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <expected>
#include <optional>

namespace tessary {

// A named shell command the user keeps with one environment, to run it again later.
struct SavedCommand
{
    QUuid id = QUuid::createUuid();
    QString name;
    QString command;
    std::optional<QString> notes;

    bool operator==(const SavedCommand &) const = default;

    // {"id": upper-case UUID, "name", "command", "notes" only when present}.
    QJsonObject toJson() const;
    // Fails when "id", "name" or "command" is missing or mistyped or "id" is not a UUID; "notes" absent
    // or null gives no notes.
    static std::expected<SavedCommand, JsonDecodeError> fromJson(const QJsonObject &object);
};

size_t qHash(const SavedCommand &command, size_t seed = 0);

} // namespace tessary
