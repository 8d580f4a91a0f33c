/*
 * Exercises the activity log from a logged line to its three destinations: the entries in memory,
 * the system log and the diagnostics snapshot on disk. The fixture gives each test its own folder,
 * settings and recording system log, and makeService() builds services on top of them, so several
 * services made in turn within one test act as successive launches of the application. Snapshots
 * are taken later, not inside log(), so a test that expects one has to run the event loop and then
 * wait for the persistence queue before it looks at the file.
 */
#include "services/activity/ActivityService.h"
#include "platform/SystemLog.h"
#include "platform/UserDefaults.h"

#include "TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <thread>

#include <gtest/gtest.h>

using namespace tessary;

namespace {

struct SystemLine
{
    SystemLog::Level level;
    QString category;
    QString text;
};

// Stores each line it is given and does no filtering in write(). A debug line that the service
// passed on without asking accepts() first would therefore show up in the list and fail the test.
class RecordingSystemLog : public SystemLog
{
public:
    bool accepts(Level level) const override { return level != Level::debug || acceptDebug; }
    void write(Level level, const QString &category, const QString &text) override
    {
        lines.append({ level, category, text });
    }

    bool acceptDebug = false;
    QList<SystemLine> lines;
};

class ActivityServiceTest : public testing::Test
{
protected:
    // The service is handed pointers to the fixture's members, so it must not outlive the test
    // body. Disk writing is off unless asked for, which spares most tests the snapshot files.
    std::unique_ptr<ActivityService> makeService(bool writesToDisk = false)
    {
        ActivityService::Options options;
        options.defaults = &defaults;
        options.systemLog = &systemLog;
        options.dataFolder = folder.path();
        options.writesToDisk = writesToDisk;
        return std::make_unique<ActivityService>(options);
    }

    // A file that cannot be opened reads as "<missing>", so a failed comparison tells an absent
    // file from an empty one.
    QString readFile(const QString &path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return QStringLiteral("<missing>");
        return QString::fromUtf8(file.readAll());
    }

    // Declared first because the settings path is built from it; being destroyed last, the folder
    // also outlasts the settings stored in it.
    QTemporaryDir folder;
    UserDefaults defaults { folder.path() + QStringLiteral("/defaults.json") };
    RecordingSystemLog systemLog;
};

} // namespace

TEST_F(ActivityServiceTest, StartsWithApplicationInitializedAndKeepsMaskedLinesNewestFirst)
{
    auto service = makeService();
    ASSERT_EQ(service->entries().size(), 1);
    EXPECT_EQ(service->entries().front().thread, QStringLiteral("Main UI"));
    EXPECT_EQ(service->entries().front().status, QStringLiteral("Application initialized"));
    EXPECT_EQ(service->entries().front().type, ActivityType::success);

    service->log(QStringLiteral("Backup"), QStringLiteral("Dumped with --password=hunter2"), ActivityType::warning);
    // Entries run newest first, so the line just logged is at the front and the initial one has
    // moved to index 1.
    const ActivityEntry &entry = service->entries().front();
    EXPECT_EQ(entry.thread, QStringLiteral("Backup"));
    EXPECT_EQ(entry.status, QStringLiteral("Dumped with --password=\u2022\u2022\u2022"));
    EXPECT_EQ(entry.type, ActivityType::warning);
    EXPECT_FALSE(entry.id.isNull());
    EXPECT_NE(entry.id, service->entries().at(1).id);

    // One line from the constructor and one from the call above. The copy equals the masked
    // status, so the password reaches neither place.
    ASSERT_EQ(systemLog.lines.size(), 2);
    EXPECT_EQ(systemLog.lines.last().level, SystemLog::Level::notice);
    EXPECT_EQ(systemLog.lines.last().category, QStringLiteral("Backup"));
    EXPECT_EQ(systemLog.lines.last().text, entry.status);
}

TEST_F(ActivityServiceTest, LevelsMapToSystemLogLevelsAndUnacceptedLevelsAreNotWritten)
{
    auto service = makeService();
    // Drops the line logged by the constructor, leaving only the levels of the five calls below.
    systemLog.lines.clear();
    service->log(QStringLiteral("A"), QStringLiteral("i"), ActivityType::info);
    service->log(QStringLiteral("A"), QStringLiteral("s"), ActivityType::success);
    service->log(QStringLiteral("A"), QStringLiteral("w"), ActivityType::warning);
    service->log(QStringLiteral("A"), QStringLiteral("e"), ActivityType::error);
    service->log(QStringLiteral("A"), QStringLiteral("d"), ActivityType::debug);
    QList<SystemLog::Level> levels;
    for (const SystemLine &line : std::as_const(systemLog.lines))
        levels.append(line.level);
    // Five calls give four lines: info and success share a level, warning becomes notice, and
    // debug is refused by the recorder.
    EXPECT_EQ(levels,
        (QList { SystemLog::Level::info, SystemLog::Level::info, SystemLog::Level::notice, SystemLog::Level::error }));
    // The debug line is still kept in memory.
    EXPECT_EQ(service->entries().front().status, QStringLiteral("d"));
}

