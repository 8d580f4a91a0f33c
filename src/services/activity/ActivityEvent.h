#pragma once

#include "core/JsonReader.h"
#include "services/activity/ActivityEventKind.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <expected>
#include <optional>

namespace tessary {

// One entry of the persistent activity record: the outcome of something that happened to a project
// or to the workspace. A plain value; lists of events are keyed by `id`, but equality covers every
// field, so an event whose detail changed is a different value.
struct ActivityEvent
{
    QUuid id;
    QDateTime timestamp;
    std::optional<QUuid> projectId;
    std::optional<QString> projectName;
    ActivityEventKind kind = ActivityEventKind::projectCreated;
    std::optional<QString> detail;
    std::optional<QUuid> relatedId;

    bool operator==(const ActivityEvent &other) const = default;

    // The stored object: optional fields left out when absent, the time as seconds since
    // 2001-01-01 00:00:00 UTC, UUIDs upper-case.
    QJsonObject toJson() const;
    static std::expected<ActivityEvent, JsonDecodeError> fromJson(const QJsonObject &object);
};

size_t qHash(const ActivityEvent &event, size_t seed = 0) noexcept;

// The stored time form shared with other records of the same file family.
double referenceDateSeconds(const QDateTime &time);
QDateTime dateFromReferenceSeconds(double seconds);

} // namespace tessary
