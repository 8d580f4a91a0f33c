#pragma once

#include "core/ActivityType.h"
#include "core/Log.h"
#include "services/activity/ActivityEntry.h"
#include "services/activity/ActivityEvent.h"
#include "services/activity/ActivityEventStore.h"
#include "services/activity/ActivityLogRing.h"
#include "services/activity/ActivityPersistenceQueue.h"
#include "services/activity/DiagnosticsSnapshotWriter.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <optional>

namespace tessary {

class SystemLog;
class SystemNotifier;
class UserDefaults;

// The program-wide log and the activity record, and the sink of the logging front (`Log`). It puts
// together the parts that do the work: the ring of log lines, the diagnostics snapshots, the event
// store and the one persistence queue they write through. One shared instance on the GUI thread;
// tests construct their own with the collaborators they want to watch.
class ActivityService : public QObject, public LogSink
{
    Q_OBJECT

public:
    struct Options
    {
        // The settings that hold "activityEnabled"; UserDefaults::standard() when not given.
        UserDefaults *defaults = nullptr;
        // Where each line is mirrored; SystemLog::standard() when not given.
        SystemLog *systemLog = nullptr;
        // The folder of the diagnostics files and the activity record; the data folder when empty.
        QString dataFolder;
        // Whether files are written at all; off under tests and previews when not given.
        std::optional<bool> writesToDisk;
        // Where recorded events go on to become system notifications; SystemNotifier::shared()
        // when not given.
        SystemNotifier *systemNotifier = nullptr;
    };

    explicit ActivityService(const Options &options, QObject *parent = nullptr);
    explicit ActivityService(QObject *parent = nullptr);
    ~ActivityService() override;

    // The instance the composition root built and installed as the sink of the logging front.
    static ActivityService &shared();

    // ---- The log -------------------------------------------------------------------------------

    static constexpr int maxEntries = 500;
    // Longest message, in user-visible characters, mirrored to the system log uncut.
    static constexpr int systemLogLimit = 600;

    // Records one line: masked, kept as the newest entry, mirrored to the system log. Does nothing
    // while "activityEnabled" is off. Callable from any thread: other threads' lines are handed to
    // the GUI thread and recorded there.
    void log(const QString &category, const QString &message, ActivityType level);
    // The log front's sink: the same as log().
    void write(const QString &category, const QString &message, ActivityType level) override;

    // The masking applied to every line.
    static QString redact(const QString &message);
    // The system-log copy of a masked message: its first 600 characters and "… [+N chars]" when longer.
    static QString systemLogText(const QString &maskedMessage);

    // Newest first, at most 500.
    const QList<ActivityEntry> &entries() const;
    // Empties the log, then logs "Activity log cleared".
    void clearEntries();
    // The "activityEnabled" setting, read at each call; on when absent.
    bool isEnabled() const;

    // ---- Diagnostics snapshots ---------------------------------------------------------------

    static constexpr int diagnosticsEntryCount = DiagnosticsSnapshotWriter::entryCount;

    bool writesToDisk() const;
    QString recentDiagnosticsPath() const;
    QString previousDiagnosticsPath() const;
    void scheduleDiagnosticsSnapshot();
    // The newest `count` entries, oldest first, one "[HH:mm:ss.SSS] [category] message" line each.
    QString diagnosticsText(int count) const;
    // Queues an atomic write of the text to the file (0600) on the persistence queue.
    void writeDiagnosticsFile(const QString &path, const QString &text);

    // ---- Activity events -----------------------------------------------------------------------

    static constexpr int maxEvents = ActivityEventStore::maxEvents;
    static constexpr int maxArchivedEvents = ActivityEventStore::maxArchivedEvents;

    // Records an event: kept first in the live list, logged under the project's name (or
    // "Workspace"), written to "activity-events.json" and handed to the system notifier.
    void record(ActivityEventKind kind, const std::optional<QUuid> &projectId = std::nullopt,
        const std::optional<QString> &projectName = std::nullopt, const std::optional<QString> &detail = std::nullopt,
        const std::optional<QUuid> &relatedId = std::nullopt);
    // Schedules a write of the whole activity record.
    void persist();

    // Newest first, at most 1000.
    const QList<ActivityEvent> &events() const;
    // Most recently archived first, at most 2000.
    const QList<ActivityEvent> &archivedEvents() const;
    const QSet<QUuid> &seenBackupFailureIds() const;

    // One project's live events, newest first: all of them, or at most `limit`.
    QList<ActivityEvent> eventsForProject(const QUuid &projectId, int limit, bool all) const;
    void markBackupFailuresSeen();
    void archiveEvents();
    void restoreArchivedEvent(const QUuid &eventId);
    void restoreAllArchivedEvents();
    void deleteArchivedEvent(const QUuid &eventId);
    void clearArchive();

    // ---- The parts -----------------------------------------------------------------------------

    ActivityEventStore &eventStore();
    // Where every activity file is written, one at a time.
    ActivityPersistenceQueue &persistenceQueue();

Q_SIGNALS:
    void entriesChanged();
    void eventsChanged();
    void archivedEventsChanged();
    void seenBackupFailureIdsChanged();

private:
    void recordLine(const QString &category, const QString &message, ActivityType level);

    UserDefaults *m_defaults;
    SystemLog *m_systemLog;
    SystemNotifier *m_systemNotifier;

    // In this order: the parts write through the queue, so it is made first and gone last.
    ActivityPersistenceQueue m_persistenceQueue;
    ActivityLogRing m_log { maxEntries };
    DiagnosticsSnapshotWriter m_diagnostics;
    ActivityEventStore m_eventStore;
};

} // namespace tessary
