/*
 * Splits text pieces at line feeds, carrying the unfinished tail in m_pending from one append to
 * the next until flush takes it.
 */
#include "ui/components/TerminalLineSplitter.h"

namespace tessary {

QStringList TerminalLineSplitter::append(const QString &piece)
{
    QStringList lines;
    qsizetype start = 0;
    for (;;) {
        const qsizetype end = piece.indexOf(QLatin1Char('\n'), start);
        if (end < 0)
            break;
        QString line = m_pending.isEmpty() ? piece.mid(start, end - start) : m_pending + piece.mid(start, end - start);
        m_pending.clear();
        // Checked on the joined line, so a break cut in two still works: "ab\r" and then "\n" give
        // "ab".
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        lines.append(std::move(line));
        start = end + 1;
    }
    if (start < piece.size())
        m_pending += piece.mid(start);
    return lines;
}

QString TerminalLineSplitter::flush()
{
    QString rest = std::move(m_pending);
    m_pending.clear();
    if (rest.endsWith(QLatin1Char('\r')))
        rest.chop(1);
    return rest;
}

} // namespace tessary
