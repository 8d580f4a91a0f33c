/*
 * Counts the elements of a stored JSON list and writes the warnings decodeJsonList() raises for
 * lists and elements it cannot read.
 */
#include "models/JsonList.h"

#include "core/Log.h"

namespace tessary {

std::optional<qsizetype> storedJsonListSize(const QByteArray &bytes)
{
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    if (!document.isArray())
        return std::nullopt;
    return document.array().size();
}

namespace detail {

void logUnreadableList(const QString &listName, const QString &reason)
{
    Log::write(QStringLiteral("Store"),
        QStringLiteral("The stored %1 could not be read and count as empty: %2").arg(listName, reason),
        ActivityType::warning);
}

void logSkippedListEntry(const QString &listName, qsizetype index, const QString &reason)
{
    // Indexes count from 0 and the message from 1, so index 0 is logged as "Entry 1".
    Log::write(QStringLiteral("Store"),
        QStringLiteral("Entry %1 of the stored %2 was skipped: %3").arg(QString::number(index + 1), listName, reason),
        ActivityType::warning);
}

} // namespace detail

} // namespace tessary
