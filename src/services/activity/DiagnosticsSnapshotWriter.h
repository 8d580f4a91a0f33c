#pragma once

#include "services/activity/ActivityEntry.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

namespace tessary {

class ActivityLogRing;
class ActivityPersistenceQueue;

// Keeps the newest log lines on disk so the last moments of a run outlive it: a snapshot in
// "recent-diagnostics.txt" shortly after each burst of logging, moved to
// "previous-session-diagnostics.txt" at the next launch. Lives on the thread of the log it reads.
class DiagnosticsSnapshotWriter : public QObject
{
    Q_OBJECT

public:
    static constexpr int entryCount = 40;

    // Nothing is scheduled, moved or written unless `writesToDisk` is on.
    DiagnosticsSnapshotWriter(const QString &folder, bool writesToDisk, const ActivityLogRing &log,
        ActivityPersistenceQueue &queue, QObject *parent = nullptr);

    bool writesToDisk() const;
    QString recentPath() const;
    QString previousPath() const;

    // Moves the last run's snapshot aside (at launch).
    void rotate();
    // Asks for a snapshot 1 second after the last line of a burst, and at least every 5 seconds
    // while lines keep coming.
    void schedule();
    // The newest `count` entries, oldest first, one "[HH:mm:ss.SSS] [category] message" line each.
    static QString text(const QList<ActivityEntry> &entries, int count);
    // Queues an atomic write of the text to the file (0600).
    void writeFile(const QString &path, const QString &text);

private:
    void takeSnapshot();

    QString m_folder;
    bool m_writesToDisk;
    const ActivityLogRing &m_log;
    ActivityPersistenceQueue &m_queue;
    QTimer m_timer { this }; // a child, so it moves with its owner to the GUI thread
    QElapsedTimer m_requestedSince;
    QElapsedTimer m_lastLineAt;
};

} // namespace tessary
