// A copy of a 1 GB store through DatabaseBackupService::createBackup against the sqlite3 shell's
// ".backup", and the longest stall of the GUI thread's event loop while our copy runs.
//
// The store is generated at run time in the data folder of the bench's private tree and removed at
// the end; nothing large is kept.

#include "BenchSupport.h"

#include "models/ModelContext.h"
#include "platform/AppPaths.h"
#include "platform/InstanceLock.h"
#include "platform/UserDefaults.h"
#include "services/store/DatabaseBackupService.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>
#include <qcoro/qcorotask.h>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace tessary;

namespace {

// 1 << 30 is 1,073,741,824 bytes. It only sets the number of rows, so main() reads the real size
// back from the file.
constexpr qint64 kStoreBytes = qint64(1) << 30;
const QString kConnection = QStringLiteral("bench-store");

QString storePath()
{
    return AppPaths::dataPath(ModelContext::storeFileName());
}

// Looks the connection up by name and prints the failing statement with the driver's error. The
// caller decides whether a failure matters: createStore() ignores it for its last two statements.
bool exec(const QString &sql)
{
    QSqlQuery query(QSqlDatabase::database(kConnection));
    if (!query.exec(sql)) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(sql), qPrintable(query.lastError().text()));
        return false;
    }
    return true;
}

// About a million rows of 1 KB, in WAL mode, held open for the whole run as the application holds it.
bool createStore()
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kConnection);
    db.setDatabaseName(storePath());
    if (!db.open())
        return false;
    // Without synchronous writes the filling is quicker, and a store made only for this run can be
    // generated again.
    if (!exec(QStringLiteral("PRAGMA journal_mode=WAL")) || !exec(QStringLiteral("PRAGMA synchronous=OFF"))
        || !exec(QStringLiteral("CREATE TABLE projects (id INTEGER PRIMARY KEY, name TEXT, data TEXT)")))
        return false;
    // 1,073,741,824 / 1040 gives 1,032,444 rows: 1,000 characters of data each, and about 40 bytes
    // for the rest.
    const qint64 rows = kStoreBytes / 1040;
    // One statement counts x up to the row count and inserts as it goes, so the filling is a
    // single transaction. hex() turns 500 random bytes into 1,000 characters.
    if (!exec(QStringLiteral("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < %1) "
                             "INSERT INTO projects SELECT x, 'project ' || x, hex(randomblob(500)) FROM n")
                  .arg(rows)))
        return false;
    // Moves the log's pages into the main file and cuts the log to nothing, so that it then holds
    // only the update of the 1,032 rows below.
    exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    // A little in the write-ahead log too, as in a running store.
    exec(QStringLiteral("UPDATE projects SET name = name || '!' WHERE id % 1000 = 0"));
    return true;
}

void dropStore()
{
    // The handle is a temporary that is gone before removeDatabase(), which wants no live handle
    // on the connection.
    QSqlDatabase::database(kConnection).close();
    QSqlDatabase::removeDatabase(kConnection);
    for (const char *suffix : { "", "-wal", "-shm" })
        QFile::remove(storePath() + QLatin1String(suffix));
}

// Sorts its own copy. Five values give the one at index 2, an even number the upper of the middle
// two, none gives 0.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// Seconds per finished copy, added by the benchmarks and read by main() once they have run.
std::vector<double> g_shell;
std::vector<double> g_ours;
double g_longestStallMs = 0;

void BM_SqliteShellBackup(benchmark::State &state)
{
    const QString target = AppPaths::dataPath(QStringLiteral("shell-copy.store"));
    for (auto _ : state) {
        // Done before the timer starts, so each round writes a new file and the removal is not
        // counted.
        QFile::remove(target);
        QElapsedTimer timer;
        timer.start();
        QProcess shell;
        shell.start(QStringLiteral("sqlite3"), { storePath(), QStringLiteral(".backup '%1'").arg(target) });
        // Waits without a time limit. A shell that could not be started also ends up here, since
        // the wait then returns false.
        if (!shell.waitForFinished(-1) || shell.exitCode() != 0) {
            state.SkipWithError("sqlite3 .backup failed");
            break;
        }
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        state.SetIterationTime(seconds);
        g_shell.push_back(seconds);
    }
    QFile::remove(target);
}