TEST_F(ActivityServiceTest, SystemLogCopyIsCutAt600CharactersWhileTheEntryKeepsAll)
{
    auto service = makeService();
    // Exactly at the limit, the text passes through without a cut or a suffix.
    const QString exact(600, QLatin1Char('a'));
    service->log(QStringLiteral("Long"), exact, ActivityType::info);
    EXPECT_EQ(systemLog.lines.last().text, exact);

    const QString longer(601, QLatin1Char('b'));
    service->log(QStringLiteral("Long"), longer, ActivityType::info);
    // The suffix comes on top of the 600 characters kept, and its number counts what was cut: 601
    // - 600 = 1.
    EXPECT_EQ(systemLog.lines.last().text, QString(600, QLatin1Char('b')) + QStringLiteral("\u2026 [+1 chars]"));
    EXPECT_EQ(service->entries().front().status, longer);

    // Characters as the user sees them: an accented letter written as two code points counts once,
    // and a cut never splits it.
    QString accented;
    for (int i = 0; i < 601; ++i)
        accented += QStringLiteral("e\u0301");
    // Each "e" with its combining accent is two QChars but one visible character, so 601 of them
    // take 1202 QChars and the cut falls after 1200. Counting QChars would keep only 300 letters.
    EXPECT_EQ(ActivityService::systemLogText(accented), accented.left(1200) + QStringLiteral("\u2026 [+1 chars]"));
    // 600 visible characters stay whole although they take 1200 QChars.
    EXPECT_EQ(ActivityService::systemLogText(accented.left(1200)), accented.left(1200));

    const QString big(2000, QLatin1Char('c'));
    EXPECT_EQ(
        ActivityService::systemLogText(big), QString(600, QLatin1Char('c')) + QStringLiteral("\u2026 [+1400 chars]"));
}

TEST_F(ActivityServiceTest, KeepsTheNewest500Entries)
{
    auto service = makeService();
    for (int i = 0; i < 600; ++i)
        service->log(QStringLiteral("Bulk"), QString::number(i), ActivityType::info);
    // The initial line and 600 more make 601, so the oldest 101 go: the initial one and 0 to 99.
    // That leaves 100 at the back.
    ASSERT_EQ(service->entries().size(), 500);
    EXPECT_EQ(service->entries().front().status, QStringLiteral("599"));
    EXPECT_EQ(service->entries().back().status, QStringLiteral("100"));
}

TEST_F(ActivityServiceTest, DisabledLogRecordsNothingAndTheSettingAppliesToTheNextCall)
{
    // Set before the service is made, so that its "Application initialized" line is held back too.
    defaults.setBool(QStringLiteral("activityEnabled"), false);
    auto service = makeService(true);
    EXPECT_TRUE(service->entries().isEmpty());
    EXPECT_TRUE(systemLog.lines.isEmpty());
    service->log(QStringLiteral("X"), QStringLiteral("dropped"), ActivityType::error);
    EXPECT_TRUE(service->entries().isEmpty());
    EXPECT_TRUE(systemLog.lines.isEmpty());
    // Clearing normally logs a line of its own; with the log disabled that line must not appear
    // either.
    service->clearEntries();
    EXPECT_TRUE(service->entries().isEmpty());
    // Runs the event loop for longer than the quiet second after which a snapshot is due, so the
    // missing file means none was scheduled, not that the test looked too early.
    test::processEvents(1300);
    EXPECT_FALSE(QFile::exists(service->recentDiagnosticsPath()));

    // The same service picks up the change, so the setting has to be read on each call and not
    // kept from construction.
    defaults.setBool(QStringLiteral("activityEnabled"), true);
    service->log(QStringLiteral("X"), QStringLiteral("kept"), ActivityType::info);
    ASSERT_EQ(service->entries().size(), 1);
    service->clearEntries();
    // The list is not empty after clearing: the old entry is gone and the line reporting the
    // clearing takes its place.
    ASSERT_EQ(service->entries().size(), 1);
    EXPECT_EQ(service->entries().front().status, QStringLiteral("Activity log cleared"));
    EXPECT_EQ(service->entries().front().thread, QStringLiteral("Main UI"));
}

