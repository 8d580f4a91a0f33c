#include "core/StripAnsi.h"

#include <QList>
#include <QRegularExpression>

namespace tessary {

namespace {

// Compiled once per process and shared read-only; a pattern that fails to compile is left out.
const QList<QRegularExpression> &escapePatterns()
{
    static const QList<QRegularExpression> patterns = [] {
        const QString sources[] = {
            // Control sequences: ESC [ … final byte.
            QStringLiteral(R"re(\x1B\[[0-9;:?]*[ -/]*[@-~])re"),
            // Operating-system commands: ESC ] … ended by BEL or ESC \.
            QStringLiteral(R"re(\x1B\][^\x07\x1B]*(?:\x07|\x1B\\))re"),
            // The remaining two-character sequences.
            QStringLiteral(R"re(\x1B[@-Z\\-_])re"),
            // Any escape character left over.
            QStringLiteral(R"re(\x1B)re"),
        };
        QList<QRegularExpression> compiled;
        for (const QString &source : sources) {
            QRegularExpression pattern(source);
            if (pattern.isValid())
                compiled.append(pattern);
        }
        return compiled;
    }();
    return patterns;
}

} // namespace

QString stripANSI(const QString &text)
{
    if (text.isEmpty())
        return text;
    QString result = text;
    if (result.contains(QChar(0x1B)))
        for (const QRegularExpression &pattern : escapePatterns())
            result.remove(pattern);
    if (result.contains(QLatin1Char('\r'))) {
        result.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        result.remove(QLatin1Char('\r'));
    }
    return result;
}

} // namespace tessary
