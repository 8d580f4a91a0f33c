#include "services/creation/run/BuildOutputLog.h"

#include "services/creation/run/GraphemeClusters.h"

namespace tessary {

bool BuildOutputLog::append(QStringView piece)
{
    if (piece.isEmpty())
        return false;
    // Only the last character can take in what follows, so that is all the count has to look at again.
    m_characters += GraphemeClusters::countAppended(QStringView(m_text).sliced(m_lastCharacterStart), piece);
    m_text.append(piece);
    m_lastCharacterStart += GraphemeClusters::startOfLast(QStringView(m_text).sliced(m_lastCharacterStart), 1);
    if (m_characters <= limit)
        return false;
    const qsizetype start = GraphemeClusters::startOfLast(m_text, kept);
    QString cut;
    const qsizetype keptUnits = m_text.size() - start;
    // Room for the text to grow back to the limit without moving again.
    cut.reserve(truncationMarker.size() + keptUnits + (limit - kept) + 4096);
    cut.append(truncationMarker);
    cut.append(QStringView(m_text).sliced(start));
    m_text = std::move(cut);
    m_lastCharacterStart += truncationMarker.size() - start;
    // The marker ends in a line feed, after which a new character always begins.
    m_characters = truncationMarker.size() + kept;
    return true;
}

void BuildOutputLog::setText(const QString &text)
{
    m_text = text;
    m_characters = GraphemeClusters::count(m_text);
    m_lastCharacterStart = GraphemeClusters::startOfLast(m_text, 1);
}

void BuildOutputLog::clear()
{
    m_text.clear();
    m_characters = 0;
    m_lastCharacterStart = 0;
}

} // namespace tessary
