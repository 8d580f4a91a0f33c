#pragma once

#include "core/RawValue.h"
#include "core/UuidText.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QUuid>
#include <QVariant>

#include <optional>
#include <type_traits>

namespace tessary {

// How one C++ field type is written to and read from an SQLite column. Every stored field of a record
// goes through one of these specialisations; add one here when a record needs a new field type.
//
// Stored forms: text as TEXT, Booleans and integers as INTEGER, dates as INTEGER milliseconds since
// 1970 (UTC), bytes as BLOB, UUIDs as upper-case TEXT, closed lists by their raw text, string maps as
// a JSON object in TEXT. An optional that is absent is NULL.
enum class SqlType { integer, text, blob };

template <typename T> struct ColumnCodec;

namespace detail {
// QtSql binds a null QString or QByteArray as NULL; a present value must stay present even when empty.
inline QString presentText(const QString &text)
{
    return text.isNull() ? QStringLiteral("") : text;
}
inline QByteArray presentBytes(const QByteArray &bytes)
{
    return bytes.isNull() ? QByteArray("", 0) : bytes;
}
} // namespace detail

template <> struct ColumnCodec<QString>
{
    static constexpr SqlType type = SqlType::text;
    static QVariant toSql(const QString &value) { return detail::presentText(value); }
    static QString fromSql(const QVariant &value) { return value.isNull() ? QString() : value.toString(); }
};

template <> struct ColumnCodec<bool>
{
    static constexpr SqlType type = SqlType::integer;
    static QVariant toSql(bool value) { return qint64(value ? 1 : 0); }
    static bool fromSql(const QVariant &value) { return value.toLongLong() != 0; }
};

template <> struct ColumnCodec<qint64>
{
    static constexpr SqlType type = SqlType::integer;
    static QVariant toSql(qint64 value) { return value; }
    static qint64 fromSql(const QVariant &value) { return value.toLongLong(); }
};

template <> struct ColumnCodec<QDateTime>
{
    static constexpr SqlType type = SqlType::integer;
    static QVariant toSql(const QDateTime &value)
    {
        return value.isValid() ? QVariant(value.toMSecsSinceEpoch()) : QVariant(qint64(0));
    }
    static QDateTime fromSql(const QVariant &value)
    {
        return QDateTime::fromMSecsSinceEpoch(value.toLongLong(), Qt::UTC);
    }
};

template <> struct ColumnCodec<QByteArray>
{
    static constexpr SqlType type = SqlType::blob;
    static QVariant toSql(const QByteArray &value) { return detail::presentBytes(value); }
    static QByteArray fromSql(const QVariant &value) { return value.toByteArray(); }
};

template <> struct ColumnCodec<QUuid>
{
    static constexpr SqlType type = SqlType::text;
    static QVariant toSql(const QUuid &value) { return uuidText(value); }
    static QUuid fromSql(const QVariant &value) { return uuidFromText(value.toString()).value_or(QUuid()); }
};

// A map of texts (the per-device folders) as one JSON object.
template <> struct ColumnCodec<QMap<QString, QString>>
{
    static constexpr SqlType type = SqlType::text;
    static QVariant toSql(const QMap<QString, QString> &value)
    {
        QJsonObject object;
        for (auto it = value.cbegin(); it != value.cend(); ++it)
            object.insert(it.key(), it.value());
        return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
    }
    static QMap<QString, QString> fromSql(const QVariant &value)
    {
        QMap<QString, QString> map;
        const QJsonObject object = QJsonDocument::fromJson(value.toString().toUtf8()).object();
        for (auto it = object.begin(); it != object.end(); ++it)
            if (it.value().isString())
                map.insert(it.key(), it.value().toString());
        return map;
    }
};

template <typename E>
concept StoredAsRawValue = std::is_enum_v<E> && requires
{
    rawValueTable(E {});
};

// A closed list by its raw text. Text that names no case reads as the first case; the stored text is
// kept as it is until the field itself is written, because only changed columns are ever saved.
template <StoredAsRawValue E> struct ColumnCodec<E>
{
    static constexpr SqlType type = SqlType::text;
    static QVariant toSql(E value) { return rawValue(value); }
    static E fromSql(const QVariant &value)
    {
        return fromRawValue<E>(value.toString()).value_or(rawValueTable(E {}).front().first);
    }
};

// Absent is NULL; a present value uses the codec of its type.
template <typename T> struct ColumnCodec<std::optional<T>>
{
    static constexpr SqlType type = ColumnCodec<T>::type;
    static QVariant toSql(const std::optional<T> &value) { return value ? ColumnCodec<T>::toSql(*value) : QVariant(); }
    static std::optional<T> fromSql(const QVariant &value)
    {
        if (value.isNull())
            return std::nullopt;
        if constexpr (StoredAsRawValue<T>)
            return fromRawValue<T>(value.toString()); // an unknown raw text reads as absent
        else if constexpr (std::is_same_v<T, QUuid>)
            return uuidFromText(value.toString());
        else
            return ColumnCodec<T>::fromSql(value);
    }
};

} // namespace tessary
