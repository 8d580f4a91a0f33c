#pragma once

#include <QString>
#include <QStringList>

namespace tessary {

// POSIX single-quoting: the result is one word to a shell whatever the value holds.
QString shellQuote(const QString &value);

// Each value quoted, joined by blanks.
QString shellJoin(const QStringList &values);

} // namespace tessary
