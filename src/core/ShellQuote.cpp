/*
 * Wraps text in single quotes so a shell reads it as literal words, one at a time or as a list
 * joined into one command line.
 */
#include "core/ShellQuote.h"

namespace tessary {

QString shellQuote(const QString &value)
{
    QString quoted = value;
    // Nothing can be escaped inside single quotes, so each quote closes the string, adds an
    // escaped quote and reopens it: it's becomes 'it'\''s'.
    quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

QString shellJoin(const QStringList &values)
{
    QStringList quoted;
    quoted.reserve(values.size());
    for (const QString &value : values)
        quoted.append(shellQuote(value));
    return quoted.join(QLatin1Char(' '));
}

} // namespace tessary
