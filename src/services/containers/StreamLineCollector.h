#pragma once

#include "core/Utf8ChunkDecoder.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <functional>

namespace tessary {

// Turns the two output streams of one streaming engine command (an image pull) into progress lines.
// Both pipes' handlers share it; every field is guarded by one lock, and the progress callback is
// called outside it, on the handler's thread.
class StreamLineCollector
{
public:
    using ProgressCallback = std::function<void(const QString &line)>;

    // The error text kept for the failure message: its last part when a command writes more.
    static constexpr qsizetype keptErrorText = 1024 * 1024;

    void appendOutput(QByteArrayView chunk, const ProgressCallback &onProgress);
    // Also keeps the text for the failure message.
    void appendError(QByteArrayView chunk, const ProgressCallback &onProgress);

    // Everything standard error delivered so far (its end, beyond keptErrorText).
    QString stderrText() const;

    // Takes every line ended by CR or LF out of the buffer; what follows the last terminator stays.
    // A line that is not UTF-8 is dropped.
    static QStringList takeCompleteLines(QByteArray &buffer);

private:
    static void report(const QStringList &lines, const ProgressCallback &onProgress);

    mutable QMutex m_lock;
    QByteArray m_outBuffer;
    QByteArray m_errBuffer;
    // A character cut between two pieces of error output is decoded with the next piece.
    Utf8ChunkDecoder m_errDecoder;
    QString m_stderrText;
};

} // namespace tessary
