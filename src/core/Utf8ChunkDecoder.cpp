#include "core/Utf8ChunkDecoder.h"

namespace tessary {

namespace {

// How many bytes at the end of the data begin a character that is not complete yet.
qsizetype unfinishedTail(QByteArrayView bytes)
{
    const qsizetype size = bytes.size();
    for (qsizetype back = 1; back <= 3 && back <= size; ++back) {
        const auto byte = static_cast<unsigned char>(bytes[size - back]);
        if ((byte & 0xC0) == 0x80)
            continue; // a continuation byte: keep looking for the lead byte
        if (byte < 0xC0)
            return 0; // ASCII ends the data cleanly
        const qsizetype needed = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : 2;
        return needed > back ? back : 0;
    }
    return 0;
}

} // namespace

QString Utf8ChunkDecoder::decode(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return {};
    if (m_pending.isEmpty()) {
        const qsizetype tail = unfinishedTail(bytes);
        QString text = QString::fromUtf8(bytes.first(bytes.size() - tail));
        if (tail)
            m_pending = bytes.last(tail).toByteArray();
        return text;
    }
    QByteArray joined = m_pending + bytes.toByteArray();
    m_pending.clear();
    return decode(joined);
}

QString Utf8ChunkDecoder::finish()
{
    const QString text = QString::fromUtf8(m_pending);
    m_pending.clear();
    return text;
}

} // namespace tessary
