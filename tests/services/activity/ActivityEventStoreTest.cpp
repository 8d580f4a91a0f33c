#include "services/activity/ActivityEventStore.h"
#include "ActivityRig.h"
#include "core/UuidText.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace tessary;
using Kind = ActivityEventKind;

namespace {

ActivityEvent makeEvent(
    int secondsAfterReference, Kind kind = Kind::projectStarted, std::optional<QUuid> projectId = std::nullopt)
{
    ActivityEvent event;
    event.id = QUuid::createUuid();
    event.timestamp
        = QDateTime::fromMSecsSinceEpoch(978307200000LL + qint64(secondsAfterReference) * 1000, QTimeZone::utc());
    event.kind = kind;
    event.projectId = projectId;
    return event;
}

// `count` events, newest first, the newest `newest` seconds after the reference date.
QList<ActivityEvent> makeEvents(int count, int newest)
{
    QList<ActivityEvent> events;
    for (int i = 0; i < count; ++i)
        events.append(makeEvent(newest - i));
    return events;
}

QList<QUuid> idsOf(const QList<ActivityEvent> &events)
{
    QList<QUuid> ids;
    for (const ActivityEvent &event : events)
        ids.append(event.id);
    return ids;
}

class ActivityEventStoreTest : public testing::Test, protected test::ActivityRig
{
protected:
    std::unique_ptr<ActivityService> makeService(bool writesToDisk = true)
    {
        return ActivityRig::makeService(writesToDisk);
    }

    QString eventsPath() const { return folder.filePath(QStringLiteral("activity-events.json")); }

    void writeRecord(const ActivityEventStore::Snapshot &snapshot)
    {
        test::writeFile(eventsPath(), ActivityEventStore::encode(snapshot));
    }

    // Takes the scheduled snapshot and waits for its write.
    static void settle(ActivityService &service)
    {
        service.eventStore().flush();
        service.persistenceQueue().waitForDone();
    }

