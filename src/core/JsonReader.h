#pragma once

#include "core/RawValue.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QUuid>

#include <expected>
#include <optional>

namespace tessary {

// Why a stored JSON value could not be read: the type being read, the key, and what was wrong.
struct JsonDecodeError
{
    QString type;
    QString key;
    QString problem;

    QString message() const;
    bool operator==(const JsonDecodeError &) const = default;
};

// Parses bytes that must hold one JSON object.
std::expected<QJsonObject, JsonDecodeError> parseJsonObject(const QByteArray &bytes, const QString &type);
// Parses bytes that must hold one JSON array.
std::expected<QJsonArray, JsonDecodeError> parseJsonArray(const QByteArray &bytes, const QString &type);

// Parses bytes holding one object and reads it with `T::fromJson(const QJsonObject &)`.
template <typename T> std::expected<T, JsonDecodeError> decodeJsonBytes(const QByteArray &bytes, const QString &type)
{
    auto object = parseJsonObject(bytes, type);
    if (!object)
        return std::unexpected(object.error());
    return T::fromJson(*object);
}

// Strict reading of one keyed JSON object, for stored formats where a missing or mistyped key makes the
// whole value unreadable. The first problem is kept; after it every read returns an empty value, so a
// decoder reads all its fields and checks `error()` once at the end.
//
// Required keys must be present with the right type (null counts as missing). Optional keys read as
// nothing when absent or null, and still fail when present with another type.
class JsonObjectReader
{
public:
    JsonObjectReader(const QJsonObject &object, QString type);

    QString string(const QString &key);
    bool boolean(const QString &key);
    qint64 integer(const QString &key);
    int int32(const QString &key);
    // Any finite JSON number, fraction kept.
    double number(const QString &key);
    QUuid uuid(const QString &key);
    QJsonObject object(const QString &key);
    QJsonArray array(const QString &key);

    std::optional<QString> optionalString(const QString &key);
    std::optional<bool> optionalBoolean(const QString &key);
    std::optional<qint64> optionalInteger(const QString &key);
    std::optional<int> optionalInt32(const QString &key);
    std::optional<QUuid> optionalUuid(const QString &key);
    std::optional<QJsonObject> optionalObject(const QString &key);
    std::optional<QJsonArray> optionalArray(const QString &key);
    // An array of strings; any element of another type fails the read.
    std::optional<QStringList> optionalStringList(const QString &key);

    // A closed-list value stored by its raw text; a text that names no case fails the read.
    template <typename E> E raw(const QString &key)
    {
        const QString text = string(key);
        if (!ok())
            return E {};
        if (auto value = fromRawValue<E>(text))
            return *value;
        fail(key, QStringLiteral("names no known case: \"%1\"").arg(text));
        return E {};
    }

    // A nested object read by `T::fromJson(const QJsonObject &)`; its failure is this reader's failure.
    template <typename T> T decode(const QString &key)
    {
        const QJsonObject nested = object(key);
        return ok() ? decoded<T>(nested) : T {};
    }

    template <typename T> std::optional<T> decodeIfPresent(const QString &key)
    {
        const auto nested = optionalObject(key);
        if (!nested)
            return std::nullopt;
        T value = decoded<T>(*nested);
        return ok() ? std::optional<T>(std::move(value)) : std::nullopt;
    }

    // Records a failure found by the caller (a nested value that did not decode, for example).
    void fail(const QString &key, const QString &problem);
    void fail(const JsonDecodeError &nested);

    bool ok() const { return !m_error.has_value(); }
    const std::optional<JsonDecodeError> &error() const { return m_error; }

private:
    template <typename T> T decoded(const QJsonObject &nested)
    {
        auto value = T::fromJson(nested);
        if (!value) {
            fail(value.error());
            return T {};
        }
        return std::move(*value);
    }

    std::optional<QJsonValue> present(const QString &key);
    std::optional<QJsonValue> typed(
        const QString &key, bool required, bool (QJsonValue::*matches)() const, const char *what);
    std::optional<qint64> toInteger(const QString &key, const QJsonValue &value);
    std::optional<int> toInt32(const QString &key, std::optional<qint64> value);

    QJsonObject m_object;
    QString m_type;
    std::optional<JsonDecodeError> m_error;
};

} // namespace tessary
