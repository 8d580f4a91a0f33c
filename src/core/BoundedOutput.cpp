#include "core/BoundedOutput.h"

#include <QString>

#include <algorithm>

namespace tessary {

namespace {

bool isContinuationByte(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// How many bytes at the end of `bytes` are the start of a character the cut left unfinished.
qsizetype unfinishedCharacterAtEnd(const QByteArray &bytes)
{
    const qsizetype size = bytes.size();
    for (qsizetype back = 1; back <= std::min<qsizetype>(4, size); ++back) {
        const auto lead = static_cast<unsigned char>(bytes.at(size - back));
        if ((lead & 0xC0) == 0x80)
            continue; // a continuation byte: its lead is further back
        const qsizetype length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        return length > back ? back : 0;
    }
    return 0;
}

} // namespace

BoundedOutput::BoundedOutput(qsizetype headLimit, qsizetype tailLimit)
    : m_headLimit(headLimit)
    , m_tailLimit(tailLimit)
{ }

void BoundedOutput::append(QByteArrayView bytes)
{
    m_total += bytes.size();
    if (m_head.size() < m_headLimit) {
        const qsizetype room = m_headLimit - m_head.size();
        const qsizetype taken = std::min(room, bytes.size());
        if (m_head.capacity() < m_head.size() + taken)
            m_head.reserve(std::min(m_headLimit, std::max(2 * m_head.capacity(), m_head.size() + taken)));
        m_head.append(bytes.first(taken));
        bytes = bytes.sliced(taken);
    }
    if (bytes.isEmpty())
        return;
    m_tail.append(bytes);
    // Dropping the oldest bytes only once the tail holds twice its limit keeps the copying to one
    // move per tail's worth of output.
    if (m_tail.size() >= 2 * m_tailLimit) {
        const qsizetype excess = m_tail.size() - m_tailLimit;
        m_tail.remove(0, excess);
        m_droppedFromTail += excess;
    }
}

qint64 BoundedOutput::leftOut() const
{
    return m_droppedFromTail + std::max<qsizetype>(0, m_tail.size() - m_tailLimit);
}

QByteArray BoundedOutput::text() const
{
    if (m_droppedFromTail == 0 && m_tail.size() <= m_tailLimit)
        return m_head + m_tail;

    QByteArray head = m_head;
    QByteArray tail = m_tail.right(m_tailLimit);
    qint64 missing = leftOut();
    // Neither side of the cut may hold half a character, or the kept text would not decode.
    const qsizetype unfinished = unfinishedCharacterAtEnd(head);
    head.chop(unfinished);
    qsizetype leading = 0;
    while (leading < std::min<qsizetype>(3, tail.size()) && isContinuationByte(tail.at(leading)))
        ++leading;
    tail.remove(0, leading);
    missing += unfinished + leading;
    const QByteArray mark = QStringLiteral("\n[… %1 bytes of output left out …]\n").arg(missing).toUtf8();
    return head + mark + tail;
}

void BoundedOutput::clear()
{
    m_head = QByteArray();
    m_tail = QByteArray();
    m_droppedFromTail = 0;
    m_total = 0;
}

} // namespace tessary