    QByteArray fileContents() const
    {
        QFile file(eventsPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

} // namespace

TEST_F(ActivityEventStoreTest, RecordStampsLogsAndHandsTheEventOn)
{
    ApplicationActivity::shared().setOverride(false);
    auto service = makeService(false);
    const QUuid project = QUuid::createUuid();
    const QUuid related = QUuid::createUuid();
    QSignalSpy changed(service.get(), &ActivityService::eventsChanged);

    const QDateTime before = QDateTime::currentDateTimeUtc();
    service->record(Kind::backupFailed, project, QStringLiteral("Shop"), QStringLiteral("disk full"), related);
    ASSERT_EQ(service->events().size(), 1);
    const ActivityEvent &event = service->events().front();
    EXPECT_FALSE(event.id.isNull());
    EXPECT_GE(event.timestamp, before);
    EXPECT_EQ(event.projectId, project);
    EXPECT_EQ(event.projectName, QStringLiteral("Shop"));
    EXPECT_EQ(event.kind, Kind::backupFailed);
    EXPECT_EQ(event.detail, QStringLiteral("disk full"));
    EXPECT_EQ(event.relatedId, related);
    EXPECT_EQ(changed.count(), 1);

    const ActivityEntry &line = service->entries().front();
    EXPECT_EQ(line.thread, QStringLiteral("Shop"));
    EXPECT_EQ(line.status, QStringLiteral("Backup failed \u2014 disk full"));
    EXPECT_EQ(line.type, ActivityType::error);
    // The notifier saw the event while the application was in the background.
    EXPECT_TRUE(notifier.unseenCompletions().contains(uuidText(event.id)));

    service->record(Kind::projectStopped, std::nullopt, std::nullopt, QString());
    EXPECT_EQ(service->entries().front().thread, QStringLiteral("Workspace"));
    EXPECT_EQ(service->entries().front().status, QStringLiteral("Stopped project \u2014 "));
    EXPECT_EQ(service->entries().front().type, ActivityType::info);
    service->record(Kind::deployed);
    EXPECT_EQ(service->entries().front().status, QStringLiteral("Deployed"));
    ApplicationActivity::shared().setOverride(true);
}

TEST_F(ActivityEventStoreTest, LogLevelsOfTheKinds)
{
    const QList<Kind> infoKinds { Kind::projectStopped, Kind::databaseMigrated, Kind::productionDatabasePulled,
        Kind::agentRunStarted };
    const QList<Kind> errorKinds { Kind::projectStartFailed, Kind::projectStopFailed, Kind::backupFailed,
        Kind::agentRunFailed };
    for (Kind kind : allCases<Kind>()) {
        const ActivityType expected = infoKinds.contains(kind) ? ActivityType::info
            : errorKinds.contains(kind)                        ? ActivityType::error
                                                               : ActivityType::success;
        EXPECT_EQ(ActivityEventStore::logLevel(kind), expected) << rawValue(kind).toStdString();
    }
}

TEST_F(ActivityEventStoreTest, TheThousandAndFirstEventPushesOutTheOldestAndABurstIsWrittenOnce)
{
    auto service = makeService();
    for (int i = 0; i < 1001; ++i)
        service->record(Kind::commitCreated, std::nullopt, std::nullopt, QString::number(i));
    ASSERT_EQ(service->events().size(), 1000);
    EXPECT_EQ(service->events().front().detail, QStringLiteral("1000"));
    EXPECT_EQ(service->events().back().detail, QStringLiteral("1"));

    // Written by itself a moment later, once for the whole burst.
    ASSERT_TRUE(test::waitUntil([&] { return service->eventStore().writesCompleted() == 1; }));
    test::processEvents(100);
    service->persistenceQueue().waitForDone();
    EXPECT_EQ(service->eventStore().writesCompleted(), 1);
    const auto decoded = ActivityEventStore::decode(fileContents());
    EXPECT_EQ(decoded.snapshot.events, service->events());
}

TEST_F(ActivityEventStoreTest, KeptAcrossRestartsInTheDocumentedForm)
{
    const QUuid project = QUuid::createUuid();
    {
        auto service = makeService();
        service->record(Kind::backupFailed, project, QStringLiteral("Shop"));
        service->record(Kind::projectStarted, project, QStringLiteral("Shop"), QStringLiteral("a \"quoted\"\n\u00e9"));
        service->archiveEvents();
        service->record(Kind::backupFailed, project, QStringLiteral("Shop"));
        service->markBackupFailuresSeen();
        service->record(Kind::backupCreated);
        settle(*service);
    }
    const QByteArray text = fileContents();
    EXPECT_TRUE(text.startsWith("{\"events\":[{\"id\":\"")) << text.left(60).toStdString();
    EXPECT_LT(text.indexOf("\"seenBackupFailureIDs\""), text.indexOf("\"archived\""));
    EXPECT_TRUE(text.contains("\"kind\":\"snapshotCreated\""));
    EXPECT_FALSE(text.contains('\n'));
    const QJsonObject root = QJsonDocument::fromJson(text).object();
    EXPECT_EQ(root.value(QStringLiteral("events")).toArray().size(), 2);
    EXPECT_EQ(root.value(QStringLiteral("archived")).toArray().size(), 2);
    EXPECT_EQ(root.value(QStringLiteral("seenBackupFailureIDs")).toArray().size(), 1);
    const QJsonObject newest = root.value(QStringLiteral("events")).toArray().at(0).toObject();
    EXPECT_EQ(
        newest.keys(), (QStringList { QStringLiteral("id"), QStringLiteral("kind"), QStringLiteral("timestamp") }));

    auto reopened = makeService();
    ASSERT_EQ(reopened->events().size(), 2);
    ASSERT_EQ(reopened->archivedEvents().size(), 2);
    EXPECT_EQ(reopened->events().front().kind, Kind::backupCreated);
    EXPECT_EQ(reopened->archivedEvents().front().detail, QStringLiteral("a \"quoted\"\n\u00e9"));
    EXPECT_EQ(reopened->seenBackupFailureIds(), QSet<QUuid> { reopened->events().at(1).id });
    EXPECT_EQ(reopened->eventsForProject(project, 20, false).size(), 1);
}

TEST_F(ActivityEventStoreTest, RunsThatWriteNothingStillReadTheRecord)
{
    const QList<ActivityEvent> stored = makeEvents(3, 100);
    writeRecord({ stored, {}, {} });
    const QByteArray before = fileContents();

    auto service = makeService(false);
    EXPECT_EQ(service->events(), stored);
    service->record(Kind::projectCreated);
    service->archiveEvents();
    settle(*service);
    EXPECT_EQ(fileContents(), before);
    EXPECT_EQ(service->eventStore().writesCompleted(), 0);
}

TEST_F(ActivityEventStoreTest, DamagedElementsAreSkippedAndTheFileIsKeptAsideBeforeItIsReplaced)
{
    const QList<ActivityEvent> good = makeEvents(3, 100);
    QJsonArray events;
    for (const ActivityEvent &event : good)
        events.append(event.toJson());
    QJsonObject bad = good.at(0).toJson();
    bad.insert(QStringLiteral("id"), QUuid::createUuid().toString(QUuid::WithoutBraces));
    bad.insert(QStringLiteral("kind"), QStringLiteral("backupCreated"));
    events.insert(1, bad);
    const QUuid seen = QUuid::createUuid();
    const QJsonObject root { { QStringLiteral("events"), events },
        { QStringLiteral("seenBackupFailureIDs"), QJsonArray { uuidText(seen), 42 } },
        { QStringLiteral("archived"), QJsonArray { good.at(2).toJson() } } };
    const QByteArray original = QJsonDocument(root).toJson();
    test::writeFile(eventsPath(), original);

    auto service = makeService();
    EXPECT_EQ(service->events(), good);
    EXPECT_EQ(service->seenBackupFailureIds(), QSet<QUuid> { seen });
    EXPECT_EQ(service->archivedEvents().size(), 1);
    const bool logged = std::any_of(service->entries().cbegin(), service->entries().cend(), [](const ActivityEntry &e) {
        return e.status.contains(QStringLiteral("could not be read"))
            && e.status.contains(QStringLiteral("\"events\""));
    });
    EXPECT_TRUE(logged);
    // Nothing is copied until the file is about to be replaced.
    EXPECT_EQ(QDir(folder.path()).entryList({ QStringLiteral("activity-events.damaged-*") }).size(), 0);

    service->record(Kind::projectCreated);
    settle(*service);
    const QStringList aside = QDir(folder.path()).entryList({ QStringLiteral("activity-events.damaged-*.json") });
    ASSERT_EQ(aside.size(), 1);
    QFile kept(folder.filePath(aside.front()));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), original);
    EXPECT_EQ(ActivityEventStore::decode(fileContents()).snapshot.events.size(), 4);

