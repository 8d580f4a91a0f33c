/*
 * Trims blanks without copying the text, and decodes UTF-8 so that bad bytes are reported instead
 * of replaced.
 */
#include "core/TextScan.h"

#include <QStringDecoder>

namespace tessary {

QStringView trimBlanks(QStringView text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isBlank(text[start]))
        ++start;
    while (end > start && isBlank(text[end - 1]))
        --end;
    return text.mid(start, end - start);
}

std::optional<QString> strictUtf8(QByteArrayView bytes)
{
    // Stateless makes a character cut off at the end an error; otherwise the decoder would keep
    // its bytes for a next call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

} // namespace tessary
