// 1,000 runs of /bin/true through the one-shot runner against a plain posix_spawn + waitpid loop.
#include "BenchSupport.h"

#include "core/AsyncProcess.h"

#include <QCoreApplication>

#include <qcoro/qcorotask.h>

#include <spawn.h>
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
    char *argv[] = {program, nullptr};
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

} // namespace

BENCHMARK(RunnerTrue)->Iterations(1)->Repetitions(7)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PosixSpawnTrue)->Iterations(1)->Repetitions(7)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The same engine services as the program, with nothing posted to the desktop.
    tessary::EngineServices services({.forTesting = true});
    return tessary::bench::runAndCompare(argc, argv, "RunnerTrue", "PosixSpawnTrue", 1.3);
}
