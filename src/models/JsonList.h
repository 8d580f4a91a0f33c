#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>
#include <type_traits>

namespace tessary {

// Stored lists (excluded paths, saved commands, variables, steps, linked folders…) are one JSON array
// in a bytes column, read and written whole. Reading is forgiving element by element: an element that
// does not decode is skipped and logged, so one damaged entry never costs the rest of the list. Bytes
// that are not a JSON array at all read as an empty list and are logged; the store leaves them as they
// are until the list itself is written again.
//
// `decode` takes a QJsonObject (elements that are not objects are skipped) or a QJsonValue, and returns
// something testable for success that dereferences to a T: std::optional<T>, or std::expected<T, E>
// whose E has message(), which is logged.
template <typename T, typename Decoder>
QList<T> decodeJsonList(const std::optional<QByteArray> &bytes, const QString &listName, Decoder decode);

// How many elements the stored array holds, readable or not; nothing when the bytes are no JSON array.
// A caller that rewrites a list it did not edit compares this with what it read, so that it never writes
// back a list from which a damaged entry was skipped.
std::optional<qsizetype> storedJsonListSize(const QByteArray &bytes);

// The compact JSON bytes of a list, each element turned into a QJsonValue by `encode`.
template <typename T, typename Encoder> QByteArray encodeJsonList(const QList<T> &list, Encoder encode)
{
    QJsonArray array;
    for (const T &element : list)
        array.append(encode(element));
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

namespace detail {
void logUnreadableList(const QString &listName, const QString &reason);
void logSkippedListEntry(const QString &listName, qsizetype index, const QString &reason);
} // namespace detail

template <typename T, typename Decoder>
QList<T> decodeJsonList(const std::optional<QByteArray> &bytes, const QString &listName, Decoder decode)
{
    QList<T> list;
    if (!bytes)
        return list;
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(*bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isArray()) {
        detail::logUnreadableList(listName,
            parseError.error != QJsonParseError::NoError ? parseError.errorString()
                                                         : QStringLiteral("not a JSON array"));
        return list;
    }
    const QJsonArray array = document.array();
    list.reserve(array.size());
    for (qsizetype i = 0; i < array.size(); ++i) {
        const QJsonValue element = array.at(i);
        // A QJsonObject converts to a QJsonValue, not the other way round.
        constexpr bool takesObject = !std::is_invocable_v<Decoder, const QJsonValue &>;
        using Result = std::conditional_t<takesObject, std::invoke_result<Decoder, const QJsonObject &>,
            std::invoke_result<Decoder, const QJsonValue &>>::type;
        std::optional<Result> decoded;
        if constexpr (takesObject) {
            if (element.isObject())
                decoded.emplace(decode(element.toObject()));
        } else {
            decoded.emplace(decode(element));
        }
        if (!decoded) {
            detail::logSkippedListEntry(listName, i, QStringLiteral("not a JSON object"));
            continue;
        }
        if (!*decoded) {
            if constexpr (requires { decoded->error().message(); })
                detail::logSkippedListEntry(listName, i, decoded->error().message());
            else
                detail::logSkippedListEntry(listName, i, QStringLiteral("it could not be read"));
            continue;
        }
        list.append(std::move(**decoded));
    }
    return list;
}

} // namespace tessary