void BM_CreateBackup(benchmark::State &state)
{
    // Declared first and so destroyed last: the folder outlives the defaults and the lock whose
    // paths lie in it.
    QTemporaryDir settings;
    UserDefaults defaults(settings.path() + QStringLiteral("/defaults.json"));
    InstanceLock lock(settings.path() + QStringLiteral("/instance.lock"));
    QDateTime clock = QDateTime::currentDateTime();
    DatabaseBackupService::Options options;
    options.defaults = &defaults;
    options.instanceLock = &lock;
    // Captures the clock by reference, so the step made in each round reaches the service.
    options.now = [&clock] { return clock; };
    DatabaseBackupService service(options);
    service.resolveStoreUrl();

    for (auto _ : state) {
        clock = clock.addSecs(1);
        // The GUI thread's event loop keeps ticking while the copy runs; the longest gap is its stall.
        QElapsedTimer sinceTick;
        double longest = 0;
        QTimer ticker;
        ticker.setInterval(5);
        // A free loop shows gaps of about 5 ms, the timer's interval; a block of 60 ms shows as a
        // gap of at least 60.
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            longest = std::max(longest, double(sinceTick.nsecsElapsed()) / 1e6);
            sinceTick.restart();
        });
        QElapsedTimer timer;
        timer.start();
        sinceTick.start();
        ticker.start();
        // Waits in a nested event loop, which is what lets the ticker fire during the copy.
        const auto copy = QCoro::waitFor(service.createBackup());
        ticker.stop();
        // The stretch from the last tick to the end of the copy has no tick of its own to record
        // it.
        longest = std::max(longest, double(sinceTick.nsecsElapsed()) / 1e6);
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        if (!copy) {
            state.SkipWithError(qPrintable(copy.error().detail));
            break;
        }
        state.SetIterationTime(seconds);
        g_ours.push_back(seconds);
        g_longestStallMs = std::max(g_longestStallMs, longest);
        // Removed after the time is taken, so that copies of 1 GB do not pile up over the rounds.
        QFile::remove(*copy);
    }
    state.counters["longest_gui_stall_ms"] = g_longestStallMs;
}

} // namespace

BENCHMARK(BM_SqliteShellBackup)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CreateBackup)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The same engine services as the program, with nothing posted to the desktop.
    tessary::EngineServices services({ .forTesting = true });
    // Asked before the store is generated, so a missing shell ends the run at once.
    if (QProcess::execute(QStringLiteral("sqlite3"), { QStringLiteral("-version") }) != 0) {
        std::fprintf(stderr, "sqlite3 is needed as the baseline\n");
        return 1;
    }
    std::printf("Generating a store of %lld rows in %s ...\n", kStoreBytes / 1040, qPrintable(AppPaths::dataFolder()));
    std::fflush(stdout);
    if (!createStore()) {
        dropStore();
        return 1;
    }
    // Taken before the benchmarks, as the store is gone when the results are printed. The shift by
    // 20 gives units of 1,048,576 bytes.
    const long long storeMegabytes = QFileInfo(storePath()).size() >> 20;
    std::printf("Store generated: %lld MB (+ %lld KB write-ahead log)\n", storeMegabytes,
        QFileInfo(storePath() + QStringLiteral("-wal")).size() >> 10);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    dropStore();
    QDir(AppPaths::dataPath(QStringLiteral("DatabaseBackups"))).removeRecursively();

    // No times are there when a benchmark was filtered out or failed in its first round.
    const double oursMs = g_ours.empty() ? bench::notMeasured : median(g_ours) * 1000;
    const double shellMs = g_shell.empty() ? bench::notMeasured : median(g_shell) * 1000;
    std::printf("store copy of %lld MB: createBackup %.0f ms, sqlite3 .backup %.0f ms (medians)\n", storeMegabytes,
        oursMs, shellMs);
    // The goal allows a tenth on top: 1,100 ms against the shell's 1,000 ms is a ratio of 1.1.
    bench::reportGoal("store copy, createBackup / sqlite3 .backup (medians)", bench::ratioOf(oursMs, shellMs), 1.1);
    // Without a finished copy the stall is still 0, which would read as a perfect result.
    bench::reportGoal(
        "longest GUI-thread stall during a copy", g_ours.empty() ? bench::notMeasured : g_longestStallMs, 50, "ms");
    return 0;
}