TEST_F(ActivityServiceTest, LinesFromOtherThreadsAreRecordedOnTheServiceThread)
{
    auto service = makeService();
    std::thread worker(
        [&] { service->log(QStringLiteral("Worker"), QStringLiteral("from a thread"), ActivityType::info); });
    // Joined before anything else, because the worker uses the service by reference.
    worker.join();
    // The line may still be on its way when the worker ends, since it is recorded through the
    // event loop of the service's thread. The initial entry keeps front() valid in the meantime.
    ASSERT_TRUE(test::waitUntil([&] { return service->entries().front().thread == QStringLiteral("Worker"); }));
}

TEST_F(ActivityServiceTest, DiagnosticsTextHoldsTheNewestLinesOldestFirst)
{
    auto service = makeService();
    service->clearEntries(); // "Activity log cleared" is now the only line
    for (int i = 1; i <= 11; ++i)
        service->log(QStringLiteral("Cat"), QStringLiteral("line %1").arg(i), ActivityType::info);
    const QStringList lines = service->diagnosticsText(40).split(QLatin1Char('\n'));
    // The clearing line and the 11 logged ones; a limit of 40 above the number of entries simply
    // gives them all.
    ASSERT_EQ(lines.size(), 12);
    EXPECT_TRUE(lines.first().endsWith(QStringLiteral("] [Main UI] Activity log cleared")));
    EXPECT_TRUE(lines.last().endsWith(QStringLiteral("] [Cat] line 11")));
    // Newlines stand between entries only. A trailing one would add an empty last element to the
    // split lists here.
    EXPECT_FALSE(service->diagnosticsText(40).endsWith(QLatin1Char('\n')));
    // "[HH:mm:ss.SSS] "
    EXPECT_TRUE(QRegularExpression(QStringLiteral(R"(^\[\d\d:\d\d:\d\d\.\d{3}\] \[Cat\] line 1$)"))
                    .match(lines.at(1))
                    .hasMatch())
        << lines.at(1).toStdString();

    for (int i = 12; i <= 500; ++i)
        service->log(QStringLiteral("Cat"), QStringLiteral("line %1").arg(i), ActivityType::info);
    const QStringList newest = service->diagnosticsText(40).split(QLatin1Char('\n'));
    ASSERT_EQ(newest.size(), 40);
    EXPECT_TRUE(newest.first().endsWith(QStringLiteral("line 461")));
    EXPECT_TRUE(newest.last().endsWith(QStringLiteral("line 500")));

    service->log(QStringLiteral("Multi"), QStringLiteral("first\nsecond"), ActivityType::info);
    // The limit counts entries, not lines of text: one entry with a line break in it comes back
    // whole.
    EXPECT_TRUE(service->diagnosticsText(1).endsWith(QStringLiteral("] [Multi] first\nsecond")));
    EXPECT_EQ(service->diagnosticsText(0), QString());
}

TEST_F(ActivityServiceTest, SnapshotIsWrittenAfterABurstAndRotatedAtTheNextLaunch)
{
    {
        auto service = makeService(true);
        EXPECT_FALSE(QFile::exists(service->previousDiagnosticsPath()));
        for (int i = 0; i < 10; ++i)
            service->log(QStringLiteral("Burst"), QStringLiteral("DB_PASSWORD=hunter%1").arg(i), ActivityType::info);
        // waitUntil() lets the event loop run so the snapshot becomes due, and waitForDone() lets
        // the queued write finish before the file is looked for.
        ASSERT_TRUE(test::waitUntil([&] {
            service->persistenceQueue().waitForDone();
            return QFile::exists(service->recentDiagnosticsPath());
        }));
        const QString text = readFile(service->recentDiagnosticsPath());
        // Ten newlines separate eleven lines, as the file has no trailing newline either.
        EXPECT_EQ(text.count(QLatin1Char('\n')), 10); // 11 lines, the initial one included
        EXPECT_TRUE(text.endsWith(QStringLiteral("[Burst] DB_PASSWORD=\u2022\u2022\u2022")));
        EXPECT_FALSE(text.contains(QStringLiteral("hunter")));
        // Neither the group nor others may read the file; the masked result has to be empty.
        EXPECT_EQ(QFileInfo(service->recentDiagnosticsPath()).permissions() & (QFile::ReadGroup | QFile::ReadOther),
            QFile::Permissions {});
    }
    // Read once the first service is gone, so the comparison below uses the contents the next
    // launch will really find.
    const QString lastRun = readFile(folder.path() + QStringLiteral("/recent-diagnostics.txt"));

    // The next launch moves the snapshot aside before it logs anything.
    {
        auto service = makeService(true);
        // Checked straight after construction, with no event loop run in between, so the move has
        // to be complete when the constructor returns.
        EXPECT_EQ(readFile(service->previousDiagnosticsPath()), lastRun);
        EXPECT_FALSE(QFile::exists(service->recentDiagnosticsPath()));
    }
    // A run that wrote no snapshot leaves no previous file behind.
    {
        auto service = makeService(true);
        // The second service ended before a snapshot was due, so there was nothing to move aside.
        // The previous file from the first run must then be removed, or it would pass for the
        // output of the second.
        EXPECT_FALSE(QFile::exists(service->previousDiagnosticsPath()));
    }
}

