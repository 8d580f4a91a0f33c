// 1,000 activity events recorded in one burst: how many times "activity-events.json" is written and
// the longest the GUI thread is held by one record, against encoding and writing the final record
// once.
#include "../tests/services/activity/ActivityRig.h"
#include "services/activity/ActivityEventStore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <ctime>

using namespace tessary;

namespace {

constexpr int burst = 1000;

// The test rig, writing to its private folder as the application writes to the data folder.
struct Rig : test::ActivityRig
{
    std::unique_ptr<ActivityService> service = makeService(true);

    // Wall time of the record, and the GUI thread's own CPU time (which leaves out preemption by
    // other processes on a busy machine).
    void recordOne(int i, qint64 &longestNs, qint64 &longestCpuNs, std::vector<qint64> *samples = nullptr)
    {
        const qint64 cpuBefore = threadCpuNs();
        QElapsedTimer timer;
        timer.start();
        service->record(ActivityEventKind::projectStarted, QUuid::createUuid(), QStringLiteral("Project %1").arg(i),
            QStringLiteral("Started on port %1").arg(8000 + i));
        longestNs = std::max(longestNs, timer.nsecsElapsed());
        if (samples)
            samples->push_back(timer.nsecsElapsed());
        longestCpuNs = std::max(longestCpuNs, threadCpuNs() - cpuBefore);
    }

    static qint64 threadCpuNs()
    {
        timespec now {};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
    }

    // Lets the coalescing delay pass as the running program would, then waits for the writes.
    void settle()
    {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 200)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        service->persistenceQueue().waitForDone();
    }
};

struct Figures
{
    double writes = 0;
    double longestStallMs = 0;
    double longestCpuMs = 0;
    double p99Ms = 0;
    double finalWriteMs = 0;
};
Figures syncBurst, loopBurst;

void measureBurst(benchmark::State &state, Figures &figures, bool throughEventLoop)
{
    double writes = 0, longestMs = 0, longestCpuMs = 0;
    std::vector<qint64> samples;
    for (auto _ : state) {
        Rig rig;
        qint64 longestNs = 0, longestCpuNs = 0;
        for (int i = 0; i < burst; ++i) {
            rig.recordOne(i, longestNs, longestCpuNs, &samples);
            if (throughEventLoop)
                QCoreApplication::processEvents();
        }
        rig.settle();
        writes = std::max(writes, double(rig.service->eventStore().writesCompleted()));
        longestMs = std::max(longestMs, double(longestNs) / 1e6);
        longestCpuMs = std::max(longestCpuMs, double(longestCpuNs) / 1e6);
    }
    state.counters["file_writes"] = writes;
    state.counters["longest_stall_ms"] = longestMs;
    state.counters["longest_cpu_ms"] = longestCpuMs;
    figures.writes = writes;
    figures.longestStallMs = longestMs;
    figures.longestCpuMs = longestCpuMs;
    std::sort(samples.begin(), samples.end());
    figures.p99Ms = samples.empty() ? 0 : double(samples[samples.size() * 99 / 100]) / 1e6;
}

// The burst in one go on the GUI thread.
void BM_RecordBurst(benchmark::State &state)
{
    measureBurst(state, syncBurst, false);
}

// The same burst with the event loop running between records, as when outcomes arrive one by one.
void BM_RecordBurstThroughTheEventLoop(benchmark::State &state)
{
    measureBurst(state, loopBurst, true);
}

// Baseline: the final record encoded and written once.
void BM_WriteFinalJsonOnce(benchmark::State &state)
{
    Rig rig;
    qint64 ignored = 0, ignoredCpu = 0;
    for (int i = 0; i < burst; ++i)
        rig.recordOne(i, ignored, ignoredCpu);
    const ActivityEventStore::Snapshot snapshot { rig.service->events(), {}, {} };
    const QString path = rig.folder.filePath(QStringLiteral("baseline.json"));
    double totalMs = 0;
    int runs = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        QSaveFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(ActivityEventStore::encode(snapshot));
        file.commit();
        totalMs += double(timer.nsecsElapsed()) / 1e6;
        ++runs;
    }
    syncBurst.finalWriteMs = totalMs / std::max(1, runs);
    state.counters["write_ms"] = syncBurst.finalWriteMs;
}

} // namespace

BENCHMARK(BM_RecordBurst)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecordBurstThroughTheEventLoop)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteFinalJsonOnce)->Iterations(50)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The same engine services as the program, with nothing posted to the desktop.
    tessary::EngineServices services({ .forTesting = true });
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("one synchronous write of the final record (the baseline): 1 write, %.3f ms\n", syncBurst.finalWriteMs);
    for (const auto &[name, figures] :
        { std::pair { "burst in one go", syncBurst }, std::pair { "burst through the event loop", loopBurst } }) {
        std::printf("%s, %d records: longest GUI stall per record %.3f ms wall, 99th percentile %.3f ms wall, "
                    "ratio to the baseline write %.3f\n",
            name, burst, figures.longestStallMs, figures.p99Ms,
            bench::ratioOf(figures.longestStallMs, syncBurst.finalWriteMs));
        const std::string what = std::string(name) + ", " + std::to_string(burst) + " records";
        const bool ran = figures.longestStallMs > 0;
        bench::reportGoal(what + ": file writes", ran ? figures.writes : bench::notMeasured, 5);
        // Judged on the GUI thread's CPU time, which leaves out preemption by other processes.
        bench::reportGoal(
            what + ": longest GUI stall per record (CPU)", ran ? figures.longestCpuMs : bench::notMeasured, 1, "ms");
    }
    return 0;
}
