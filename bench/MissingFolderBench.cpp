// One pass of the missing-folder check over 10,000 projects (half of them with a folder, half
// without), through ProjectFolderStatusService::refresh, against a plain loop of stat(2) over the
// same paths on one thread.

#include "BenchSupport.h"

#include "models/Project.h"
#include "platform/UserDefaults.h"
#include "services/projects/ProjectFolderStatusService.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <qcoro/qcorotask.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <sys/stat.h>
#include <vector>

using namespace tessary;

namespace {

// Both benchmarks walk the same fixture, time each pass themselves and store the seconds in a
// global vector as well as giving them to the benchmark library. The main function sets the
// fixture pointer before running them, then takes the medians from those vectors for its own
// summary.
constexpr int kProjects = 10000;

// Entry i of list and paths belongs to the same project. The unique_ptrs own the projects, and
// since each lives on the heap, the raw pointers in list stay valid while the vector grows.
struct Fixture
{
    QTemporaryDir root;
    std::vector<std::unique_ptr<Project>> projects;
    QList<Project *> list;
    QStringList paths;

    Fixture()
    {
        for (int i = 0; i < kProjects; ++i) {
            const QString path = root.path() + QStringLiteral("/sites/project-%1").arg(i);
            // Even numbers get a folder, so 5,000 exist and 5,000 are missing, the number
            // BM_RefreshPass checks for.
            if (i % 2 == 0)
                QDir().mkpath(path);
            auto project = std::make_unique<Project>(QStringLiteral("Project %1").arg(i), path, ProjectType::laravel);
            list.append(project.get());
            paths.append(path);
            projects.push_back(std::move(project));
        }
    }
};

Fixture *g_fixture = nullptr;
std::vector<double> g_pass;
std::vector<double> g_stat;

// Takes a copy, so sorting leaves the recorded order alone. With 30 values it returns index 15,
// the upper of the two middle ones, not their average.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

void BM_StatLoop(benchmark::State &state)
{
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        int missing = 0;
        for (const QString &path : std::as_const(g_fixture->paths)) {
            struct stat info;
            // Any stat failure counts as missing, whatever the error.
            if (::stat(QFile::encodeName(path).constData(), &info) != 0)
                ++missing;
        }
        benchmark::DoNotOptimize(missing);
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        state.SetIterationTime(seconds);
        g_stat.push_back(seconds);
    }
}

void BM_RefreshPass(benchmark::State &state)
{
    // Settings go to a temporary file instead of the user's own. The service holds a pointer to
    // defaults, so defaults is declared first and outlives it.
    QTemporaryDir settings;
    UserDefaults defaults(settings.path() + QStringLiteral("/defaults.json"));
    ProjectFolderStatusService service(&defaults);
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        QCoro::waitFor(service.refresh(g_fixture->list));
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        state.SetIterationTime(seconds);
        g_pass.push_back(seconds);
    }
    // Checked once after the loop, so it covers the state left by the last pass.
    if (service.missingProjectIds().size() != kProjects / 2)
        state.SkipWithError("wrong number of missing projects");
}

} // namespace

// UseManualTime makes the library report the values given to SetIterationTime.
BENCHMARK(BM_StatLoop)->Iterations(30)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefreshPass)->Iterations(30)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The same engine services as the program, with nothing posted to the desktop.
    tessary::EngineServices services({ .forTesting = true });
    Fixture fixture;
    g_fixture = &fixture;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // A vector stays empty when a command-line filter leaves its benchmark out, hence the separate
    // marker value. Otherwise seconds become milliseconds.
    const double passMs = g_pass.empty() ? bench::notMeasured : median(g_pass) * 1000;
    const double statMs = g_stat.empty() ? bench::notMeasured : median(g_stat) * 1000;
    std::printf("plain stat loop over the same %d paths: %.1f ms; ratio %.2f\n", kProjects, statMs,
        bench::ratioOf(passMs, statMs));
    bench::reportGoal(
        "missing-folder pass over " + std::to_string(kProjects) + " projects (median)", passMs, 100, "ms");
    // The exit status is 0 whether or not the goal was met.
    return 0;
}
