// A store of 5,000 projects with three environments each: opening it and fetching every non-draft
// project sorted by sortOrder, against the sqlite3 tool printing the same rows to /dev/null; and one
// changed field saved.
#include "models/ModelContext.h"
#include "models/Project.h"
#include "models/ProjectEnvironment.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Writes one store of 5,000 projects and 15,000 environments, then measures it from two sides:
// through ModelContext in this process, and through the sqlite3 tool started as a child on the
// same file. Each benchmark leaves its median in a global, and main turns those into the report
// once the run is over. The store is built before the run and shared by the benchmarks, so what
// one of them saves is seen by those after it.
extern char **environ;

using namespace tessary;

namespace {

constexpr int projectCount = 5000;

// The constructor does the whole set-up and ends the program through qFatal on failure, so a Store
// that exists has been saved. Its context is local and gone by the time the benchmarks open their
// own; the temporary folder lives as long as the Store.
struct Store
{
    QTemporaryDir folder;
    double populateMs = 0;

    Store()
    {
        QElapsedTimer timer;
        timer.start();
        auto context = ModelContext::open(folder.path());
        if (!context)
            qFatal("The store could not be opened: %s", qPrintable(context.error().message()));
        for (int i = 0; i < projectCount; ++i) {
            // The last argument is true for i = 0, 50, 100 and so on, 100 of the 5,000 projects.
            auto *project
                = new Project(QStringLiteral("Project %1").arg(i), QStringLiteral("/home/dev/Sites/project-%1").arg(i),
                    i % 3 == 0 ? ProjectType::wordpress : ProjectType::laravel, nullptr, nullptr, i % 50 == 0);
            // Gives each value from 0 to 4,999 once, in an order unlike that of creation, so
            // sorting has real work to do: i = 1 gives 2919, i = 2 gives 838.
            project->setSortOrder((i * 7919) % projectCount);
            project->setGitRepository(QStringLiteral("git@github.com:dev/project-%1.git").arg(i));
            project->setPhpVersion(QStringLiteral("8.3"));
            project->setNotes(QStringLiteral("Notes of project %1").arg(i));
            const char *names[] = { "local", "staging", "production" };
            for (int e = 0; e < 3; ++e) {
                auto *environment
                    = new ProjectEnvironment(QString::fromLatin1(names[e]), QString::fromLatin1(names[e]), e);
                // The project is never passed to insert() itself; this link from its three
                // environments is what ties it to the context.
                environment->setProject(project);
                environment->setSshHost(QStringLiteral("host-%1.example.com").arg(i));
                environment->setSshUser(QStringLiteral("deploy"));
                environment->setExcludeFiles({ QStringLiteral("vendor/"), QStringLiteral("node_modules/") });
                (*context)->insert(environment);
            }
        }
        if (auto saved = (*context)->save(); !saved)
            qFatal("The store could not be saved: %s", qPrintable(saved.error().message()));
        populateMs = double(timer.nsecsElapsed()) / 1e6;
    }

    QString file() const { return folder.filePath(ModelContext::storeFileName()); }
};

Store *store = nullptr;
// Zero stands for a benchmark that did not run, for instance because a filter on the command line
// left it out.
double fetchMs = 0, fetchWithEnvironmentsMs = 0, toolMs = 0, toolWithEnvironmentsMs = 0, saveMedianMs = 0;
qsizetype fetched = 0;

// Takes a copy, as sorting reorders the samples. For 15 samples it returns the eighth; for an even
// number it would be the upper of the two middle ones. No samples give 0, which main reads as not
// measured.
double median(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    return samples.empty() ? 0 : samples[samples.size() / 2];
}

// Median time to open the store and fetch the non-draft projects (and, when asked, every environment).
double openAndFetch(benchmark::State &state, bool withEnvironments)
{
    std::vector<double> samples;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        // A new context in each round makes the opening part of every sample and lets no round
        // reuse objects loaded by the one before.
        auto context = ModelContext::open(store->folder.path());
        auto projects
            = (*context)->fetch<Project>({ Project::nonDraftPredicate(), { { QStringLiteral("sortOrder") } }, {} });
        if (withEnvironments) {
            // Fetched without predicate or order, to match the tool's plain select on
            // project_environments, which also returns the environments of drafts.
            auto environments = (*context)->fetch<ProjectEnvironment>();
            benchmark::DoNotOptimize(environments);
        }
        // The sample ends here, before the context is closed. Closing is kept out of the library's
        // own timing as well, by the pause below.
        samples.push_back(double(timer.nsecsElapsed()) / 1e6);
        fetched = projects->size();
        benchmark::DoNotOptimize(projects);
        state.PauseTiming();
        context->reset();
        state.ResumeTiming();
    }
    const double ms = median(samples);
    state.counters["median_ms"] = ms;
    return ms;
}

void BM_OpenAndFetchNonDraftProjects(benchmark::State &state)
{
    fetchMs = openAndFetch(state, false);
}

