#pragma once

#include "services/activity/ActivityEntry.h"
#include "services/activity/ActivityEvent.h"
#include "services/activity/ActivityEventStore.h"
#include "core/ActivityType.h"
#include "core/Log.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QThreadPool>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

namespace tessary {

class SystemLog;
class SystemNotifier;
class UserDefaults;

// The program-wide log (and, beside it, the activity record). One shared instance on the GUI thread;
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
        // The folder of the diagnostics files; the data folder when empty.
        QString dataFolder;
        // Whether diagnostics are written at all; off under tests and previews when not given.
        std::optional<bool> writesToDisk;
        // Where recorded events go on to become system notifications; SystemNotifier::shared()
        // when not given.
        SystemNotifier *systemNotifier = nullptr;
    };

    explicit ActivityService(const Options &options, QObject *parent = nullptr);
    explicit ActivityService(QObject *parent = nullptr);
    ~ActivityService() override;

    // Created on first use, on the GUI thread, and kept until the process ends.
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

    static constexpr int diagnosticsEntryCount = 40;

    bool writesToDisk() const;
    QString recentDiagnosticsPath() const;
    QString previousDiagnosticsPath() const;

    // Asks for a snapshot of the newest lines 1 second after the last line of a burst, and at least
    // every 5 seconds while lines keep coming.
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
                const std::optional<QString> &projectName = std::nullopt,
                const std::optional<QString> &detail = std::nullopt,
                const std::optional<QUuid> &relatedID = std::nullopt);
    // Schedules a write of the whole activity record.
    void persist();

    // Newest first, at most 1000.
    const QList<ActivityEvent> &events() const;
    // Most recently archived first, at most 2000.
    const QList<ActivityEvent> &archivedEvents() const;
    const QSet<QUuid> &seenBackupFailureIDs() const;
    QString activityEventsPath() const;
    ActivityEventStore &eventStore();

    // One project's live events, newest first: all of them, or at most `limit`.
    QList<ActivityEvent> eventsForProject(const QUuid &projectId, int limit, bool all) const;
    void markBackupFailuresSeen();
    void archiveEvents();
    void restoreArchivedEvent(const QUuid &eventId);
    void restoreAllArchivedEvents();
    void deleteArchivedEvent(const QUuid &eventId);
    void clearArchive();

    // ---- Persistence queue -------------------------------------------------------------------

    // The one serial queue for the activity files: writes run one at a time, in the order queued,
    // off the GUI thread.
    void enqueuePersistence(std::function<void()> write);
    // Blocks until every queued write is done (shutdown and tests).
    void waitForPersistence();

Q_SIGNALS:
    void entriesChanged();
    void eventsChanged();
    void archivedEventsChanged();
    void seenBackupFailureIDsChanged();

private:
    void recordLine(const QString &category, const QString &message, ActivityType level);
    void takeDiagnosticsSnapshot();
    void rotateDiagnostics();

    // The log.
    UserDefaults *m_defaults;
    SystemLog *m_systemLog;
    QList<ActivityEntry> m_entries;

    // Diagnostics.
    QString m_dataFolder;
    bool m_writesToDisk = false;
    QTimer m_snapshotTimer {this}; // a child, so it moves with the service to the GUI thread
    QElapsedTimer m_snapshotRequestedSince;
    QElapsedTimer m_lastLineAt;

    QThreadPool m_persistenceQueue;

    // Activity events; after the queue, so it is gone before the queue is.
    SystemNotifier *m_systemNotifier;
    std::unique_ptr<ActivityEventStore> m_eventStore;
};

} // namespace tessary
