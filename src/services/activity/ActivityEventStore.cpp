/*
 * Keeps live events, archived events and the backup failures already seen in memory, and mirrors
 * them to one JSON file. The constructor loads the file, salvaging what it can; a file that lost
 * something is copied aside before it is first replaced. Changes are saved through persist(),
 * which waits briefly and then hands a full snapshot to a Writer shared with the persistence
 * queue, so encoding and disk work happen in a queued job. The lists belong to the store's own
 * thread; the snapshot crosses to the job under the Writer's mutex.
 */
#include "services/activity/ActivityEventStore.h"

#include "core/JsonSalvage.h"
#include "core/Redaction.h"
#include "core/UuidText.h"
#include "platform/AppPaths.h"
#include "services/activity/ActivityFileWriter.h"
#include "services/activity/ActivityPersistenceQueue.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QMutex>
#include <QMutexLocker>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace tessary {

namespace {

// Counted from the first unsaved change: later changes do not restart the wait, so a steady stream
// of them cannot put off the write.
constexpr int coalescingDelayMs = 50;

// ---- The file's text ---------------------------------------------------------------------------

QByteArray compactJson(const QJsonArray &array)
{
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

QJsonArray eventArray(const QList<ActivityEvent> &events)
{
    QJsonArray array;
    for (const ActivityEvent &event : events)
        array.append(event.toJson());
    return array;
}

// Reads one list of the file element by element, keeping what can be read.
template <typename T, typename DecodeOne>
QList<T> decodeList(
    const QJsonObject &root, const QString &key, ActivityEventStore::Decoded &result, DecodeOne decodeOne)
{
    QList<T> items;
    const QJsonValue value = root.value(key);
    // A missing or null list is simply empty and does not count as damage, so a file without an
    // "archived" key loads without a warning.
    if (value.isUndefined() || value.isNull())
        return items;
    if (!value.isArray()) {
        // Flagged as unreadable, not merely empty, so that load() has the file kept aside before
        // an empty list overwrites it.
        result.unreadable = true;
        result.problems.append(QStringLiteral("\"%1\" is not a list").arg(key));
        return items;
    }
    const QJsonArray array = value.toArray();
    items.reserve(array.size());
    int damaged = 0;
    QString firstProblem;
    for (const QJsonValue &element : array) {
        QString problem;
        if (std::optional<T> item = decodeOne(element, problem)) {
            items.append(std::move(*item));
        } else {
            // Only the first problem is worded and the rest are counted: with 3 bad elements out
            // of 10, 7 are returned and the report says "3 damaged" with the first reason.
            if (damaged++ == 0)
                firstProblem = problem;
        }
    }
    if (damaged > 0) {
        result.damagedElements += damaged;
        result.problems.append(QStringLiteral("%1 damaged in \"%2\" (first: %3)").arg(damaged).arg(key, firstProblem));
    }
    return items;
}

std::optional<ActivityEvent> decodeEvent(const QJsonValue &value, QString &problem)
{
    if (!value.isObject()) {
        problem = QStringLiteral("an element is not an object");
        return std::nullopt;
    }
    auto event = ActivityEvent::fromJson(value.toObject());
    if (!event) {
        problem = event.error().message();
        return std::nullopt;
    }
    return *event;
}

std::optional<QUuid> decodeIdentifier(const QJsonValue &value, QString &problem)
{
    std::optional<QUuid> id = value.isString() ? uuidFromText(value.toString()) : std::nullopt;
    if (!id)
        problem = QStringLiteral("an element is not a UUID");
    return id;
}

// Details written before they were masked are masked as they are read.
QList<ActivityEvent> withMaskedDetails(QList<ActivityEvent> events)
{
    for (ActivityEvent &event : events)
        if (event.detail)
            event.detail = ActivityEventStore::maskedDetail(*event.detail);
    return events;
}

// Events newest first; events of the same time keep their order.
QList<ActivityEvent> sortedByTime(const QList<ActivityEvent> &events)
{
    QList<ActivityEvent> sorted = events;
    // The strict comparison leaves equal times in input order, which mergeIntoLive() relies on to
    // put live events ahead of restored ones.
    std::stable_sort(sorted.begin(), sorted.end(),
        [](const ActivityEvent &a, const ActivityEvent &b) { return a.timestamp > b.timestamp; });
    return sorted;
}

} // namespace

// ---- Writing -----------------------------------------------------------------------------------

// Shared with the queued writes, so a write never reaches back into a store that is gone. Holds at
// most one snapshot: a newer one replaces an older one that was not written yet.
struct ActivityEventStore::Writer
{
    explicit Writer(const QString &path)
        : filePath(path)
        , file(path + QStringLiteral(".tmp"))
    { }

