/*
 * Turns bytes into a JSON object or array and then takes typed values out of an object, key by
 * key. Lookups go through present(), which finds nothing once an error is stored; typed() and
 * toInteger() add the type checks, and the public readers convert the result or substitute an
 * empty value. Failures end in fail(), which fills the single error slot, so a returned value
 * means something only while ok() holds.
 */
#include "core/JsonReader.h"

#include "core/UuidText.h"

#include <QJsonDocument>
#include <QJsonParseError>

#include <cmath>
#include <limits>

namespace tessary {

QString JsonDecodeError::message() const
{
    // Problems with the document as a whole carry no key. With one, the text reads like: StackStep
    // could not be read: "id" is missing. The arguments go in through one arg() call, so a "%1"
    // inside a key or problem stays as it is.
    if (key.isEmpty())
        return QStringLiteral("%1 could not be read: %2").arg(type, problem);
    return QStringLiteral("%1 could not be read: \"%2\" %3").arg(type, key, problem);
}

namespace {

std::expected<QJsonDocument, JsonDecodeError> parseDocument(const QByteArray &bytes, const QString &type)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return std::unexpected(
            JsonDecodeError { type, {}, QStringLiteral("not JSON (%1)").arg(parseError.errorString()) });
    return document;
}

} // namespace

std::expected<QJsonObject, JsonDecodeError> parseJsonObject(const QByteArray &bytes, const QString &type)
{
    auto document = parseDocument(bytes, type);
    if (!document)
        return std::unexpected(document.error());
    // Valid JSON of the other kind, such as an array here, parses without error and is refused
    // only by this test.
    if (!document->isObject())
        return std::unexpected(JsonDecodeError { type, {}, QStringLiteral("not a JSON object") });
    return document->object();
}

std::expected<QJsonArray, JsonDecodeError> parseJsonArray(const QByteArray &bytes, const QString &type)
{
    auto document = parseDocument(bytes, type);
    if (!document)
        return std::unexpected(document.error());
    if (!document->isArray())
        return std::unexpected(JsonDecodeError { type, {}, QStringLiteral("not a JSON array") });
    return document->array();
}

JsonObjectReader::JsonObjectReader(const QJsonObject &object, QString type)
    : m_object(object)
    , m_type(std::move(type))
{ }

void JsonObjectReader::fail(const QString &key, const QString &problem)
{
    // Required reads made after a failure also arrive here with "is missing", because present()
    // hides the value from them; keeping the first error drops those false reports.
    if (!m_error)
        m_error = JsonDecodeError { m_type, key, problem };
}

// The nested error is stored unchanged, so the message names the inner type and key, not the key
// in this object that held the nested value.
void JsonObjectReader::fail(const JsonDecodeError &nested)
{
    if (!m_error)
        m_error = nested;
}

std::optional<QJsonValue> JsonObjectReader::present(const QString &key)
{
    // From here on an earlier failure looks the same as an absent key; ok() is what tells them
    // apart.
    if (!ok())
        return std::nullopt;
    const auto found = m_object.constFind(key);
    if (found == m_object.constEnd() || found->isNull())
        return std::nullopt;
    return *found;
}

std::optional<qint64> JsonObjectReader::toInteger(const QString &key, const QJsonValue &value)
{
    // An integer field accepts only whole numbers in range. The parser keeps integral numbers as 64-bit
    // integers, so they are taken as such: going through a double would round them beyond 2^53.
    // toInteger() gives its default for anything else, which two different defaults tell apart.
    const qint64 whole = value.toInteger(0);
    // For 2.5 the two calls give 0 and 1, so it is refused; for 7 both give 7. A stored 0 gives 0
    // twice and passes.
    if (!value.isDouble() || whole != value.toInteger(1)) {
        fail(key, QStringLiteral("is not an integer"));
        return std::nullopt;
    }
    return whole;
}

// The lookup and type test shared by the readers whose type one QJsonValue predicate can decide.
// `what` carries its own article, since it completes the message "is not a string".
std::optional<QJsonValue> JsonObjectReader::typed(
    const QString &key, bool required, bool (QJsonValue::*matches)() const, const char *what)
{
    const auto value = present(key);
    if (!value) {
        if (required)
            fail(key, QStringLiteral("is missing"));
        return std::nullopt;
    }
    if (!((*value).*matches)()) {
        fail(key, QStringLiteral("is not %1").arg(QLatin1String(what)));
        return std::nullopt;
    }
    return value;
}

// On failure the null QJsonValue stands in, and its conversion yields the empty string; the other
// readers built on typed() get their empty values the same way.
QString JsonObjectReader::string(const QString &key)
{
    return typed(key, true, &QJsonValue::isString, "a string").value_or(QJsonValue()).toString();
}

bool JsonObjectReader::boolean(const QString &key)
{
    return typed(key, true, &QJsonValue::isBool, "a Boolean").value_or(QJsonValue()).toBool();
}

