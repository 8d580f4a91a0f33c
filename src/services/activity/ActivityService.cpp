#include "services/activity/ActivityService.h"

#include "core/AppInfo.h"
#include "core/Redaction.h"
#include "platform/AppPaths.h"
#include "platform/SystemLog.h"
#include "platform/UserDefaults.h"
#include "services/activity/ActivityEventStore.h"
#include "services/activity/SystemNotifier.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextBoundaryFinder>
#include <QThread>

#include <algorithm>

namespace tessary {

namespace {

const QString kEnabledKey = QStringLiteral("activityEnabled");
const QString kMainUI = QStringLiteral("Main UI");

constexpr int kSnapshotDelayMs = 1000;
constexpr int kSnapshotMaxDelayMs = 5000;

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
    return SystemLog::Level::notice;
}

} // namespace

ActivityService::ActivityService(QObject *parent)
    : ActivityService(Options {}, parent)
{
}

ActivityService::ActivityService(const Options &options, QObject *parent)
    : QObject(parent)
    , m_defaults(options.defaults ? options.defaults : &UserDefaults::standard())
    , m_systemLog(options.systemLog ? options.systemLog : &SystemLog::standard())
    , m_dataFolder(options.dataFolder)
    , m_writesToDisk(options.writesToDisk.value_or(!isRunningTestsOrPreviews()))
    , m_systemNotifier(options.systemNotifier)
{
    m_persistenceQueue.setMaxThreadCount(1);
    m_persistenceQueue.setObjectName(QStringLiteral("com.veldmark.Tessary.activity-persistence"));
    m_snapshotTimer.setSingleShot(true);
    connect(&m_snapshotTimer, &QTimer::timeout, this, &ActivityService::takeDiagnosticsSnapshot);
    if (m_dataFolder.isEmpty())
        m_dataFolder = AppPaths::dataFolder();

    // The activity record is read even when nothing is written, so test and preview runs see it.
    const QString eventsFolder = options.dataFolder.isEmpty() ? AppPaths::dataFolder() : options.dataFolder;
    m_eventStore = std::make_unique<ActivityEventStore>(*this, eventsFolder + QStringLiteral("/activity-events.json"),
                                                        m_writesToDisk);
    m_eventStore->setParent(this); // moves with the service; still owned (and deleted first) by the pointer
    connect(m_eventStore.get(), &ActivityEventStore::eventsChanged, this, &ActivityService::eventsChanged);
    connect(m_eventStore.get(), &ActivityEventStore::archivedEventsChanged, this,
            &ActivityService::archivedEventsChanged);
    connect(m_eventStore.get(), &ActivityEventStore::seenBackupFailureIDsChanged, this,
            &ActivityService::seenBackupFailureIDsChanged);

    if (m_writesToDisk)
        rotateDiagnostics();

    log(kMainUI, QStringLiteral("Application initialized"), ActivityType::success);
}

ActivityService::~ActivityService()
{
    if (Log::sink() == this)
        Log::setSink(nullptr);
    m_eventStore->flush();
    m_persistenceQueue.waitForDone();
}

ActivityService &ActivityService::shared()
{
    static ActivityService *instance = [] {
        // A first use on a worker thread makes it there; it then goes to the GUI thread with every
        // object it owns (which are therefore its children).
        auto *service = new ActivityService();
        if (QCoreApplication *app = QCoreApplication::instance(); app && service->thread() != app->thread())
            service->moveToThread(app->thread());
        Log::setSink(service);
        return service;
    }();
    return *instance;
}

// ---- The log -----------------------------------------------------------------------------------

void ActivityService::log(const QString &category, const QString &message, ActivityType level)
{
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
    const QString masked = redact(message);

    const SystemLog::Level systemLevel = systemLogLevel(level);
    if (m_systemLog->accepts(systemLevel))
        m_systemLog->write(systemLevel, category, systemLogText(masked));

    ActivityEntry entry;
    entry.id = QUuid::createUuid();
    entry.timestamp = QDateTime::currentDateTimeUtc();
    entry.thread = category;
    entry.status = masked;
    entry.type = level;
    m_entries.prepend(std::move(entry));
    if (m_entries.size() > maxEntries)
        m_entries.resize(maxEntries);
    Q_EMIT entriesChanged();

    scheduleDiagnosticsSnapshot();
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
    while (graphemes.toNextBoundary() != -1) {
        ++count;
        if (count == systemLogLimit)
            cutAt = graphemes.position();
    }
    if (count <= systemLogLimit)
        return maskedMessage;
    return maskedMessage.left(cutAt) + QStringLiteral("\u2026 [+") + QString::number(count - systemLogLimit)
        + QStringLiteral(" chars]");
}

const QList<ActivityEntry> &ActivityService::entries() const
{
    return m_entries;
}

void ActivityService::clearEntries()
{
    m_entries.clear();
    Q_EMIT entriesChanged();
    log(kMainUI, QStringLiteral("Activity log cleared"), ActivityType::info);
}

