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
    const qsizetype keptUnits = text.size() - start;
    QString cut;
    // Room for the text to grow back to the limit without moving again.
    cut.reserve(truncationMarker.size() + keptUnits + (limit - kept) + 4096);
    cut.append(truncationMarker);
    cut.append(QStringView(text).sliced(start));
    text = std::move(cut);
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
