/*
 * Writes UUIDs without braces in a fixed case and reads them back from text.
 */
#include "core/UuidText.h"

namespace tessary {

QString uuidText(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

QString uuidTextLower(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces).toLower();
}

std::optional<QUuid> uuidFromText(const QString &text)
{
    const QUuid id = QUuid::fromString(text.trimmed());
    // fromString answers bad text with the null UUID, so the all-zero UUID counts as no UUID too.
    if (id.isNull())
        return std::nullopt;
    return id;
}

} // namespace tessary
