#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

namespace tessary {

// Stored lists (excluded paths, saved commands, variables, steps, linked folders…) are one JSON array
// in a bytes column, read and written whole. Reading is forgiving element by element: an element that
// does not decode is skipped and logged, so one damaged entry never costs the rest of the list. Bytes
// that are not a JSON array at all read as an empty list and are logged; the store leaves them as they
// are until the list itself is written again.
//
// `decodeElement` takes one QJsonValue and returns something testable for success that dereferences to
// a T: std::optional<T> or std::expected<T, E> (an E with message() is logged).
template<typename T, typename Decoder>
QList<T> decodeJsonList(const std::optional<QByteArray> &bytes, const char *listName, Decoder decodeElement)
{
    QList<T> list;
    if (!bytes)
        return list;
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(*bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isArray()) {
        qWarning("The stored %s could not be read and count as empty: %s", listName,
                 parseError.error != QJsonParseError::NoError ? qPrintable(parseError.errorString())
                                                              : "not a JSON array");
        return list;
    }
    const QJsonArray array = document.array();
    list.reserve(array.size());
    for (qsizetype i = 0; i < array.size(); ++i) {
        auto decoded = decodeElement(array.at(i));
        if (!decoded) {
            if constexpr (requires { decoded.error().message(); })
                qWarning("Entry %lld of the stored %s was skipped: %s", static_cast<long long>(i), listName,
                         qPrintable(decoded.error().message()));
            else
                qWarning("Entry %lld of the stored %s was skipped: it could not be read.",
                         static_cast<long long>(i), listName);
            continue;
        }
        list.append(std::move(*decoded));
    }
    return list;
}

// The compact JSON bytes of a list, each element turned into a QJsonValue by `encodeElement`.
template<typename T, typename Encoder>
QByteArray encodeJsonList(const QList<T> &list, Encoder encodeElement)
{
    QJsonArray array;
    for (const T &element : list)
        array.append(encodeElement(element));
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

} // namespace tessary