qint64 JsonObjectReader::integer(const QString &key)
{
    // typed() with isDouble would let fractions through, so the value goes to toInteger() instead.
    const auto value = present(key);
    if (!value) {
        fail(key, QStringLiteral("is missing"));
        return 0;
    }
    return toInteger(key, *value).value_or(0);
}

// Takes an optional so that optionalInteger() can be passed straight in: an absent key stays
// absent, and a failure has already been recorded by then.
std::optional<int> JsonObjectReader::toInt32(const QString &key, std::optional<qint64> value)
{
    if (!value)
        return std::nullopt;
    // 2147483648 is one above the maximum and fails here, where a bare cast would change the
    // number.
    if (*value < std::numeric_limits<int>::min() || *value > std::numeric_limits<int>::max()) {
        fail(key, QStringLiteral("is out of range"));
        return std::nullopt;
    }
    return int(*value);
}

int JsonObjectReader::int32(const QString &key)
{
    const qint64 value = integer(key);
    // A 0 from integer() may be a stored zero or a failure, so ok() decides.
    return ok() ? toInt32(key, value).value_or(0) : 0;
}

double JsonObjectReader::number(const QString &key)
{
    const double value = typed(key, true, &QJsonValue::isDouble, "a number").value_or(QJsonValue()).toDouble();
    // JSON text has no infinity or NaN, but a QJsonObject built in code can hold such a double.
    // After an earlier failure the value is already 0.
    if (ok() && !std::isfinite(value)) {
        fail(key, QStringLiteral("is not a finite number"));
        return 0;
    }
    return value;
}

QUuid JsonObjectReader::uuid(const QString &key)
{
    const QString text = string(key);
    // A missing or mistyped value was recorded by string(); only text that is present but does not
    // parse reaches the failure below.
    if (!ok())
        return {};
    if (auto id = uuidFromText(text))
        return *id;
    fail(key, QStringLiteral("is not a UUID"));
    return {};
}

std::optional<QUuid> JsonObjectReader::optionalUuid(const QString &key)
{
    const std::optional<QString> text = optionalString(key);
    if (!text)
        return std::nullopt;
    if (auto id = uuidFromText(*text))
        return *id;
    // Malformed text is an error even though the key is optional; only absent or null passes as
    // nothing.
    fail(key, QStringLiteral("is not a UUID"));
    return std::nullopt;
}

QJsonObject JsonObjectReader::object(const QString &key)
{
    return typed(key, true, &QJsonValue::isObject, "an object").value_or(QJsonValue()).toObject();
}

// A failed read returns an empty array, just like a stored empty one, so check ok() before using
// the elements.
QJsonArray JsonObjectReader::array(const QString &key)
{
    return typed(key, true, &QJsonValue::isArray, "an array").value_or(QJsonValue()).toArray();
}

std::optional<QString> JsonObjectReader::optionalString(const QString &key)
{
    const auto value = typed(key, false, &QJsonValue::isString, "a string");
    return value ? std::optional<QString>(value->toString()) : std::nullopt;
}

std::optional<bool> JsonObjectReader::optionalBoolean(const QString &key)
{
    const auto value = typed(key, false, &QJsonValue::isBool, "a Boolean");
    return value ? std::optional<bool>(value->toBool()) : std::nullopt;
}

// Nothing comes back both for an absent key and for a value that is not an integer, but only the
// second leaves an error.
std::optional<qint64> JsonObjectReader::optionalInteger(const QString &key)
{
    const auto value = present(key);
    if (!value)
        return std::nullopt;
    return toInteger(key, *value);
}

std::optional<int> JsonObjectReader::optionalInt32(const QString &key)
{
    return toInt32(key, optionalInteger(key));
}

std::optional<QJsonObject> JsonObjectReader::optionalObject(const QString &key)
{
    const auto value = typed(key, false, &QJsonValue::isObject, "an object");
    return value ? std::optional<QJsonObject>(value->toObject()) : std::nullopt;
}

std::optional<QJsonArray> JsonObjectReader::optionalArray(const QString &key)
{
    const auto value = typed(key, false, &QJsonValue::isArray, "an array");
    return value ? std::optional<QJsonArray>(value->toArray()) : std::nullopt;
}

std::optional<QStringList> JsonObjectReader::optionalStringList(const QString &key)
{
    const auto elements = optionalArray(key);
    if (!elements)
        return std::nullopt;
    QStringList list;
    list.reserve(elements->size());
    // One bad element discards the strings gathered so far, so a caller never gets a partial list.
    // A stored empty array skips the loop and gives an empty list, distinct from the nothing of an
    // absent key.
    for (const QJsonValue &element : *elements) {
        if (!element.isString()) {
            fail(key, QStringLiteral("holds an element that is not a string"));
            return std::nullopt;
        }
        list.append(element.toString());
    }
    return list;
}

} // namespace tessary