    // Only the first replacement keeps a copy.
    service->record(Kind::projectCreated);
    settle(*service);
    EXPECT_EQ(QDir(folder.path()).entryList({ QStringLiteral("activity-events.damaged-*") }).size(), 1);
}

TEST_F(ActivityEventStoreTest, UnreadableFilesStartEmptyAndAreKeptAside)
{
    for (const QByteArray &content :
        { QByteArray("not json at all"), QByteArray("[1,2,3]"), QByteArray(R"({"events":"nope","archived":{}})") }) {
        SCOPED_TRACE(content.toStdString());
        QDir(folder.path()).removeRecursively();
        QDir().mkpath(folder.path());
        test::writeFile(eventsPath(), content);
        auto service = makeService();
        EXPECT_TRUE(service->events().isEmpty());
        EXPECT_TRUE(service->archivedEvents().isEmpty());
        service->record(Kind::projectCreated);
        settle(*service);
        const QStringList aside = QDir(folder.path()).entryList({ QStringLiteral("activity-events.damaged-*.json") });
        ASSERT_EQ(aside.size(), 1);
        EXPECT_EQ(service->eventStore().writesCompleted(), 1);
    }
}

TEST_F(ActivityEventStoreTest, LoadKeepsFileOrderAndTheLimits)
{
    QList<ActivityEvent> live = makeEvents(1200, 5000);
    std::swap(live[0], live[5]); // out of time order on purpose
    const QList<ActivityEvent> archived = makeEvents(2100, 1000);
    writeRecord({ live, {}, archived });

    auto service = makeService(false);
    EXPECT_EQ(service->events(), live.mid(0, 1000));
    EXPECT_EQ(service->archivedEvents(), archived.mid(0, 2000));
}

TEST_F(ActivityEventStoreTest, ArchivingMovesTheLiveListToTheFrontAndTrims)
{
    auto service = makeService();
    QSignalSpy archivedChanged(service.get(), &ActivityService::archivedEventsChanged);
    service->archiveEvents();
    settle(*service);
    EXPECT_EQ(archivedChanged.count(), 0);
    EXPECT_EQ(service->eventStore().writesCompleted(), 0);

    const QList<ActivityEvent> live = makeEvents(1000, 9000);
    const QList<ActivityEvent> archived = makeEvents(1500, 5000);
    writeRecord({ live, {}, archived });
    service = makeService();
    service->archiveEvents();
    EXPECT_TRUE(service->events().isEmpty());
    EXPECT_EQ(service->archivedEvents(), live + archived.mid(0, 1000));
}

TEST_F(ActivityEventStoreTest, RestoringPlacesEventsByTimeAndNeverLosesOne)
{
    const QList<ActivityEvent> live = makeEvents(1000, 5000); // 5000 … 4001
    const ActivityEvent middle = makeEvent(4500);
    const ActivityEvent tooOld = makeEvent(10);
    writeRecord({ live, {}, { tooOld, middle } });
    auto service = makeService();

    // Older than all 1000 live events: it stays in the archive.
    service->restoreArchivedEvent(tooOld.id);
    EXPECT_EQ(service->events(), live);
    EXPECT_EQ(idsOf(service->archivedEvents()), (QList<QUuid> { tooOld.id, middle.id }));

    // Newer than the oldest live event: it takes its place by time, the oldest moves to the archive.
    service->restoreArchivedEvent(middle.id);
    ASSERT_EQ(service->events().size(), 1000);
    // Events of the same time keep their order: the live one stays first.
    EXPECT_EQ(service->events().at(500), live.at(500));
    EXPECT_EQ(service->events().at(501), middle);
    EXPECT_EQ(idsOf(service->archivedEvents()), (QList<QUuid> { live.back().id, tooOld.id }));

    service->restoreArchivedEvent(QUuid::createUuid()); // not archived: nothing happens
    EXPECT_EQ(service->archivedEvents().size(), 2);
}

TEST_F(ActivityEventStoreTest, RestoringTheWholeArchiveKeepsTheNewestThousandLive)
{
    const QList<ActivityEvent> live = makeEvents(600, 3000); // 3000 … 2401
    const QList<ActivityEvent> archived = makeEvents(600, 2700); // 2700 … 2101
    writeRecord({ live, {}, archived });
    auto service = makeService();
    service->restoreAllArchivedEvents();

    ASSERT_EQ(service->events().size(), 1000);
    EXPECT_EQ(service->events().front(), live.front());
    EXPECT_TRUE(std::is_sorted(service->events().cbegin(), service->events().cend(),
        [](const ActivityEvent &a, const ActivityEvent &b) { return a.timestamp > b.timestamp; }));
    // The 200 oldest stay archived instead of vanishing.
    ASSERT_EQ(service->archivedEvents().size(), 200);
    EXPECT_EQ(service->archivedEvents().back(), archived.back());

    service = makeService();
    EXPECT_EQ(service->events().size() + service->archivedEvents().size(), 1200);
}

TEST_F(ActivityEventStoreTest, OperationsThatChangeNothingWriteNothing)
{
    ActivityEvent failure = makeEvent(50, Kind::backupFailed);
    writeRecord({ { failure }, { failure.id }, { makeEvent(10) } });
    auto service = makeService();
    QSignalSpy seenChanged(service.get(), &ActivityService::seenBackupFailureIdsChanged);
    QSignalSpy archivedChanged(service.get(), &ActivityService::archivedEventsChanged);

    service->deleteArchivedEvent(QUuid::createUuid());
    service->markBackupFailuresSeen();
    service->restoreAllArchivedEvents();
    service->clearArchive();
    service->clearArchive();
    settle(*service);
    EXPECT_EQ(seenChanged.count(), 0);
    EXPECT_EQ(archivedChanged.count(), 1); // the restore and nothing else
    EXPECT_EQ(service->eventStore().writesCompleted(), 1);
    EXPECT_TRUE(service->archivedEvents().isEmpty());
}

TEST_F(ActivityEventStoreTest, DeleteAndMarkSeen)
{
    const ActivityEvent archivedFailure = makeEvent(5, Kind::backupFailed);
    const ActivityEvent liveFailure = makeEvent(60, Kind::backupFailed);
    const ActivityEvent kept = makeEvent(4);
    writeRecord({ { liveFailure, makeEvent(50) }, {}, { archivedFailure, kept, archivedFailure } });
    auto service = makeService();

    service->markBackupFailuresSeen();
    EXPECT_EQ(service->seenBackupFailureIds(), QSet<QUuid> { liveFailure.id }); // not the archived one

    service->deleteArchivedEvent(archivedFailure.id);
    EXPECT_EQ(service->archivedEvents(), QList<ActivityEvent> { kept });
}

TEST_F(ActivityEventStoreTest, EventsOfOneProject)
{
    const QUuid project = QUuid::createUuid();
    QList<ActivityEvent> live;
    for (int i = 0; i < 30; ++i)
        live.append(makeEvent(1000 - i, Kind::projectStarted,
            i % 6 == 5 ? std::nullopt : std::optional<QUuid>(i % 6 == 4 ? QUuid::createUuid() : project)));
    const QList<ActivityEvent> archived { makeEvent(5, Kind::deployed, project) };
    writeRecord({ live, {}, archived });
    auto service = makeService(false);

    QList<ActivityEvent> mine;
    for (const ActivityEvent &event : live)
        if (event.projectId == project)
            mine.append(event);
    ASSERT_EQ(mine.size(), 20);
    EXPECT_EQ(service->eventsForProject(project, 20, false), mine);
    EXPECT_EQ(service->eventsForProject(project, 3, false), mine.mid(0, 3));
    EXPECT_EQ(service->eventsForProject(project, 0, true), mine);
    EXPECT_TRUE(service->eventsForProject(project, 0, false).isEmpty());
    EXPECT_TRUE(service->eventsForProject(QUuid::createUuid(), 20, true).isEmpty());
}

// Details come from command lines, URLs and tool output; they are kept, written and handed on as
// masked as the log line that tells of them.
TEST_F(ActivityEventStoreTest, DetailsAreKeptAndWrittenMasked)
{
    struct Case
    {
        QString detail;
        QString secret;
    };
    const QList<Case> cases {
        { QStringLiteral("mysqldump -u root -phunter2 shop"), QStringLiteral("hunter2") },
        { QStringLiteral("cloned https://deploy:ghp_s3cr3t@github.com/acme/shop.git"), QStringLiteral("ghp_s3cr3t") },
        { QStringLiteral("DB_PASSWORD=hunter2"), QStringLiteral("hunter2") },
        // In the log line the detail follows " \u2014 ", where a leading "-p" is a password option.
        { QStringLiteral("-phunter2 was refused"), QStringLiteral("hunter2") },
    };
    auto service = makeService();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.detail.toStdString());
        service->record(Kind::backupFailed, std::nullopt, QStringLiteral("Shop"), c.detail);
        const ActivityEvent &event = service->events().front();
        ASSERT_TRUE(event.detail);
        EXPECT_FALSE(event.detail->contains(c.secret)) << event.detail->toStdString();
        EXPECT_TRUE(event.detail->contains(QStringLiteral("\u2022\u2022\u2022")));
        EXPECT_EQ(service->entries().front().status, QString(QStringLiteral("Backup failed \u2014 ") + *event.detail));
    }
    settle(*service);
    EXPECT_FALSE(fileContents().contains("hunter2"));
    EXPECT_FALSE(fileContents().contains("ghp_s3cr3t"));

    // A record written before details were masked is masked as it is read, and so in its next write.
    ActivityEvent old = makeEvent(100);
    old.detail = QStringLiteral("DB_PASSWORD=hunter2");
    ActivityEvent archived = makeEvent(50);
    archived.detail = QStringLiteral("pulled from mysql://app:hunter2@db.test/shop");
    writeRecord({ { old }, {}, { archived } });
    service = makeService();
    EXPECT_EQ(service->events().front().detail, QStringLiteral("DB_PASSWORD=\u2022\u2022\u2022"));
    EXPECT_EQ(service->archivedEvents().front().detail,
        QStringLiteral("pulled from mysql://\u2022\u2022\u2022@db.test/shop"));
    service->persist();
    settle(*service);
    EXPECT_FALSE(fileContents().contains("hunter2"));
}

