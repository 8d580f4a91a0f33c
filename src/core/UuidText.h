#pragma once

#include <QString>
#include <QUuid>

#include <optional>

namespace tessary {

// The one stored, keyed and sent form of a UUID: upper-case, hyphenated, no braces.
QString uuidText(const QUuid &id);

// Lower-case form, only where a name asks for it (container names).
QString uuidTextLower(const QUuid &id);

// Parses either case, with or without braces; nothing for text that is not a UUID.
std::optional<QUuid> uuidFromText(const QString &text);

} // namespace tessary
