#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace tessary {

// What a run keeps of one output stream: the first `headLimit` bytes and the last `tailLimit` bytes.
// Whatever falls between is counted, not kept, so a runaway writer cannot fill memory; the kept text
// marks the cut. Memory stays within headLimit + 2 × tailLimit.
class BoundedOutput
{
public:
    BoundedOutput(qsizetype headLimit, qsizetype tailLimit);

    void append(QByteArrayView bytes);
    qint64 size() const { return m_total; }
    qint64 leftOut() const;

    // Everything when nothing was left out; otherwise the head and the tail (each cut at a UTF-8
    // character boundary) around a line saying how much is missing.
    QByteArray text() const;
    void clear();

private:
    qsizetype m_headLimit;
    qsizetype m_tailLimit;
    QByteArray m_head;
    QByteArray m_tail;
    // Bytes that left the tail for newer ones.
    qint64 m_droppedFromTail = 0;
    qint64 m_total = 0;
};

} // namespace tessary
