// A build step printing five million lines through the terminal-backed build session (pseudo-terminal,
// screen model, marker search, kept output), against script(1) doing the same on a pseudo-terminal of
// its own and throwing the output away. Prints the ratio of the wall times, the peak memory of the
// session's run, and how long after the step's last byte the session saw its end marker.

#include "services/build/BuildSession.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include <benchmark/benchmark.h>
#include <qcoro/qcorotask.h>

#include <algorithm>
#include <cstdio>
#include <malloc.h>

using namespace tessary;

namespace {

const QString kCommand = QStringLiteral("seq 1 5000000");
// The end of seq's output as the terminal passes it on.
const QByteArray kLastLine = "\n5000000\r\n";

double g_peakMegabytes = 0;
double g_markerLatencyMs = 0;

void BM_BuildSessionSeq(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        BuildSession session(QDir::tempPath(), {});
        if (!session.start()) {
            state.SkipWithError("the build shell did not start");
            return;
        }
        // Let the shell reach its prompt, so the step's time is the step's own.
        const BuildStep warmUp(QStringLiteral("warm up"), QString(), QString(), QStringLiteral("true"));
        QCoro::waitFor(session.runStep(warmUp));
        bench::resetPeakResident();

        // The moment the chunk holding seq's last line reached the session; the marker follows it.
        QElapsedTimer clock;
        qint64 lastByteAt = -1;
        QByteArray previousTail; // the line may be cut between two chunks
        QObject::connect(&session.terminal(), &Terminal::bytesReceived, [&](const QByteArray &chunk) {
            if (lastByteAt >= 0)
                return;
            if (chunk.contains(kLastLine)
                || QByteArray(previousTail + chunk.left(kLastLine.size())).contains(kLastLine))
                lastByteAt = clock.nsecsElapsed();
            previousTail = chunk.right(kLastLine.size());
        });
        const BuildStep step(QStringLiteral("seq"), QString(), QString(), kCommand);
        state.ResumeTiming();

        clock.start();
        const BuildSession::StepRunResult result = QCoro::waitFor(session.runStep(step));
        const qint64 resolvedAt = clock.nsecsElapsed();

        state.PauseTiming();
        if (result.exitCode != 0 || !result.output.endsWith(QStringLiteral("5000000\n"))) {
            state.SkipWithError("the step did not finish with all of its output");
            return;
        }
        if (lastByteAt >= 0)
            g_markerLatencyMs = std::max(g_markerLatencyMs, double(resolvedAt - lastByteAt) / 1e6);
        g_peakMegabytes = std::max(g_peakMegabytes, bench::peakResidentMegabytes());
        state.counters["peak_MB"] = bench::peakResidentMegabytes();
        session.end();
        state.ResumeTiming();
    }
}

void BM_ScriptSeq(benchmark::State &state)
{
    for (auto _ : state) {
        QProcess::execute(QStringLiteral("/bin/sh"),
            { QStringLiteral("-c"),
                QStringLiteral("script -qc '") + kCommand + QStringLiteral("' /dev/null > /dev/null") });
    }
}

} // namespace

BENCHMARK(BM_BuildSessionSeq)->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ScriptSeq)->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The same engine services as the program, with nothing posted to the desktop.
    tessary::EngineServices services({ .forTesting = true });
    bench::runAndCompare(argc, argv, "BM_BuildSessionSeq", "BM_ScriptSeq", 1.5);
    const bool ran = g_peakMegabytes > 0;
    bench::reportGoal(
        "peak memory of the session printing 5,000,000 lines", ran ? g_peakMegabytes : bench::notMeasured, 100, "MB");
    bench::reportGoal("end marker seen after the step's last byte (slowest run)",
        ran ? g_markerLatencyMs : bench::notMeasured, 50, "ms");
    return 0;
}