TEST_F(ActivityServiceTest, SustainedLoggingStillWritesASnapshotEveryFewSeconds)
{
    auto service = makeService(true);
    QElapsedTimer clock;
    clock.start();
    bool written = false;
    // One line every 200 ms never leaves a quiet second; the snapshot comes anyway.
    while (clock.elapsed() < 8000 && !written) {
        service->log(QStringLiteral("Steady"), QStringLiteral("tick"), ActivityType::info);
        // Long enough to let due timers fire, yet too short for a quiet second. A delay that
        // merely restarts with each line would never run out, and the loop would reach its 8
        // second limit with no file.
        test::processEvents(200);
        service->persistenceQueue().waitForDone();
        written = QFile::exists(service->recentDiagnosticsPath());
    }
    EXPECT_TRUE(written);
}

TEST_F(ActivityServiceTest, TestRunsWriteNoDiagnostics)
{
    // Built by hand because makeService() always sets writesToDisk; here its default value is what
    // is being tested.
    ActivityService::Options options;
    options.defaults = &defaults;
    options.systemLog = &systemLog;
    options.dataFolder = folder.path();
    // Put in place before the service is made, so that both a rotation at construction and a later
    // snapshot would show as a change to this file.
    test::writeFile(folder.path() + QStringLiteral("/recent-diagnostics.txt"), "old run");
    ActivityService service(options);
    EXPECT_FALSE(service.writesToDisk());
    service.log(QStringLiteral("T"), QStringLiteral("line"), ActivityType::info);
    test::processEvents(1300);
    service.persistenceQueue().waitForDone();
    EXPECT_EQ(readFile(folder.path() + QStringLiteral("/recent-diagnostics.txt")), QStringLiteral("old run"));
    EXPECT_FALSE(QFile::exists(folder.path() + QStringLiteral("/previous-session-diagnostics.txt")));
}

// The shared service may be first asked for on a worker thread (a pool thread, or a plain thread without
// an event loop); it is made there and handed to the GUI thread, and its snapshots must still be taken.
TEST_F(ActivityServiceTest, AServiceMadeOnAnotherThreadAndMovedToTheGuiThreadStillTakesSnapshots)
{
    QThread *gui = QThread::currentThread();
    // A thread made by Qt and one Qt knows nothing of are both tried, since timers made along with
    // the service depend on the thread they start in.
    for (const bool plainThread : { false, true }) {
        std::unique_ptr<ActivityService> service;
        const auto make = [&] {
            service = makeService(true);
            // Has to be called on the worker, because Qt lets an object be pushed away only from
            // the thread it lives in.
            service->moveToThread(gui);
        };
        if (plainThread) {
            // Waiting for the thread to end, here and in the other branch, means the service is
            // fully made and moved before it is used below.
            std::thread(make).join();
        } else {
            std::unique_ptr<QThread> worker(QThread::create(make));
            worker->start();
            worker->wait();
        }
        // The text differs between the passes, which share a folder, so a snapshot left by the
        // first cannot satisfy the second.
        const QString line = QStringLiteral("made on a %1")
                                 .arg(plainThread ? QStringLiteral("plain thread") : QStringLiteral("QThread"));
        service->log(QStringLiteral("Moved"), line, ActivityType::info);
        EXPECT_TRUE(test::waitUntil([&] {
            service->persistenceQueue().waitForDone();
            // Waits for the contents and not just for the file, so a snapshot that lacks the new
            // line does not count.
            return readFile(service->recentDiagnosticsPath()).endsWith(QStringLiteral("[Moved] ") + line);
        })) << line.toStdString();
    }
}
