#pragma once

#include "core/JsonReader.h"
#include "core/RawValue.h"
#include "core/UuidText.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QUuid>

#include <expected>
#include <optional>
#include <tuple>
#include <type_traits>

namespace tessary {

// The keyed JSON form of a plain value type, declared once as a table of its fields:
//
//     const auto fields = std::make_tuple(jsonField("id", &StackStep::id), jsonField("name", &StackStep::name), …);
//     QJsonObject StackStep::toJson() const { return encodeJsonFields(*this, fields); }
//     … StackStep::fromJson(const QJsonObject &o) { return decodeJsonFields<StackStep>(o, "StackStep", fields); }
//
// so the writer and the reader of a stored format can never drift apart. Every key is the field's name.
// A plain field is always written and required when read; a std::optional field is written only when
// present and read when present (absent or null gives none). Reading is strict as JsonObjectReader is: a
// missing required key, a value of the wrong type, a text naming no case of a closed list or a nested
// value that does not decode makes the whole value unreadable.
//
// Field types: QString, bool, qint64, int, QUuid (upper-case text), closed lists with a rawValueTable
// (their raw text), nested types with toJson() and fromJson(), QList of texts or nested values (one bad
// element spoils the list), and std::optional of each but the closed lists.
template <typename Owner, typename Value> struct JsonField
{
    const char *key;
    Value Owner::*member;
};

template <typename Owner, typename Value>
constexpr JsonField<Owner, Value> jsonField(const char *key, Value Owner::*member)
{
    return { key, member };
}

namespace jsonfields {

template <typename T> struct Optional : std::false_type
{
};
template <typename T> struct Optional<std::optional<T>> : std::true_type
{
    using Inner = T;
};

template <typename T> struct List : std::false_type
{
};
template <typename T> struct List<QList<T>> : std::true_type
{
    using Element = T;
};

template <typename T>
concept Nested = requires(const T &value, const QJsonObject &object)
{
    {
        value.toJson()
        } -> std::convertible_to<QJsonObject>;
    T::fromJson(object);
};

template <typename T> QJsonValue encode(const T &value)
{
    if constexpr (std::is_same_v<T, QUuid>)
        return uuidText(value);
    else if constexpr (std::is_enum_v<T>)
        return rawValue(value);
    else if constexpr (Nested<T>)
        return value.toJson();
    else if constexpr (List<T>::value) {
        QJsonArray array;
        for (const auto &element : value)
            array.append(encode(element));
        return array;
    } else
        return QJsonValue(value);
}

// One element of a stored list; nothing (with the reason recorded) when it does not decode.
template <typename T>
std::optional<T> decodeElement(JsonObjectReader &reader, const QString &key, const QJsonValue &element)
{
    if constexpr (std::is_same_v<T, QString>) {
        if (element.isString())
            return element.toString();
        reader.fail(key, QStringLiteral("holds an element that is not a string"));
    } else {
        static_assert(Nested<T>, "list elements are texts or nested values");
        if (!element.isObject()) {
            reader.fail(key, QStringLiteral("holds an element that is not an object"));
            return std::nullopt;
        }
        auto decoded = T::fromJson(element.toObject());
        if (decoded)
            return std::move(*decoded);
        reader.fail(decoded.error());
    }
    return std::nullopt;
}

template <typename T> std::optional<T> decodeList(JsonObjectReader &reader, const QString &key, const QJsonArray &array)
{
    T list;
    list.reserve(array.size());
    for (const QJsonValue &element : array) {
        auto decoded = decodeElement<typename List<T>::Element>(reader, key, element);
        if (!decoded)
            return std::nullopt;
        list.append(std::move(*decoded));
    }
    return list;
}

template <typename T> T decodeRequired(JsonObjectReader &reader, const QString &key)
{
    if constexpr (std::is_same_v<T, QString>)
        return reader.string(key);
    else if constexpr (std::is_same_v<T, bool>)
        return reader.boolean(key);
    else if constexpr (std::is_same_v<T, qint64>)
        return reader.integer(key);
    else if constexpr (std::is_same_v<T, int>)
        return reader.int32(key);
    else if constexpr (std::is_same_v<T, QUuid>)
        return reader.uuid(key);
    else if constexpr (std::is_enum_v<T>)
        return reader.raw<T>(key);
    else if constexpr (Nested<T>)
        return reader.decode<T>(key);
    else {
        static_assert(List<T>::value, "no JSON reading for this field type");
        const QJsonArray array = reader.array(key);
        return reader.ok() ? decodeList<T>(reader, key, array).value_or(T {}) : T {};
    }
}

template <typename T> std::optional<T> decodeOptional(JsonObjectReader &reader, const QString &key)
{
    if constexpr (std::is_same_v<T, QString>)
        return reader.optionalString(key);
    else if constexpr (std::is_same_v<T, bool>)
        return reader.optionalBoolean(key);
    else if constexpr (std::is_same_v<T, qint64>)
        return reader.optionalInteger(key);
    else if constexpr (std::is_same_v<T, int>)
        return reader.optionalInt32(key);
    else if constexpr (std::is_same_v<T, QUuid>)
        return reader.optionalUuid(key);
    else if constexpr (Nested<T>)
        return reader.decodeIfPresent<T>(key);
    else {
        static_assert(List<T>::value, "no JSON reading for this field type");
        const auto array = reader.optionalArray(key);
        return array ? decodeList<T>(reader, key, *array) : std::nullopt;
    }
}

template <typename Owner, typename Value>
void write(QJsonObject &object, const Owner &owner, const JsonField<Owner, Value> &field)
{
    const Value &value = owner.*field.member;
    if constexpr (Optional<Value>::value) {
        if (value)
            object.insert(QLatin1String(field.key), encode(*value));
    } else {
        object.insert(QLatin1String(field.key), encode(value));
    }
}

template <typename Owner, typename Value>
void read(JsonObjectReader &reader, Owner &owner, const JsonField<Owner, Value> &field)
{
    const QString key = QString::fromLatin1(field.key);
    if constexpr (Optional<Value>::value)
        owner.*field.member = decodeOptional<typename Optional<Value>::Inner>(reader, key);
    else
        owner.*field.member = decodeRequired<Value>(reader, key);
}

} // namespace jsonfields

// Adds the fields of the table to `object`.
template <typename Owner, typename... Fields>
void writeJsonFields(QJsonObject &object, const Owner &value, const std::tuple<Fields...> &fields)
{
    std::apply([&](const auto &...field) { (jsonfields::write(object, value, field), ...); }, fields);
}

template <typename Owner, typename... Fields>
QJsonObject encodeJsonFields(const Owner &value, const std::tuple<Fields...> &fields)
{
    QJsonObject object;
    writeJsonFields(object, value, fields);
    return object;
}

// Reads every field of the table into `value`; the reader keeps the first problem.
template <typename Owner, typename... Fields>
void readJsonFields(JsonObjectReader &reader, Owner &value, const std::tuple<Fields...> &fields)
{
    std::apply([&](const auto &...field) { (jsonfields::read(reader, value, field), ...); }, fields);
}

template <typename Owner, typename... Fields>
std::expected<Owner, JsonDecodeError> decodeJsonFields(
    const QJsonObject &object, const QString &type, const std::tuple<Fields...> &fields)
{
    JsonObjectReader reader(object, type);
    Owner value;
    readJsonFields(reader, value, fields);
    if (!reader.ok())
        return std::unexpected(*reader.error());
    return value;
}

} // namespace tessary