// A record cut short (the process or the machine stopped mid-write, a full disk) or damaged in one
// element keeps every element that is still whole; the damaged file is kept aside as it is.
TEST_F(ActivityEventStoreTest, ADamagedFileKeepsEveryCompleteElement)
{
    QList<ActivityEvent> live = makeEvents(3, 300);
    // Brackets and quotes inside a text do not end an element.
    for (ActivityEvent &event : live)
        event.detail = QStringLiteral("said \"] }\" and left \\ [ {");
    const QList<ActivityEvent> archived = makeEvents(2, 100);
    const QList<QUuid> seen { QUuid::createUuid(), QUuid::createUuid() };
    const QByteArray whole = ActivityEventStore::encode({ live, seen, archived });
    const auto inside = [&](const QUuid &id) { return whole.left(whole.indexOf(uuidText(id).toUtf8()) + 5); };
    QByteArray broken = whole;
    broken[broken.indexOf("\"kind\":", broken.indexOf(uuidText(live.at(1).id).toUtf8())) + 6] = ';';

    struct Case
    {
        const char *name;
        QByteArray bytes;
        QList<ActivityEvent> events;
        QList<QUuid> seen;
        QList<ActivityEvent> archived;
    };
    const QList<Case> cases {
        { "two bytes short", whole.chopped(2), live, seen, archived },
        { "cut in the last archived event", inside(archived.at(1).id), live, seen, { archived.at(0) } },
        { "cut in the seen list", inside(seen.at(1)), live, { seen.at(0) }, {} },
        { "cut in the second event", inside(live.at(1).id), { live.at(0) }, {}, {} },
        { "one event broken", broken, { live.at(0), live.at(2) }, seen, archived },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(folder.path()).removeRecursively();
        QDir().mkpath(folder.path());
        test::writeFile(eventsPath(), c.bytes);

        auto service = makeService();
        EXPECT_EQ(service->events(), c.events);
        EXPECT_EQ(service->seenBackupFailureIds(), QSet<QUuid>(c.seen.cbegin(), c.seen.cend()));
        EXPECT_EQ(service->archivedEvents(), c.archived);
        const QString salvaged = QStringLiteral("salvaged %1 events, %2 archived events and %3 seen backup failures")
                                     .arg(c.events.size())
                                     .arg(c.archived.size())
                                     .arg(c.seen.size());
        EXPECT_TRUE(std::any_of(service->entries().cbegin(), service->entries().cend(), [&](const ActivityEntry &e) {
            return e.status.contains(salvaged);
        })) << service->entries().front().status.toStdString();

        service->persist();
        settle(*service);
        const QStringList aside = QDir(folder.path()).entryList({ QStringLiteral("activity-events.damaged-*.json") });
        ASSERT_EQ(aside.size(), 1);
        QFile kept(folder.filePath(aside.front()));
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), c.bytes);
        const auto rewritten = ActivityEventStore::decode(fileContents());
        EXPECT_FALSE(rewritten.unreadable);
        EXPECT_EQ(rewritten.snapshot.events, c.events);
        EXPECT_EQ(rewritten.snapshot.archivedEvents, c.archived);
    }
}

