// 1,000 runs of /bin/true through the one-shot runner against a plain posix_spawn + waitpid loop.
// First, once: the peak memory of this program while a runaway writer (`yes`) runs under the one-shot
// runner until its time-out (TESSARY_RUNAWAY_SECONDS, 30 by default).
#include "BenchSupport.h"

#include "core/AsyncProcess.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <qcoro/qcorotask.h>

#include <cstdio>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

extern char **environ;

using namespace tessary;

namespace {

constexpr int kRuns = 1000;

void RunnerTrue(benchmark::State &state)
{
    const QString program = QStringLiteral("/bin/true");
    const QStringList arguments;
    for (auto _ : state) {
        for (int i = 0; i < kRuns; ++i) {
            const ProcessResult result = QCoro::waitFor(AsyncProcess::execute(program, arguments, {}, 30));
            if (result.exitCode != 0)
                state.SkipWithError("the runner failed");
        }
    }
}

void PosixSpawnTrue(benchmark::State &state)
{
    char program[] = "/bin/true";
    char *argv[] = { program, nullptr };
    for (auto _ : state) {
        for (int i = 0; i < kRuns; ++i) {
            pid_t pid = -1;
            if (posix_spawn(&pid, program, nullptr, nullptr, argv, environ) != 0) {
                state.SkipWithError("posix_spawn failed");
                break;
            }
            int status = 0;
            waitpid(pid, &status, 0);
        }
    }
}

double peakResidentMegabytes()
{
    rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

void reportRunawayWriter()
{
    const int seconds = qEnvironmentVariableIsSet("TESSARY_RUNAWAY_SECONDS")
        ? qEnvironmentVariableIntValue("TESSARY_RUNAWAY_SECONDS")
        : 30;
    const double before = peakResidentMegabytes();
    QElapsedTimer timer;
    timer.start();
    const QStringList none;
    const ProcessResult result
        = QCoro::waitFor(AsyncProcess::execute(QStringLiteral("/usr/bin/yes"), none, {}, seconds));
    std::printf("runaway writer (yes) under a %d s time-out: peak resident %.1f MB (%.1f MB before it), "
                "answered after %.1f s with \"%s\"\n",
        seconds, peakResidentMegabytes(), before, double(timer.elapsed()) / 1000.0, qPrintable(result.standardError));
}

} // namespace

BENCHMARK(RunnerTrue)->Iterations(1)->Repetitions(7)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PosixSpawnTrue)->Iterations(1)->Repetitions(7)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The same engine services as the program, with nothing posted to the desktop.
    tessary::EngineServices services({ .forTesting = true });
    reportRunawayWriter();
    return tessary::bench::runAndCompare(argc, argv, "RunnerTrue", "PosixSpawnTrue", 1.3);
}
