/*
 * Turns an activity event into its stored JSON object and back, and hashes it in step with its
 * equality. Times are stored as seconds from a 2001 epoch, so both directions apply the same
 * millisecond offset. Reading is all or nothing: if the reader reports a problem, the caller gets
 * that error and no partly filled event.
 */
#include "services/activity/ActivityEvent.h"

#include "core/UuidText.h"

#include <QHashFunctions>
#include <QJsonValue>
#include <QTimeZone>

#include <cmath>

namespace tessary {

namespace {

// 2001-01-01 00:00:00 UTC in milliseconds since the Unix epoch.
constexpr qint64 referenceEpochMs = 978307200000LL;

} // namespace

double referenceDateSeconds(const QDateTime &time)
{
    return double(time.toMSecsSinceEpoch() - referenceEpochMs) / 1000.0;
}

QDateTime dateFromReferenceSeconds(double seconds)
{
    // Rounded, not truncated, because the product can land just under a whole millisecond. 1.5
    // becomes 1500, then 978307201500 since the Unix epoch; negative input gives times before
    // 2001.
    const auto ms = qint64(std::llround(seconds * 1000.0)) + referenceEpochMs;
    return QDateTime::fromMSecsSinceEpoch(ms, QTimeZone::utc());
}

QJsonObject ActivityEvent::toJson() const
{
    QJsonObject object;
    object.insert(QStringLiteral("id"), uuidText(id));
    object.insert(QStringLiteral("timestamp"), referenceDateSeconds(timestamp));
    if (projectId)
        object.insert(QStringLiteral("projectId"), uuidText(*projectId));
    if (projectName)
        object.insert(QStringLiteral("projectName"), *projectName);
    object.insert(QStringLiteral("kind"), rawValue(kind));
    if (detail)
        object.insert(QStringLiteral("detail"), *detail);
    if (relatedId)
        object.insert(QStringLiteral("relatedID"), uuidText(*relatedId));
    return object;
}

std::expected<ActivityEvent, JsonDecodeError> ActivityEvent::fromJson(const QJsonObject &object)
{
    JsonObjectReader reader(object, QStringLiteral("ActivityEvent"));
    ActivityEvent event;
    event.id = reader.uuid(QStringLiteral("id"));
    const double seconds = reader.number(QStringLiteral("timestamp"));
    event.projectId = reader.optionalUuid(QStringLiteral("projectId"));
    event.projectName = reader.optionalString(QStringLiteral("projectName"));
    event.kind = reader.raw<ActivityEventKind>(QStringLiteral("kind"));
    event.detail = reader.optionalString(QStringLiteral("detail"));
    event.relatedId = reader.optionalUuid(QStringLiteral("relatedID"));
    // One check covers all the reads above, so nothing read so far may be relied on before it.
    if (!reader.ok())
        return std::unexpected(*reader.error());
    event.timestamp = dateFromReferenceSeconds(seconds);
    return event;
}

size_t qHash(const ActivityEvent &event, size_t seed) noexcept
{
    QtPrivate::QHashCombine combine;
    seed = combine(seed, event.id);
    seed = combine(seed, event.timestamp);
    // Absent and present-but-null differ under operator==, yet value_or gives both the same value;
    // hashing has_value() as well keeps them apart. The other optional fields follow the same
    // pattern.
    seed = combine(seed, event.projectId.value_or(QUuid()));
    seed = combine(seed, event.projectId.has_value());
    seed = combine(seed, event.projectName.value_or(QString()));
    seed = combine(seed, event.projectName.has_value());
    seed = combine(seed, int(event.kind));
    seed = combine(seed, event.detail.value_or(QString()));
    seed = combine(seed, event.detail.has_value());
    seed = combine(seed, event.relatedId.value_or(QUuid()));
    seed = combine(seed, event.relatedId.has_value());
    return seed;
}

} // namespace tessary