    QString filePath;
    ActivityFileWriter file;
    // Called from the queued job, possibly after the store is gone, so it must not depend on the
    // store or on its thread.
    Reporter report;

    // Guards pending, queued and writesCompleted. The keep-aside and reporting flags are not
    // covered: load() sets the first before a write can be queued, and after that they belong to
    // the job, which needs the queue to run one write at a time.
    QMutex mutex;
    std::optional<Snapshot> pending;
    bool queued = false;
    // The file on disk held more than could be read: it is kept aside before it is first replaced.
    bool keepAsideFirst = false;
    bool reportedKeepAsideFailure = false;
    // Cleared by the next successful write, so each run of failures is reported once.
    bool reportedWriteFailure = false;
    int writesCompleted = 0;

    void writeNext();
    bool keepAside();
};

void ActivityEventStore::Writer::writeNext()
{
    Snapshot snapshot;
    {
        QMutexLocker lock(&mutex);
        // Cleared before the file is written, under the same lock that takes the snapshot. A
        // change arriving during the write then queues another job; cleared afterwards, that
        // change could sit in pending with no job to write it.
        queued = false;
        if (!pending)
            return;
        // Moved out so that encoding and disk work run without the lock, and the store's thread is
        // not held up when it hands over the next snapshot.
        snapshot = std::move(*pending);
        pending.reset();
    }
    if (!AppPaths::ensurePrivateFolder(QFileInfo(filePath).absolutePath()))
        return;
    if (keepAsideFirst && !keepAside())
        return;
    // A failed write leaves the old file whole; the next change writes everything again.
    if (const auto written = file.replace(filePath, encode(snapshot)); !written) {
        // std::exchange returns the previous flag while setting it, so the first failure reports
        // and repeats stay quiet.
        if (!std::exchange(reportedWriteFailure, true))
            report(QStringLiteral("The activity record could not be written: %1").arg(written.error().message()),
                ActivityType::error);
        return;
    }
    reportedWriteFailure = false;
    QMutexLocker lock(&mutex);
    ++writesCompleted;
}

// Returns true when the record may be replaced: either there is no file left to preserve or its
// copy is in place. False makes writeNext() give up and leave the damaged file untouched; the flag
// stays set, so the next write tries again.
bool ActivityEventStore::Writer::keepAside()
{
    const QFileInfo info(filePath);
    if (!info.exists()) {
        keepAsideFirst = false;
        return true;
    }
    const QString aside = info.absolutePath() + QStringLiteral("/activity-events.damaged-")
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")) + QStringLiteral(".json");
    if (QFile::exists(aside) || file.keepCopy(filePath, aside)) {
        keepAsideFirst = false;
        report(QStringLiteral("The unreadable activity record was kept as %1").arg(aside), ActivityType::warning);
        return true;
    }
    if (!reportedKeepAsideFailure) {
        reportedKeepAsideFailure = true;
        report(QStringLiteral("The activity record could not be kept aside, so it is not replaced: %1").arg(filePath),
            ActivityType::error);
    }
    return false;
}

// ---- The store ---------------------------------------------------------------------------------

ActivityEventStore::ActivityEventStore(
    ActivityPersistenceQueue &queue, const QString &filePath, bool writesToDisk, Reporter report, QObject *parent)
    : QObject(parent)
    , m_queue(queue)
    , m_report(std::move(report))
    , m_writesToDisk(writesToDisk)
    , m_writer(std::make_shared<Writer>(filePath))
{
    m_writer->report = m_report;
    // A store that does not write leaves the folder as it found it.
    if (m_writesToDisk)
        m_writer->file.removeLeftovers(filePath);
    // Has to finish before any change can be saved, because it decides whether the existing file
    // must be kept aside first.
    load();
    if (QCoreApplication *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, [this] {
            // flush() only queues the write, so quitting also waits for the queue; otherwise the
            // process could end with the last changes still in memory.
            flush();
            m_queue.waitForDone();
        });
}

ActivityEventStore::~ActivityEventStore()
{
    // Hands over a snapshot still waiting for its timer, but does not wait for the write. The
    // queued job holds its own reference to the Writer and can outlive the store.
    flush();
}

QString ActivityEventStore::filePath() const
{
    return m_writer->filePath;
}

const QList<ActivityEvent> &ActivityEventStore::events() const
{
    return m_events;
}

const QList<ActivityEvent> &ActivityEventStore::archivedEvents() const
{
    return m_archivedEvents;
}

const QSet<QUuid> &ActivityEventStore::seenBackupFailureIds() const
{
    return m_seenBackupFailureIds;
}

void ActivityEventStore::load()
{
    QFile file(m_writer->filePath);
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        // The file exists and may hold good events, so it must be copied aside before the empty
        // lists loaded here replace it.
        m_writer->keepAsideFirst = true;
        m_report(
            QStringLiteral("The activity record could not be read: %1").arg(file.errorString()), ActivityType::error);
        return;
    }
    const Decoded decoded = decode(file.readAll());
    // Trimming keeps the front of the list, where insert() puts the newest events.
    m_events = withMaskedDetails(decoded.snapshot.events.mid(0, maxEvents));
    m_seenBackupFailureIds
        = QSet<QUuid>(decoded.snapshot.seenBackupFailureIds.cbegin(), decoded.snapshot.seenBackupFailureIds.cend());
    m_archivedEvents = withMaskedDetails(decoded.snapshot.archivedEvents.mid(0, maxArchivedEvents));
    // Any loss counts, even one element: the next write holds only what was decoded and would
    // erase the rest of the original.
    if (decoded.unreadable || decoded.damagedElements > 0 || decoded.salvaged)
        m_writer->keepAsideFirst = true;
    const QString problems = decoded.problems.join(QStringLiteral("; "));
    if (decoded.salvaged)
        m_report(QStringLiteral("The activity record was damaged (%1); salvaged %2 events, %3 archived events and %4 "
                                "seen backup failures")
                     .arg(problems)
                     .arg(m_events.size())
                     .arg(m_archivedEvents.size())
                     .arg(m_seenBackupFailureIds.size()),
            ActivityType::warning);
    else if (decoded.unreadable || decoded.damagedElements > 0)
        m_report(
            QStringLiteral("Parts of the activity record could not be read: %1").arg(problems), ActivityType::warning);
}

