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

using Error = ActivityEventDecodeError;

std::unexpected<Error> failure(Error::Case errorCase, const QString &key)
{
    return std::unexpected(Error {errorCase, key});
}

// Reads an optional UUID: absent and null give nothing; anything else must be a UUID text.
std::expected<std::optional<QUuid>, Error> optionalUuid(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return std::optional<QUuid> {};
    if (!value.isString())
        return failure(Error::Case::typeMismatch, key);
    const auto id = uuidFromText(value.toString());
    if (!id)
        return failure(Error::Case::dataCorrupted, key);
    return std::optional<QUuid> {*id};
}

std::expected<std::optional<QString>, Error> optionalText(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return std::optional<QString> {};
    if (!value.isString())
        return failure(Error::Case::typeMismatch, key);
    return std::optional<QString> {value.toString()};
}

} // namespace

QString ActivityEventDecodeError::message() const
{
    switch (errorCase) {
    case Case::keyNotFound:
        return QStringLiteral("The activity event has no \"%1\".").arg(key);
    case Case::typeMismatch:
        return QStringLiteral("The activity event's \"%1\" has the wrong type.").arg(key);
    case Case::dataCorrupted:
        break;
    }
    return QStringLiteral("The activity event's \"%1\" is not valid.").arg(key);
}

double referenceDateSeconds(const QDateTime &time)
{
    return double(time.toMSecsSinceEpoch() - referenceEpochMs) / 1000.0;
}

QDateTime dateFromReferenceSeconds(double seconds)
{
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
    if (relatedID)
        object.insert(QStringLiteral("relatedID"), uuidText(*relatedID));
    return object;
}

std::expected<ActivityEvent, ActivityEventDecodeError> ActivityEvent::fromJson(const QJsonObject &object)
{
    ActivityEvent event;

    const QJsonValue idValue = object.value(QStringLiteral("id"));
    if (idValue.isUndefined() || idValue.isNull())
        return failure(Error::Case::keyNotFound, QStringLiteral("id"));
    if (!idValue.isString())
        return failure(Error::Case::typeMismatch, QStringLiteral("id"));
    const auto id = uuidFromText(idValue.toString());
    if (!id)
        return failure(Error::Case::dataCorrupted, QStringLiteral("id"));
    event.id = *id;

    const QJsonValue timeValue = object.value(QStringLiteral("timestamp"));
    if (timeValue.isUndefined() || timeValue.isNull())
        return failure(Error::Case::keyNotFound, QStringLiteral("timestamp"));
    if (!timeValue.isDouble())
        return failure(Error::Case::typeMismatch, QStringLiteral("timestamp"));
    event.timestamp = dateFromReferenceSeconds(timeValue.toDouble());

    const QJsonValue kindValue = object.value(QStringLiteral("kind"));
    if (kindValue.isUndefined() || kindValue.isNull())
        return failure(Error::Case::keyNotFound, QStringLiteral("kind"));
    if (!kindValue.isString())
        return failure(Error::Case::typeMismatch, QStringLiteral("kind"));
    const auto kind = fromRawValue<ActivityEventKind>(kindValue.toString());
    if (!kind)
        return failure(Error::Case::dataCorrupted, QStringLiteral("kind"));
    event.kind = *kind;

    auto projectId = optionalUuid(object, QStringLiteral("projectId"));
    if (!projectId)
        return std::unexpected(projectId.error());
    event.projectId = *projectId;

    auto projectName = optionalText(object, QStringLiteral("projectName"));
    if (!projectName)
        return std::unexpected(projectName.error());
    event.projectName = *projectName;

    auto detail = optionalText(object, QStringLiteral("detail"));
    if (!detail)
        return std::unexpected(detail.error());
    event.detail = *detail;

    auto relatedID = optionalUuid(object, QStringLiteral("relatedID"));
    if (!relatedID)
        return std::unexpected(relatedID.error());
    event.relatedID = *relatedID;

    return event;
}

size_t qHash(const ActivityEvent &event, size_t seed) noexcept
{
    QtPrivate::QHashCombine combine;
    seed = combine(seed, event.id);
    seed = combine(seed, event.timestamp);
    seed = combine(seed, event.projectId.value_or(QUuid()));
    seed = combine(seed, event.projectId.has_value());
    seed = combine(seed, event.projectName.value_or(QString()));
    seed = combine(seed, event.projectName.has_value());
    seed = combine(seed, int(event.kind));
    seed = combine(seed, event.detail.value_or(QString()));
    seed = combine(seed, event.detail.has_value());
    seed = combine(seed, event.relatedID.value_or(QUuid()));
    seed = combine(seed, event.relatedID.has_value());
    return seed;
}

} // namespace tessary
