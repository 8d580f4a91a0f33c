#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace tessary {

// Decodes a byte stream that arrives in pieces. A character split between two pieces is held back and
// decoded with the next one, so it never turns into replacement characters; bytes that are not UTF-8
// become U+FFFD and nothing is ever dropped.
class Utf8ChunkDecoder
{
public:
    QString decode(QByteArrayView bytes);
    // What is still held back (an unfinished character at the end of the stream), as replacement text.
    QString finish();

private:
    QByteArray m_pending;
};

} // namespace tessary
