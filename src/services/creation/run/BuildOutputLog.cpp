#include "services/creation/run/BuildOutputLog.h"

#include "services/creation/run/GraphemeClusters.h"

namespace tessary {

bool BuildOutputLog::append(QString &text, QStringView piece)
{
    if (text.constData() != m_data || text.size() != m_size) {
        recount(text);
        remember(text);
    }
    if (piece.isEmpty())
        return false;
    m_characters += GraphemeClusters::countAppended(QStringView(text).sliced(m_lastCharacterStart), piece);
    text.append(piece);
    m_lastCharacterStart += GraphemeClusters::startOfLast(QStringView(text).sliced(m_lastCharacterStart), 1);
    if (m_characters <= limit) {
        remember(text);
        return false;
    }
    const qsizetype start = GraphemeClusters::startOfLast(text, kept);
    // In place: dropping the front only moves the string's start, and the marker goes into the room
    // that leaves, so a cut neither allocates nor copies what is kept.
    text.remove(0, start);
    text.prepend(truncationMarker);
    m_lastCharacterStart += truncationMarker.size() - start;
    // The marker ends in a line feed, after which a new character always begins.
    m_characters = truncationMarker.size() + kept;
    remember(text);
    return true;
}

void BuildOutputLog::recount(const QString &text)
{
    m_characters = GraphemeClusters::count(text);
    m_lastCharacterStart = GraphemeClusters::startOfLast(text, 1);
}

void BuildOutputLog::remember(const QString &text)
{
    m_data = text.constData();
    m_size = text.size();
}

} // namespace tessary
