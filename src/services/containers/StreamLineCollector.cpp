/*
 * Splits raw bytes into lines at CR or LF, so progress that an engine redraws on one line still
 * arrives piece by piece. Each stream has its own buffer, where an unfinished line waits for the
 * next chunk, and error bytes are also decoded into the kept text. Lines are taken out under the
 * lock and reported after its release.
 */
#include "services/containers/StreamLineCollector.h"

#include "core/TextScan.h"
#include "services/containers/ContainerService.h"

#include <QMutexLocker>

namespace tessary {

void StreamLineCollector::appendOutput(QByteArrayView chunk, const ProgressCallback &onProgress)
{
    if (chunk.isEmpty())
        return;
    QStringList lines;
    {
        QMutexLocker locker(&m_lock);
        m_outBuffer.append(chunk);
        lines = takeCompleteLines(m_outBuffer);
    }
    report(lines, onProgress);
}

void StreamLineCollector::appendError(QByteArrayView chunk, const ProgressCallback &onProgress)
{
    if (chunk.isEmpty())
        return;
    QStringList lines;
    {
        QMutexLocker locker(&m_lock);
        m_stderrText += m_errDecoder.decode(chunk);
        // The limit counts UTF-16 units and the oldest go first: 1048570 kept plus 10 new makes
        // 1048580, so 4 are removed.
        if (m_stderrText.size() > keptErrorText)
            m_stderrText.remove(0, m_stderrText.size() - keptErrorText);
        m_errBuffer.append(chunk);
        lines = takeCompleteLines(m_errBuffer);
    }
    report(lines, onProgress);
}

QString StreamLineCollector::stderrText() const
{
    QMutexLocker locker(&m_lock);
    return m_stderrText;
}

QStringList StreamLineCollector::takeCompleteLines(QByteArray &buffer)
{
    QStringList lines;
    qsizetype start = 0;
    // Single bytes can be compared because UTF-8 never uses CR or LF inside a longer character.
    // From "10%\r20%\nab" two lines are taken, start ends at 8 and "ab" stays.
    for (qsizetype i = 0; i < buffer.size(); ++i) {
        const char byte = buffer.at(i);
        if (byte != '\r' && byte != '\n')
            continue;
        if (const std::optional<QString> line = strictUtf8(QByteArrayView(buffer).sliced(start, i - start)))
            lines.append(*line);
        start = i + 1;
    }
    buffer.remove(0, start);
    return lines;
}

void StreamLineCollector::report(const QStringList &lines, const ProgressCallback &onProgress)
{
    // Without a callback the lines end here, but they have already left the buffer, so it does not
    // grow.
    if (!onProgress)
        return;
    for (const QString &line : lines) {
        const QString cleaned = ContainerService::cleanProgressLine(line);
        if (!cleaned.isEmpty())
            onProgress(cleaned);
    }
}

} // namespace tessary
