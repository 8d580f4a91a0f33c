/*
 * Takes log lines and activity events and passes them to the parts that keep, mirror and write
 * them. log() moves a call to the object's own thread and checks the setting; recordLine() then
 * masks the text once and feeds the system log, the ring and the snapshot timer. record() stores
 * an event first and builds its log line from the stored, masked detail, then schedules the write
 * and notifies. The event store's signals are passed on as the service's own, and most other
 * methods simply forward.
 */
#include "services/activity/ActivityService.h"

#include "core/AppInfo.h"
#include "core/Redaction.h"
#include "core/SharedInstance.h"
#include "platform/AppPaths.h"
#include "platform/SystemLog.h"
#include "platform/UserDefaults.h"
#include "services/activity/SystemNotifier.h"

#include <QCoreApplication>
#include <QTextBoundaryFinder>
#include <QThread>

namespace tessary {

namespace {

const QString kEnabledKey = QStringLiteral("activityEnabled");
const QString kMainUI = QStringLiteral("Main UI");

QString dataFolderOr(const QString &folder)
{
    return folder.isEmpty() ? AppPaths::dataFolder() : folder;
}

SystemLog::Level systemLogLevel(ActivityType type)
{
    switch (type) {
    case ActivityType::info:
    case ActivityType::success:
        return SystemLog::Level::info;
    case ActivityType::warning:
        return SystemLog::Level::notice;
    case ActivityType::error:
        return SystemLog::Level::error;
    case ActivityType::debug:
        return SystemLog::Level::debug;
    }
    // Reached only by a value that none of the cases names.
    return SystemLog::Level::notice;
}

} // namespace

ActivityService::ActivityService(QObject *parent)
    : ActivityService(Options {}, parent)
{ }

// The member order matters here: the store takes its write switch from m_diagnostics, and its
// reporter may call log() while the store is still reading its file. By then the settings, the
// system log, the ring and the diagnostics writer that log() uses are already built.
ActivityService::ActivityService(const Options &options, QObject *parent)
    : QObject(parent)
    , m_defaults(options.defaults ? options.defaults : &UserDefaults::standard())
    , m_systemLog(options.systemLog ? options.systemLog : &SystemLog::standard())
    , m_systemNotifier(options.systemNotifier)
    , m_diagnostics(dataFolderOr(options.dataFolder), options.writesToDisk.value_or(!isRunningTestsOrPreviews()), m_log,
          m_persistenceQueue, this)
    // The activity record is read even when nothing is written, so test and preview runs see it.
    , m_eventStore(
          m_persistenceQueue, dataFolderOr(options.dataFolder) + QStringLiteral("/activity-events.json"),
          m_diagnostics.writesToDisk(),
          [this](const QString &message, ActivityType level) { log(kMainUI, message, level); }, this)
{
    connect(&m_eventStore, &ActivityEventStore::eventsChanged, this, &ActivityService::eventsChanged);
    connect(&m_eventStore, &ActivityEventStore::archivedEventsChanged, this, &ActivityService::archivedEventsChanged);
    connect(&m_eventStore, &ActivityEventStore::seenBackupFailureIdsChanged, this,
        &ActivityService::seenBackupFailureIdsChanged);

    // Sets the last session's snapshot aside before this session's first one can overwrite it.
    m_diagnostics.rotate();
    log(kMainUI, QStringLiteral("Application initialized"), ActivityType::success);
}

ActivityService::~ActivityService()
{
    // A sink installed since by someone else stays in place.
    if (Log::sink() == this)
        Log::setSink(nullptr);
    // Flush first, then wait: the other way round, the wait could end before the last write had
    // been queued. Both happen while the store and this object, which the reporter reaches, still
    // exist.
    m_eventStore.flush();
    m_persistenceQueue.waitForDone();
}

ActivityService &ActivityService::shared()
{
    return SharedInstance<ActivityService>::get();
}

// ---- The log -----------------------------------------------------------------------------------

void ActivityService::log(const QString &category, const QString &message, ActivityType level)
{
    // The line is stamped, and the setting checked, when the queued call runs on the object's
    // thread, not when the other thread made it.
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(
            this, [this, category, message, level] { log(category, message, level); }, Qt::QueuedConnection);
        return;
    }
    if (!isEnabled())
        return;
    recordLine(category, message, level);
}

void ActivityService::write(const QString &category, const QString &message, ActivityType level)
{
    log(category, message, level);
}

void ActivityService::recordLine(const QString &category, const QString &message, ActivityType level)
{
    // Masked before anything else, so the system log, the ring and the snapshots taken from the
    // ring get the same masked text.
    const QString masked = redact(message);

    const SystemLog::Level systemLevel = systemLogLevel(level);
    // Asking first spares the cutting of a text the system log would not take.
    if (m_systemLog->accepts(systemLevel))
        m_systemLog->write(systemLevel, category, systemLogText(masked));

    m_log.append(category, masked, level);
    Q_EMIT entriesChanged();

    m_diagnostics.schedule();
}

QString ActivityService::redact(const QString &message)
{
    return redactSecrets(message);
}

