// A build step printing 200 MB through the creation view model's build run (executor stream, escape
// stripping, the bounded transcript, the step's kept output and its line count), against the same
// pipeline into /dev/null. Prints the ratio of the wall times and the peak memory of the build's run.

#include "core/FireAndForget.h"
#include "services/creation/ProjectCreationViewModel.h"
#include "services/creation/run/BuildOutputLog.h"
#include "services/shell/ProcessExecutor.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <qcoro/qcorotask.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

using namespace tessary;

namespace {

const QString kPipeline = QStringLiteral("head -c 200M /dev/zero | tr '\\0' x | fold -w 80");

double g_peakMegabytes = bench::notMeasured;
qsizetype g_transcriptCharacters = 0;
int g_lines = 0;

void BM_BuildRun200MB(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir folder;
        BuildConfiguration configuration;
        configuration.projectName = QStringLiteral("loud");
        configuration.targetDirectory = QUrl::fromLocalFile(folder.path());
        configuration.gitSettings.initializeRepository = false;
        configuration.herdSettings = std::nullopt;
        std::shared_ptr<ProjectCreationViewModel> model = ProjectCreationViewModel::create(configuration);
        model->setSteps({ BuildStep(QStringLiteral("Print 200 MB"), QString(), QString(), kPipeline, folder.path()) });
        const CreationJob job = CreationJob::make();
        model->setBuildTask(job);
        model->startElapsedTimer();
        bench::resetPeakResident();
        state.ResumeTiming();

        QElapsedTimer timer;
        timer.start();
        QCoro::waitFor(model->runBuild(0, job.stopToken()));
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        state.SetIterationTime(seconds);
        g_peakMegabytes = std::isnan(g_peakMegabytes) ? bench::peakResidentMegabytes()
                                                      : std::max(g_peakMegabytes, bench::peakResidentMegabytes());
        g_transcriptCharacters = model->terminalOutput().size();
        g_lines = model->currentStepLiveLines();
        if (model->buildState().which() != BuildState::Case::completed)
            state.SkipWithError("the build did not complete");
        state.counters["peak_MB"] = g_peakMegabytes;
    }
}

// The executor's stream alone, every event taken and dropped: what the build run's own work adds is
// the difference to the run above.
void BM_ExecutorStreamOnly(benchmark::State &state)
{
    for (auto _ : state) {
        ProcessExecutor executor;
        QElapsedTimer timer;
        timer.start();
        auto drain = [](ProcessOutputStream stream) -> QCoro::Task<void> {
            while (co_await stream.next()) { }
        };
        QCoro::waitFor(drain(executor.execute(kPipeline)));
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        state.SetIterationTime(seconds);
    }
}

void BM_PipelineToDevNull(benchmark::State &state)
{
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        QProcess::execute(
            QStringLiteral("/bin/zsh"), { QStringLiteral("-c"), kPipeline + QStringLiteral(" >/dev/null") });
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        state.SetIterationTime(seconds);
    }
}

} // namespace

// Five interleaved repetitions each, compared by their medians: one run alone is at the mercy of
// whatever else the machine does.
BENCHMARK(BM_PipelineToDevNull)->Iterations(1)->Repetitions(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExecutorStreamOnly)->Iterations(1)->Repetitions(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildRun200MB)->Iterations(1)->Repetitions(5)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The same engine services as the program, with nothing posted to the desktop.
    tessary::EngineServices services({ .forTesting = true });
    std::vector<char *> arguments(argv, argv + argc);
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    arguments.insert(arguments.begin() + 1, interleave.data());
    int count = int(arguments.size());
    arguments.push_back(nullptr);
    benchmark::Initialize(&count, arguments.data());
    bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const double build = reporter.median("BM_BuildRun200MB");
    const double stream = reporter.median("BM_ExecutorStreamOnly");
    const double baseline = reporter.median("BM_PipelineToDevNull");
    std::printf("\nmedians: build run %.0f ms, executor stream alone %.0f ms, pipeline into /dev/null %.0f ms\n", build,
        stream, baseline);
    // What the build run's own work (stripping, transcript, step output, counting) adds to the stream.
    std::printf("build run / executor stream alone: %.2f\n", bench::ratioOf(build, stream));
    std::printf(
        "transcript kept %lld characters, %d lines counted\n", static_cast<long long>(g_transcriptCharacters), g_lines);
    bench::reportGoal("200 MB step through the build run / the same pipeline into /dev/null (medians)",
        bench::ratioOf(build, baseline), 1.5);
    bench::reportGoal("peak memory of the 200 MB build run", g_peakMegabytes, 100, "MB");
    return 0;
}
