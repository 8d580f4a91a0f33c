#pragma once

#include <QString>
#include <QStringList>

namespace tessary {

// Cuts streamed output into lines as it arrives: each piece is scanned once, and a line cut between
// two pieces waits until its end comes. "\r\n" ends a line like "\n".
class TerminalLineSplitter
{
public:
    // The lines the piece completes.
    QStringList append(const QString &piece);
    // The unfinished last line, if any; the splitter is empty afterwards.
    QString flush();
    bool hasPending() const { return !m_pending.isEmpty(); }

private:
    QString m_pending;
};

} // namespace tessary