QString ActivityEventStore::maskedDetail(const QString &detail)
{
    // The log line and the notification show the detail after a separator, where a leading
    // "-pSECRET" is a password option; masked alone, it would be left as it is.
    const QString masked = redactSecrets(QLatin1Char(' ') + detail);
    // Takes the added space off again. If masking swallowed it, there is no known character to
    // remove, so the detail is masked on its own instead.
    return masked.startsWith(QLatin1Char(' ')) ? masked.mid(1) : redactSecrets(detail);
}

QByteArray ActivityEventStore::encode(const Snapshot &snapshot)
{
    // Each list is written by QJsonDocument. Only the outer object is put together here: a QJsonObject
    // sorts its keys, and the file keeps "events", "seenBackupFailureIDs" and "archived" in that order.
    QJsonArray seen;
    for (const QUuid &id : snapshot.seenBackupFailureIds)
        seen.append(uuidText(id));
    return QByteArrayLiteral("{\"events\":") + compactJson(eventArray(snapshot.events))
        + QByteArrayLiteral(",\"seenBackupFailureIDs\":") + compactJson(seen) + QByteArrayLiteral(",\"archived\":")
        + compactJson(eventArray(snapshot.archivedEvents)) + '}';
}

ActivityEventStore::Decoded ActivityEventStore::decode(const QByteArray &bytes)
{
    Decoded result;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    QJsonObject root;
    // Only broken JSON goes to salvage. Text that parses but is not an object, such as a bare
    // list, has no named lists to recover and is unreadable.
    if (error.error != QJsonParseError::NoError) {
        result.problems.append(
            QStringLiteral("%1 at byte %2 of %3").arg(error.errorString()).arg(error.offset).arg(bytes.size()));
        JsonSalvage::Result salvage = JsonSalvage::salvageObject(bytes);
        if (!salvage.foundObject) {
            result.unreadable = true;
            return result;
        }
        result.salvaged = true;
        for (auto it = salvage.lostElements.cbegin(); it != salvage.lostElements.cend(); ++it) {
            // decodeList() adds to the same total later: two elements cut off here plus one
            // salvaged element with a bad identifier make three.
            result.damagedElements += it.value();
            result.problems.append(QStringLiteral("%1 cut off or unreadable in \"%2\"").arg(it.value()).arg(it.key()));
        }
        root = salvage.object;
    } else if (!document.isObject()) {
        result.unreadable = true;
        result.problems.append(QStringLiteral("not a JSON object"));
        return result;
    } else {
        root = document.object();
    }
    result.snapshot.events = decodeList<ActivityEvent>(root, QStringLiteral("events"), result, decodeEvent);
    result.snapshot.seenBackupFailureIds
        = decodeList<QUuid>(root, QStringLiteral("seenBackupFailureIDs"), result, decodeIdentifier);
    result.snapshot.archivedEvents = decodeList<ActivityEvent>(root, QStringLiteral("archived"), result, decodeEvent);
    return result;
}