bool ActivityService::isEnabled() const
{
    if (!m_defaults->contains(kEnabledKey))
        return true;
    return m_defaults->boolValue(kEnabledKey);
}

// ---- Diagnostics snapshots ---------------------------------------------------------------------

bool ActivityService::writesToDisk() const
{
    return m_writesToDisk;
}

QString ActivityService::recentDiagnosticsPath() const
{
    return m_dataFolder + QStringLiteral("/recent-diagnostics.txt");
}

QString ActivityService::previousDiagnosticsPath() const
{
    return m_dataFolder + QStringLiteral("/previous-session-diagnostics.txt");
}

void ActivityService::scheduleDiagnosticsSnapshot()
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
    if (!m_snapshotTimer.isActive()) {
        m_snapshotRequestedSince.start();
        m_snapshotTimer.start(kSnapshotDelayMs);
    }
}

void ActivityService::takeDiagnosticsSnapshot()
{
    const qint64 quietFor = m_lastLineAt.elapsed();
    const qint64 waitingFor = m_snapshotRequestedSince.elapsed();
    if (quietFor < kSnapshotDelayMs && waitingFor < kSnapshotMaxDelayMs) {
        m_snapshotTimer.start(int(std::min(kSnapshotDelayMs - quietFor, kSnapshotMaxDelayMs - waitingFor)));
        return;
    }
    m_snapshotRequestedSince.invalidate();
    writeDiagnosticsFile(recentDiagnosticsPath(), diagnosticsText(diagnosticsEntryCount));
}

QString ActivityService::diagnosticsText(int count) const
{
    const qsizetype taken = std::clamp<qsizetype>(count, 0, m_entries.size());
    QStringList lines;
    lines.reserve(taken);
    for (qsizetype i = taken - 1; i >= 0; --i) {
        const ActivityEntry &entry = m_entries.at(i);
        lines.append(QLatin1Char('[') + entry.timestamp.toLocalTime().toString(QStringLiteral("HH:mm:ss.zzz"))
            + QStringLiteral("] [") + entry.thread + QStringLiteral("] ") + entry.status);
    }
    return lines.join(QLatin1Char('\n'));
}

void ActivityService::writeDiagnosticsFile(const QString &path, const QString &text)
{
    enqueuePersistence([path, bytes = text.toUtf8()] {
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

void ActivityService::rotateDiagnostics()
{
    QFile::remove(previousDiagnosticsPath());
    QFile::rename(recentDiagnosticsPath(), previousDiagnosticsPath());
}

// ---- Activity events ---------------------------------------------------------------------------

void ActivityService::record(ActivityEventKind kind, const std::optional<QUuid> &projectId,
                             const std::optional<QString> &projectName, const std::optional<QString> &detail,
                             const std::optional<QUuid> &relatedID)
{
    const ActivityEvent event = m_eventStore->insert(kind, projectId, projectName, detail, relatedID);
    QString message = title(kind);
    if (detail)
        message += QStringLiteral(" \u2014 ") + *detail;
    log(projectName.value_or(QStringLiteral("Workspace")), message, ActivityEventStore::logLevel(kind));
    m_eventStore->persist();
    (m_systemNotifier ? *m_systemNotifier : SystemNotifier::shared()).notify(event);
}

void ActivityService::persist()
{
    m_eventStore->persist();
}

const QList<ActivityEvent> &ActivityService::events() const
{
    return m_eventStore->events();
}

const QList<ActivityEvent> &ActivityService::archivedEvents() const
{
    return m_eventStore->archivedEvents();
}

const QSet<QUuid> &ActivityService::seenBackupFailureIDs() const
{
    return m_eventStore->seenBackupFailureIDs();
}

QString ActivityService::activityEventsPath() const
{
    return m_eventStore->filePath();
}

ActivityEventStore &ActivityService::eventStore()
{
    return *m_eventStore;
}

QList<ActivityEvent> ActivityService::eventsForProject(const QUuid &projectId, int limit, bool all) const
{
    return m_eventStore->eventsForProject(projectId, limit, all);
}

void ActivityService::markBackupFailuresSeen()
{
    m_eventStore->markBackupFailuresSeen();
}

void ActivityService::archiveEvents()
{
    m_eventStore->archiveEvents();
}

void ActivityService::restoreArchivedEvent(const QUuid &eventId)
{
    m_eventStore->restoreArchivedEvent(eventId);
}

void ActivityService::restoreAllArchivedEvents()
{
    m_eventStore->restoreAllArchivedEvents();
}

void ActivityService::deleteArchivedEvent(const QUuid &eventId)
{
    m_eventStore->deleteArchivedEvent(eventId);
}

void ActivityService::clearArchive()
{
    m_eventStore->clearArchive();
}

// ---- Persistence queue -------------------------------------------------------------------------

void ActivityService::enqueuePersistence(std::function<void()> write)
{
    m_persistenceQueue.start(std::move(write));
}

void ActivityService::waitForPersistence()
{
    m_persistenceQueue.waitForDone();
}

} // namespace tessary
