#pragma once

#include <QString>
#include <QStringView>

namespace tessary {

// Removes terminal escape sequences (colours, cursor movement, window titles, links) and carriage
// returns from command output; CR LF becomes LF. Safe on any thread.
QString stripANSI(const QString &text);

// stripANSI for a stream that arrives in pieces (a child's output, read by read). An escape sequence
// cut between two pieces is held back and stripped with the next, so the pieces stripped one after
// another give what stripANSI gives for the whole text, instead of leaving "[32" and "m" behind. Only
// an operating-system command left open for more than 16 Ki characters is let go unfinished.
class AnsiStripper
{
public:
    QString strip(QStringView piece);
    // What is still held back, stripped as the end of the text.
    QString finish();

private:
    QString m_held;
};

} // namespace tessary