ActivityEvent ActivityEventStore::insert(ActivityEventKind kind, const std::optional<QUuid> &projectId,
    const std::optional<QString> &projectName, const std::optional<QString> &detail,
    const std::optional<QUuid> &relatedId)
{
    // Masked before the event is built, so the list, the returned event and the file all carry the
    // masked text.
    const std::optional<QString> masked = detail ? std::optional(maskedDetail(*detail)) : std::nullopt;
    const ActivityEvent event { QUuid::createUuid(), QDateTime::currentDateTimeUtc(), projectId, projectName, kind,
        masked, relatedId };
    // Goes in front to keep the newest first; the limit then cuts the oldest from the end. Those
    // are dropped, not archived. No write is scheduled here: the change reaches the file only
    // through a persist() call.
    m_events.prepend(event);
    if (m_events.size() > maxEvents)
        m_events.resize(maxEvents);
    Q_EMIT eventsChanged();
    return event;
}

void ActivityEventStore::persist()
{
    // A snapshot already scheduled reads the lists when it is taken, so it will include this
    // change too.
    if (!m_writesToDisk || m_snapshotScheduled)
        return;
    // The snapshot is taken a moment later, so a burst of changes is written a few times with its
    // latest state instead of once per change. flush() and quitting take it at once.
    m_snapshotScheduled = true;
    QTimer::singleShot(coalescingDelayMs, this, &ActivityEventStore::takeSnapshot);
}

void ActivityEventStore::flush()
{
    if (m_snapshotScheduled)
        takeSnapshot();
}

int ActivityEventStore::writesCompleted() const
{
    QMutexLocker lock(&m_writer->mutex);
    return m_writer->writesCompleted;
}

void ActivityEventStore::takeSnapshot()
{
    // flush() does not cancel the timer, which may find its work done. With changes at 0 and 20 ms
    // and a flush at 10, the first timer saves the second change at 50 ms and the second timer, at
    // 70, does nothing.
    if (!m_snapshotScheduled)
        return;
    m_snapshotScheduled = false;
    Snapshot snapshot { m_events, QList<QUuid>(m_seenBackupFailureIds.cbegin(), m_seenBackupFailureIds.cend()),
        m_archivedEvents };
    QMutexLocker lock(&m_writer->mutex);
    m_writer->pending = std::move(snapshot);
    // The job already queued has not taken its snapshot yet and will pick up this newer one, so a
    // second job is not needed.
    if (m_writer->queued)
        return;
    m_writer->queued = true;
    m_queue.enqueue([writer = m_writer] { writer->writeNext(); });
}

QList<ActivityEvent> ActivityEventStore::eventsForProject(const QUuid &projectId, int limit, bool all) const
{
    QList<ActivityEvent> found;
    // With `all` set the limit is ignored; otherwise a negative limit counts as 0 and finds
    // nothing.
    const qsizetype wanted = all ? m_events.size() : std::max(0, limit);
    for (const ActivityEvent &event : m_events) {
        if (found.size() >= wanted)
            break;
        // An event without a project never matches, not even when a null identifier is asked for.
        if (event.projectId == projectId)
            found.append(event);
    }
    return found;
}

