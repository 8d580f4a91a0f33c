/*
 * Edits the text as a list of lines, quoting each value before it replaces or adds a line; a later
 * pair sees the lines written by earlier ones, so the last of two pairs with the same key wins.
 */
#include "models/EnvFileValues.h"

#include "core/TextScan.h"
#include "services/environments/EnvFile.h"

#include <QStringList>

namespace tessary {

namespace {

// A value holding "${" must stay one double-quoted word so that the reference is expanded.
QString quotedValue(const QString &value)
{
    if (value.contains(QLatin1String("${"))) {
        QString escaped = value;
        // Backslashes go first; otherwise the ones added before quotes would be doubled too.
        escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
        escaped.replace(QLatin1Char('"'), QStringLiteral("\\\""));
        return QLatin1Char('"') + escaped + QLatin1Char('"');
    }
    // A single-quoted word cannot hold a single quote, so such values go to the general quoting.
    if (value.contains(QLatin1Char('\'')) || value.contains(QLatin1Char('\n')))
        return quoteEnvValue(value);
    return QLatin1Char('\'') + value + QLatin1Char('\'');
}

} // namespace

QString envFileReplacingValues(const QList<QPair<QString, QString>> &values, const QString &text)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    for (const auto &[key, value] : values) {
        const QString line = key + QLatin1Char('=') + quotedValue(value);
        const QString assignment = key + QLatin1Char('=');
        const QString exported = QStringLiteral("export ") + assignment;
        qsizetype match = -1;
        for (qsizetype i = 0; i < lines.size() && match < 0; ++i) {
            const QStringView trimmed = trimBlanks(lines.at(i));
            if (trimmed.startsWith(assignment) || trimmed.startsWith(exported))
                match = i;
        }
        // The whole old line goes, including an "export " prefix. Text ending in a line break
        // splits with an empty last element, so "A=1\n" takes a new key before that element and
        // keeps its final break.
        if (match >= 0)
            lines[match] = line;
        else if (lines.last().isEmpty())
            lines.insert(lines.size() - 1, line);
        else
            lines.append(line);
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace tessary
