/*
 * Builds output lines with a random id and a UTC time, one at a time or as a batch.
 */
#include "ui/components/TerminalOutputLine.h"

#include <QRandomGenerator>

namespace tessary {

TerminalOutputLine TerminalOutputLine::make(const QString &text, OutputType type)
{
    return TerminalOutputLine(newId(), text, type, QDateTime::currentDateTimeUtc());
}

QList<TerminalOutputLine> TerminalOutputLine::make(const QStringList &texts, OutputType type)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QList<TerminalOutputLine> lines;
    lines.reserve(texts.size());
    for (const QString &text : texts)
        lines.append(TerminalOutputLine(newId(), text, type, now));
    return lines;
}

QUuid TerminalOutputLine::newId()
{
    quint64 words[2];
    QRandomGenerator::global()->fillRange(words);
    QByteArray bytes(reinterpret_cast<const char *>(words), sizeof words);
    // Byte 6 gets the version 4 in its upper half and byte 8 the variant bits 10 at its top, the
    // rest staying random: 0xff becomes 0x4f and 0xbf.
    bytes[6] = char((bytes[6] & 0x0f) | 0x40);
    bytes[8] = char((bytes[8] & 0x3f) | 0x80);
    return QUuid::fromRfc4122(bytes);
}

} // namespace tessary