void ActivityEventStore::markBackupFailuresSeen()
{
    const qsizetype before = m_seenBackupFailureIds.size();
    for (const ActivityEvent &event : std::as_const(m_events))
        if (event.kind == ActivityEventKind::backupFailed)
            m_seenBackupFailureIds.insert(event.id);
    // Identifiers are only added here, so an unchanged size means nothing new was seen, and
    // neither a signal nor a write is due.
    if (m_seenBackupFailureIds.size() == before)
        return;
    Q_EMIT seenBackupFailureIdsChanged();
    persist();
}

void ActivityEventStore::archiveEvents()
{
    if (m_events.isEmpty())
        return;
    // The events just archived go ahead of those archived earlier, so the limit below drops from
    // the older end.
    m_archivedEvents = m_events + m_archivedEvents;
    m_events.clear();
    if (m_archivedEvents.size() > maxArchivedEvents)
        m_archivedEvents.resize(maxArchivedEvents);
    Q_EMIT eventsChanged();
    Q_EMIT archivedEventsChanged();
    persist();
}

QList<ActivityEvent> ActivityEventStore::mergeIntoLive(const QList<ActivityEvent> &restored)
{
    // Live events are listed first, so at equal times they stay ahead of restored ones. What
    // exceeds the limit is returned, not dropped: a full live list plus one restored event gives
    // one back, and the caller must put it in the archive.
    const QList<ActivityEvent> merged = sortedByTime(m_events + restored);
    m_events = merged.mid(0, maxEvents);
    return merged.mid(maxEvents);
}

void ActivityEventStore::restoreArchivedEvent(const QUuid &eventId)
{
    const auto found = std::find_if(m_archivedEvents.cbegin(), m_archivedEvents.cend(),
        [&](const ActivityEvent &event) { return event.id == eventId; });
    if (found == m_archivedEvents.cend())
        return;
    const qsizetype index = found - m_archivedEvents.cbegin();
    // Copied because removing the element below invalidates the iterator and what it points to.
    const ActivityEvent restored = *found;

    // Restoring never loses an event: one older than the newest live events stays archived.
    if (m_events.size() >= maxEvents) {
        // Equal times count as newer, matching the merge, where live events win ties. If that many
        // already fill the list, the merge would push the restored event straight out again.
        const qsizetype newer = std::count_if(m_events.cbegin(), m_events.cend(),
            [&](const ActivityEvent &event) { return !(restored.timestamp > event.timestamp); });
        if (newer >= maxEvents)
            return;
    }
    // Removed before the merge, so the event is never in both lists.
    m_archivedEvents.removeAt(index);
    const QList<ActivityEvent> pushedOut = mergeIntoLive({ restored });
    // A live event pushed past the limit by the restored one moves to the archive.
    m_archivedEvents = pushedOut + m_archivedEvents;
    Q_EMIT eventsChanged();
    Q_EMIT archivedEventsChanged();
    persist();
}

void ActivityEventStore::restoreAllArchivedEvents()
{
    if (m_archivedEvents.isEmpty())
        return;
    // What does not fit among the newest live events stays in the archive.
    m_archivedEvents = mergeIntoLive(m_archivedEvents);
    Q_EMIT eventsChanged();
    Q_EMIT archivedEventsChanged();
    persist();
}

void ActivityEventStore::deleteArchivedEvent(const QUuid &eventId)
{
    // An unknown identifier removes nothing and ends here, without a signal or a write.
    if (m_archivedEvents.removeIf([&](const ActivityEvent &event) { return event.id == eventId; }) == 0)
        return;
    Q_EMIT archivedEventsChanged();
    persist();
}

void ActivityEventStore::clearArchive()
{
    if (m_archivedEvents.isEmpty())
        return;
    m_archivedEvents.clear();
    Q_EMIT archivedEventsChanged();
    persist();
}

ActivityType ActivityEventStore::logLevel(ActivityEventKind kind)
{
    using K = ActivityEventKind;
    switch (kind) {
    case K::projectStopped:
    case K::databaseMigrated:
    case K::productionDatabasePulled:
    case K::agentRunStarted:
        return ActivityType::info;
    case K::projectStartFailed:
    case K::projectStopFailed:
    case K::backupFailed:
    case K::agentRunFailed:
        return ActivityType::error;
    // Covers the remaining kinds, and would cover a newly added one as well: a new failure kind
    // needs its own case above to be logged as an error.
    default:
        return ActivityType::success;
    }
}

} // namespace tessary
