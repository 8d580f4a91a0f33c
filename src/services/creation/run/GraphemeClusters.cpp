#include "services/creation/run/GraphemeClusters.h"

#include <QString>
#include <QTextBoundaryFinder>

namespace tessary {

namespace {

bool isAsciiUnit(QChar c)
{
    return c.unicode() < 0x80;
}

// In ASCII every character stands alone, except that CR LF is one.
qsizetype asciiCount(QStringView text)
{
    if (!text.contains(u'\r'))
        return text.size();
    qsizetype pairs = 0;
    for (qsizetype i = 1; i < text.size(); ++i)
        pairs += text[i] == u'\n' && text[i - 1] == u'\r';
    return text.size() - pairs;
}

// A character boundary before `position` (which must be above 0), close to it: after a line feed a
// new character always begins, and so it does between two ASCII characters other than CR LF.
qsizetype boundaryBefore(QStringView text, qsizetype position)
{
    for (qsizetype i = position - 1; i > 0; --i) {
        const QChar before = text[i - 1];
        if (before == u'\n')
            return i;
        if (isAsciiUnit(before) && isAsciiUnit(text[i]) && !(before == u'\r' && text[i] == u'\n'))
            return i;
    }
    return 0;
}

QTextBoundaryFinder finderFor(QStringView text)
{
    return QTextBoundaryFinder(QTextBoundaryFinder::Grapheme, text.data(), int(text.size()));
}

} // namespace

bool GraphemeClusters::isAscii(QStringView text)
{
    // One pass over the code units without an early exit, which the compiler vectorises.
    char16_t high = 0;
    for (const QChar c : text)
        high |= c.unicode();
    return high < 0x80;
}

qsizetype GraphemeClusters::count(QStringView text)
{
    if (isAscii(text))
        return asciiCount(text);
    QTextBoundaryFinder finder = finderFor(text);
    qsizetype clusters = 0;
    while (finder.toNextBoundary() != -1)
        ++clusters;
    // The finder reports the end of the text as a boundary but not its start.
    return clusters;
}

qsizetype GraphemeClusters::startOfLast(QStringView text, qsizetype clusters)
{
    // Plain ASCII without carriage returns (the character before the cut included): one unit each.
    if (clusters > 1 && clusters < text.size()) {
        const QStringView tail = text.sliced(text.size() - clusters - 1);
        if (isAscii(tail) && !tail.contains(u'\r'))
            return text.size() - clusters;
    }
    qsizetype position = text.size();
    while (clusters > 0 && position > 0) {
        // Walk back over ASCII while the boundaries are obvious: a break lies before an ASCII character
        // whose predecessor is ASCII too, unless the pair is CR LF.
        const QChar last = text[position - 1];
        if (isAsciiUnit(last) && (position == 1 || isAsciiUnit(text[position - 2]))) {
            position -= (position > 1 && last == u'\n' && text[position - 2] == u'\r') ? 2 : 1;
            --clusters;
            continue;
        }
        // Otherwise let the finder walk back from the nearest earlier boundary. `position` is a boundary
        // too, and boundaries before it do not depend on what follows it.
        const qsizetype from = boundaryBefore(text, position);
        QTextBoundaryFinder finder = finderFor(text.sliced(from, position - from));
        finder.toEnd();
        while (clusters > 0) {
            const qsizetype previous = finder.toPreviousBoundary();
            if (previous < 0)
                break;
            position = from + previous;
            --clusters;
            if (previous == 0)
                break;
        }
    }
    return position;
}

qsizetype GraphemeClusters::endOfFirst(QStringView text, qsizetype clusters)
{
    if (clusters <= 0)
        return 0;
    if (isAscii(text)) {
        qsizetype position = 0;
        while (clusters > 0 && position < text.size()) {
            position += (text[position] == u'\r' && position + 1 < text.size() && text[position + 1] == u'\n') ? 2 : 1;
            --clusters;
        }
        return position;
    }
    QTextBoundaryFinder finder = finderFor(text);
    qsizetype position = 0;
    while (clusters > 0) {
        const qsizetype next = finder.toNextBoundary();
        if (next == -1)
            return text.size();
        position = next;
        --clusters;
    }
    return position;
}

qsizetype GraphemeClusters::countAppended(QStringView text, QStringView piece)
{
    if (piece.isEmpty())
        return 0;
    if (text.isEmpty())
        return count(piece);
    const QChar last = text.back();
    if (isAsciiUnit(last) && isAscii(piece))
        return asciiCount(piece) - (last == u'\r' && piece.front() == u'\n' ? 1 : 0);
    // Only the text's last character can take in what follows it.
    const QStringView lastCluster = text.sliced(startOfLast(text, 1));
    QString joined;
    joined.reserve(lastCluster.size() + piece.size());
    joined.append(lastCluster);
    joined.append(piece);
    return count(joined) - 1;
}

} // namespace tessary