QString ActivityService::systemLogText(const QString &maskedMessage)
{
    // A text never has more user-visible characters than UTF-16 units.
    if (maskedMessage.size() <= systemLogLimit)
        return maskedMessage;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, maskedMessage);
    qsizetype count = 0;
    qsizetype cutAt = maskedMessage.size();
    // Runs to the end even after the cut is found, because the suffix needs the total. With 650
    // characters, cutAt is the boundary after the 600th and the suffix reads "[+50 chars]".
    // Cutting at a boundary keeps surrogate pairs and combined characters whole.
    while (graphemes.toNextBoundary() != -1) {
        ++count;
        if (count == systemLogLimit)
            cutAt = graphemes.position();
    }
    // More than 600 UTF-16 units can still be few characters: 350 emoji of two units each make 700
    // units but count as 350, and stay uncut.
    if (count <= systemLogLimit)
        return maskedMessage;
    return maskedMessage.left(cutAt) + QStringLiteral("\u2026 [+") + QString::number(count - systemLogLimit)
        + QStringLiteral(" chars]");
}

const QList<ActivityEntry> &ActivityService::entries() const
{
    return m_log.entries();
}

void ActivityService::clearEntries()
{
    m_log.clear();
    // Emitted here as well, since the log() call below records and signals nothing while logging
    // is off.
    Q_EMIT entriesChanged();
    log(kMainUI, QStringLiteral("Activity log cleared"), ActivityType::info);
}

bool ActivityService::isEnabled() const
{
    // An absent key has to be told apart from a stored false, as only the latter turns logging
    // off.
    if (!m_defaults->contains(kEnabledKey))
        return true;
    return m_defaults->boolValue(kEnabledKey);
}

// ---- Diagnostics snapshots ---------------------------------------------------------------------

bool ActivityService::writesToDisk() const
{
    return m_diagnostics.writesToDisk();
}

QString ActivityService::recentDiagnosticsPath() const
{
    return m_diagnostics.recentPath();
}

QString ActivityService::previousDiagnosticsPath() const
{
    return m_diagnostics.previousPath();
}

void ActivityService::scheduleDiagnosticsSnapshot()
{
    m_diagnostics.schedule();
}

QString ActivityService::diagnosticsText(int count) const
{
    // A count beyond the number of entries gives all of them; zero or less gives an empty text.
    return DiagnosticsSnapshotWriter::text(m_log.entries(), count);
}

void ActivityService::writeDiagnosticsFile(const QString &path, const QString &text)
{
    // Returns before the file is written, and a failed write is not reported back.
    m_diagnostics.writeFile(path, text);
}

// ---- Activity events ---------------------------------------------------------------------------

void ActivityService::record(ActivityEventKind kind, const std::optional<QUuid> &projectId,
    const std::optional<QString> &projectName, const std::optional<QString> &detail,
    const std::optional<QUuid> &relatedId)
{
    // The event keeps its detail masked, and so it is logged, written and handed on.
    const ActivityEvent event = m_eventStore.insert(kind, projectId, projectName, detail, relatedId);
    QString message = title(kind);
    if (event.detail)
        message += QStringLiteral(" \u2014 ") + *event.detail;
    // With logging off only this line is dropped; the event is still stored, scheduled for writing
    // and handed to the notifier.
    log(projectName.value_or(QStringLiteral("Workspace")), message, ActivityEventStore::logLevel(kind));
    m_eventStore.persist();
    (m_systemNotifier ? *m_systemNotifier : SystemNotifier::shared()).notify(event);
}

void ActivityService::persist()
{
    m_eventStore.persist();
}

const QList<ActivityEvent> &ActivityService::events() const
{
    return m_eventStore.events();
}

const QList<ActivityEvent> &ActivityService::archivedEvents() const
{
    return m_eventStore.archivedEvents();
}

const QSet<QUuid> &ActivityService::seenBackupFailureIds() const
{
    return m_eventStore.seenBackupFailureIds();
}

QList<ActivityEvent> ActivityService::eventsForProject(const QUuid &projectId, int limit, bool all) const
{
    return m_eventStore.eventsForProject(projectId, limit, all);
}

void ActivityService::markBackupFailuresSeen()
{
    m_eventStore.markBackupFailuresSeen();
}

void ActivityService::archiveEvents()
{
    m_eventStore.archiveEvents();
}

void ActivityService::restoreArchivedEvent(const QUuid &eventId)
{
    m_eventStore.restoreArchivedEvent(eventId);
}

void ActivityService::restoreAllArchivedEvents()
{
    m_eventStore.restoreAllArchivedEvents();
}

void ActivityService::deleteArchivedEvent(const QUuid &eventId)
{
    m_eventStore.deleteArchivedEvent(eventId);
}

void ActivityService::clearArchive()
{
    m_eventStore.clearArchive();
}

// ---- The parts ---------------------------------------------------------------------------------

ActivityEventStore &ActivityService::eventStore()
{
    return m_eventStore;
}

ActivityPersistenceQueue &ActivityService::persistenceQueue()
{
    // Work queued here takes its turn with the record's and the snapshots' writes, and the
    // destructor waits for it, so a long task holds up both.
    return m_persistenceQueue;
}

} // namespace tessary