void BM_OpenAndFetchProjectsAndEnvironments(benchmark::State &state)
{
    fetchWithEnvironmentsMs = openAndFetch(state, true);
}

// The sqlite3 tool with its output thrown away.
double runTool(const QString &sql)
{
    // Named variables, because argv points into their buffers and these must stay valid until the
    // child is started.
    const QByteArray file = store->file().toUtf8();
    const QByteArray query = sql.toUtf8();
    char *argv[] = { const_cast<char *>("sqlite3"), const_cast<char *>(file.constData()),
        const_cast<char *>(query.constData()), nullptr };
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Applies to the child only; this program's own output stays where it was.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    QElapsedTimer timer;
    timer.start();
    pid_t pid = 0;
    if (posix_spawnp(&pid, "sqlite3", &actions, nullptr, argv, environ) != 0)
        qFatal("sqlite3 could not be started");
    int status = 0;
    // Waiting is part of the time, so the figure covers starting the tool, running the query,
    // printing the rows and exiting.
    waitpid(pid, &status, 0);
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    posix_spawn_file_actions_destroy(&actions);
    // Also catches a child ended by a signal, which has no exit code. Without this check a query
    // that failed early would count as a very fast one.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        qFatal("sqlite3 failed");
    return ms;
}

void BM_Sqlite3ToolSelectProjects(benchmark::State &state)
{
    std::vector<double> samples;
    for (auto _ : state)
        samples.push_back(runTool(QStringLiteral("select * from projects where isDraft = 0 order by sortOrder")));
    toolMs = median(samples);
    state.counters["median_ms"] = toolMs;
}

void BM_Sqlite3ToolSelectProjectsAndEnvironments(benchmark::State &state)
{
    std::vector<double> samples;
    for (auto _ : state)
        samples.push_back(runTool(QStringLiteral(
            "select * from projects where isDraft = 0 order by sortOrder; select * from project_environments")));
    toolWithEnvironmentsMs = median(samples);
    state.counters["median_ms"] = toolWithEnvironmentsMs;
}

// Opening and fetching happen once, outside the samples; each sample is one setName() and the
// save() after it. The 301 rounds rename projects at 301 different positions, and each new name
// differs from the stored "Project N", so every save has a change to write.
void BM_SaveOneChangedField(benchmark::State &state)
{
    auto context = ModelContext::open(store->folder.path());
    auto projects = (*context)->fetch<Project>();
    std::vector<double> samples;
    int i = 0;
    for (auto _ : state) {
        // The remainder keeps the index in range should there be more rounds than projects.
        Project *project = projects->at(i % projects->size());
        QElapsedTimer timer;
        timer.start();
        project->setName(QStringLiteral("Renamed %1").arg(i++));
        auto saved = (*context)->save();
        samples.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (!saved)
            qFatal("save failed");
    }
    saveMedianMs = median(samples);
    state.counters["median_ms"] = saveMedianMs;
}

} // namespace

// Benchmarks run in the order they are registered, so the renaming one comes last and the others
// read the store as first written. The odd iteration counts give each median a true middle sample.
BENCHMARK(BM_OpenAndFetchNonDraftProjects)->Iterations(15)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sqlite3ToolSelectProjects)->Iterations(15)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenAndFetchProjectsAndEnvironments)->Iterations(9)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sqlite3ToolSelectProjectsAndEnvironments)->Iterations(9)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveOneChangedField)->Iterations(301)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The same engine services as the program, with nothing posted to the desktop.
    tessary::EngineServices services({ .forTesting = true });
    Store built;
    // Must be set before the run, since the benchmarks find the store's folder and file through
    // this pointer.
    store = &built;
    std::printf("store of %d projects x 3 environments written in one save: %.0f ms\n", projectCount, built.populateMs);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Turns the 0 of a benchmark that did not run into the marker for a missing figure, so it is
    // not reported as 0 ms.
    const auto measured = [](double ms) { return ms > 0 ? ms : bench::notMeasured; };
    const std::string projects = std::to_string(fetched) + " non-draft projects";
    std::printf("open + fetch %s sorted by sortOrder: median %.1f ms; sqlite3 tool, same rows: %.1f ms\n",
        projects.c_str(), measured(fetchMs), measured(toolMs));
    bench::reportGoal("open + fetch " + projects + " (median)", measured(fetchMs), 200, "ms");
    // The ratio gets the raw medians, not the converted ones, so ratioOf() sees a 0 when either
    // side did not run.
    bench::reportGoal("open + fetch " + projects + ", ours / sqlite3 tool", bench::ratioOf(fetchMs, toolMs), 3);
    std::printf("open + fetch projects and all %d environments: median %.1f ms; sqlite3 tool, same tables: %.1f ms; "
                "ratio %.2f\n",
        projectCount * 3, measured(fetchWithEnvironmentsMs), measured(toolWithEnvironmentsMs),
        bench::ratioOf(fetchWithEnvironmentsMs, toolWithEnvironmentsMs));
    bench::reportGoal("one changed field saved (median)", measured(saveMedianMs), 5, "ms");
    return 0;
}
