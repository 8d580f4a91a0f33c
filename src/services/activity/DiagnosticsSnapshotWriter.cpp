#include "services/activity/DiagnosticsSnapshotWriter.h"

#include "platform/AppPaths.h"
#include "services/activity/ActivityLogRing.h"
#include "services/activity/ActivityPersistenceQueue.h"

#include <QAbstractEventDispatcher>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

#include <algorithm>

namespace tessary {

namespace {

constexpr int kSnapshotDelayMs = 1000;
constexpr int kSnapshotMaxDelayMs = 5000;

} // namespace

DiagnosticsSnapshotWriter::DiagnosticsSnapshotWriter(const QString &folder, bool writesToDisk,
    const ActivityLogRing &log, ActivityPersistenceQueue &queue, QObject *parent)
    : QObject(parent)
    , m_folder(folder)
    , m_writesToDisk(writesToDisk)
    , m_log(log)
    , m_queue(queue)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &DiagnosticsSnapshotWriter::takeSnapshot);
}

bool DiagnosticsSnapshotWriter::writesToDisk() const
{
    return m_writesToDisk;
}

QString DiagnosticsSnapshotWriter::recentPath() const
{
    return m_folder + QStringLiteral("/recent-diagnostics.txt");
}

QString DiagnosticsSnapshotWriter::previousPath() const
{
    return m_folder + QStringLiteral("/previous-session-diagnostics.txt");
}

void DiagnosticsSnapshotWriter::rotate()
{
    if (!m_writesToDisk)
        return;
    QFile::remove(previousPath());
    QFile::rename(recentPath(), previousPath());
}

void DiagnosticsSnapshotWriter::schedule()
{
    if (!m_writesToDisk)
        return;
    // Restarting a timer on every line would cost more than the line itself: the timer runs from the
    // first line of a burst and, when it fires, waits on until the burst has been quiet for a second.
    m_lastLineAt.start();
    // A thread without an event loop (the shared service first asked for on a plain thread) cannot
    // run a timer, and one started there would look active without ever firing; the next line on the
    // GUI thread schedules the snapshot instead.
    if (!QAbstractEventDispatcher::instance(thread()))
        return;
    if (!m_timer.isActive()) {
        m_requestedSince.start();
        m_timer.start(kSnapshotDelayMs);
    }
}

void DiagnosticsSnapshotWriter::takeSnapshot()
{
    const qint64 quietFor = m_lastLineAt.elapsed();
    const qint64 waitingFor = m_requestedSince.elapsed();
    if (quietFor < kSnapshotDelayMs && waitingFor < kSnapshotMaxDelayMs) {
        m_timer.start(int(std::min(kSnapshotDelayMs - quietFor, kSnapshotMaxDelayMs - waitingFor)));
        return;
    }
    m_requestedSince.invalidate();
    writeFile(recentPath(), text(m_log.entries(), entryCount));
}

QString DiagnosticsSnapshotWriter::text(const QList<ActivityEntry> &entries, int count)
{
    const qsizetype taken = std::clamp<qsizetype>(count, 0, entries.size());
    QStringList lines;
    lines.reserve(taken);
    for (qsizetype i = taken - 1; i >= 0; --i) {
        const ActivityEntry &entry = entries.at(i);
        lines.append(QLatin1Char('[') + entry.timestamp.toLocalTime().toString(QStringLiteral("HH:mm:ss.zzz"))
            + QStringLiteral("] [") + entry.thread + QStringLiteral("] ") + entry.status);
    }
    return lines.join(QLatin1Char('\n'));
}

void DiagnosticsSnapshotWriter::writeFile(const QString &path, const QString &text)
{
    m_queue.enqueue([path, bytes = text.toUtf8()] {
        // Failures are ignored: the in-memory log is what matters, and the next snapshot tries again.
        AppPaths::ensurePrivateFolder(QFileInfo(path).absolutePath());
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return;
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        file.write(bytes);
        file.commit();
    });
}

} // namespace tessary