// The record holds project names and what happened to them: only its owner reads it, also when the
// file it replaces was readable by others.
TEST_F(ActivityEventStoreTest, TheRecordIsReadableByItsOwnerOnly)
{
    const mode_t previousMask = umask(022);
    writeRecord({ makeEvents(2, 100), {}, {} });
    ASSERT_EQ(QFileInfo(eventsPath()).permissions() & QFile::ReadOther, QFile::ReadOther);
    auto service = makeService();
    service->record(Kind::projectCreated);
    settle(*service);
    umask(previousMask);
    struct stat status
    {
    };
    ASSERT_EQ(stat(QFile::encodeName(eventsPath()).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0600u);
    EXPECT_EQ(ActivityEventStore::decode(fileContents()).snapshot.events.size(), 3);
}

// A write cut off by the end of the process leaves its temporary behind at worst under a name that
// the next start clears; runs that write nothing touch nothing.
TEST_F(ActivityEventStoreTest, StartUpClearsTheTemporariesOfAnInterruptedWrite)
{
    const QStringList leftovers { QStringLiteral("activity-events.json.tmp"),
        QStringLiteral("activity-events.json.Ab12Cd") };
    const QStringList others { QStringLiteral("activity-events.json.bak"),
        QStringLiteral("activity-events.damaged-20250101-120000.json"), QStringLiteral("notes.txt") };
    for (const QString &name : leftovers + others)
        test::writeFile(folder.filePath(name), "partial");

    makeService(false).reset();
    for (const QString &name : leftovers + others)
        EXPECT_TRUE(QFile::exists(folder.filePath(name))) << name.toStdString();

    auto service = makeService();
    for (const QString &name : leftovers)
        EXPECT_FALSE(QFile::exists(folder.filePath(name))) << name.toStdString();
    for (const QString &name : others)
        EXPECT_TRUE(QFile::exists(folder.filePath(name))) << name.toStdString();
}
