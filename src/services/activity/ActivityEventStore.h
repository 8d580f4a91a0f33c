#pragma once

#include "core/ActivityType.h"
#include "services/activity/ActivityEvent.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

namespace tessary {

class ActivityPersistenceQueue;

// The persistent activity record: the live events, the archive and the backup failures the user has
// seen, carried across runs in "activity-events.json". Main thread only; the file is written on the
// persistence queue, a burst of changes coalescing into a few writes of the newest state.
class ActivityEventStore : public QObject
{
    Q_OBJECT

public:
    static constexpr int maxEvents = 1000;
    static constexpr int maxArchivedEvents = 2000;

    // The three collections as the file holds them.
    struct Snapshot
    {
        QList<ActivityEvent> events;
        QList<QUuid> seenBackupFailureIds;
        QList<ActivityEvent> archivedEvents;
    };

    // What a file gave back: the collections, and how much of it could not be read.
    struct Decoded
    {
        Snapshot snapshot;
        int damagedElements = 0;
        bool unreadable = false;
        // The text was not valid JSON (cut short, or damaged in places); what was whole in it was read.
        bool salvaged = false;
        QStringList problems;
    };

    // Where problems with the file are told, as a log line would be; called on the GUI thread while
    // the file is read and on the queue's thread while it is written.
    using Reporter = std::function<void(const QString &message, ActivityType level)>;

    // Reads the file at once. Writes happen only when `writesToDisk` is on; they go through `queue`,
    // and `queue` and what `report` reaches must outlive the store's last queued write. A store that
    // writes first clears what an interrupted write of an earlier run left behind.
    ActivityEventStore(ActivityPersistenceQueue &queue, const QString &filePath, bool writesToDisk, Reporter report,
        QObject *parent = nullptr);
    ~ActivityEventStore() override;

    QString filePath() const;

    const QList<ActivityEvent> &events() const;
    const QList<ActivityEvent> &archivedEvents() const;
    const QSet<QUuid> &seenBackupFailureIds() const;

    // Stamps a new event and puts it first (the oldest live event beyond the limit drops out). The
    // detail is kept masked.
    ActivityEvent insert(ActivityEventKind kind, const std::optional<QUuid> &projectId,
        const std::optional<QString> &projectName, const std::optional<QString> &detail,
        const std::optional<QUuid> &relatedId);

    // Schedules a write of the whole record, taken from the state of a moment later.
    void persist();
    // Hands a scheduled write to the queue now (before shutdown, and for tests).
    void flush();
    // How many times the file has been replaced (for measurements).
    int writesCompleted() const;

    QList<ActivityEvent> eventsForProject(const QUuid &projectId, int limit, bool all) const;
    void markBackupFailuresSeen();
    void archiveEvents();
    void restoreArchivedEvent(const QUuid &eventId);
    void restoreAllArchivedEvents();
    void deleteArchivedEvent(const QUuid &eventId);
    void clearArchive();

    // The level of the log line written when an event of the kind is recorded.
    static ActivityType logLevel(ActivityEventKind kind);

    // A detail as it is kept: masked as it stands in the log line, after a separator.
    static QString maskedDetail(const QString &detail);

    static QByteArray encode(const Snapshot &snapshot);
    static Decoded decode(const QByteArray &bytes);

Q_SIGNALS:
    void eventsChanged();
    void archivedEventsChanged();
    void seenBackupFailureIdsChanged();

private:
    struct Writer;

    void load();
    void takeSnapshot();
    // Merges events into the live list by time; what falls past the limit is handed back.
    QList<ActivityEvent> mergeIntoLive(const QList<ActivityEvent> &restored);

    ActivityPersistenceQueue &m_queue;
    Reporter m_report;
    bool m_writesToDisk;
    bool m_snapshotScheduled = false;
    std::shared_ptr<Writer> m_writer;

    QList<ActivityEvent> m_events;
    QList<ActivityEvent> m_archivedEvents;
    QSet<QUuid> m_seenBackupFailureIds;
};

} // namespace tessary
