// The Herd part of one pass of the 5-second status loop over 400 projects served by Laravel Herd: the
// system-proxy refresh, the serving check (one probe of 127.0.0.1 port 80) and each project's run-state
// refresh from the listening dev servers. Reports the pass's duration and the longest stretch the GUI
// thread was kept from its event loop, measured by a zero-interval timer that ticks whenever the loop
// is free.

#include "BenchSupport.h"

#include "models/Project.h"
#include "platform/UserDefaults.h"
#include "services/activity/ProjectStatusNotificationService.h"
#include "services/herd/DevServerSource.h"
#include "services/herd/HerdProxies.h"
#include "services/herd/HerdRuntimeProvider.h"
#include "services/herd/HerdServices.h"
#include "services/herd/HerdServingMonitor.h"
#include "services/herd/SystemProxyService.h"
#include "services/runtime/ProjectRunStateStore.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <qcoro/qcorotask.h>

#include <algorithm>
#include <memory>
#include <vector>

using namespace tessary;

namespace {

constexpr int kProjects = 400;
constexpr int kPasses = 50;

// What the dev-server engine would answer: its inspection of the listening sockets (reused for two
// seconds, so a pass gets the stored map), the empty slot and the Astro ports.
class StoredInspection final : public DevServerSource
{
public:
    std::optional<SlotProject> active() const override { return std::nullopt; }
    bool isStarting() const override { return false; }
    QString logFileUrl(const QUuid &) const override { return {}; }
    QCoro::Task<QHash<QString, QSet<int>>> listeningPortsByFolder() override
    {
        // A copy: GCC 12 moves from a member named in co_return.
        QHash<QString, QSet<int>> inspection = listening;
        co_return inspection;
    }
    int astroPort(const QString &) override { return 4321; }

    QHash<QString, QSet<int>> listening;
};

struct Fixture
{
    QTemporaryDir root;
    UserDefaults defaults { root.filePath(QStringLiteral("defaults.json")) };
    ProjectStatusNotificationService notifications { defaults };
    ProjectRunStateStore store { notifications };
    HerdServices hosts;
    StoredInspection devServers;
    HerdRuntimeProvider provider { hosts.herd(), store, &devServers };
    SystemProxyService proxies;
    std::unique_ptr<HerdServingMonitor> monitor;
    std::vector<std::unique_ptr<Project>> owned;
    QList<Project *> projects;

    Fixture()
    {
        HerdServingMonitor::Environment environment;
        // Counted as installed, so that every pass makes its probe.
        environment.isInstalled = [](const ValetHost &host) { return host.isHerd(); };
        monitor = std::make_unique<HerdServingMonitor>(hosts, environment);
        for (int i = 0; i < kProjects; ++i) {
            // Most are Laravel sites; one in eight a static site in a real folder (a tenth of those Astro).
            const bool staticSite = i % 8 == 0;
            const QString folder = staticSite ? root.filePath(QStringLiteral("sites/static-%1").arg(i))
                                              : QStringLiteral("/Users/dev/Herd/site-%1").arg(i);
            if (staticSite) {
                QDir().mkpath(folder);
                if (i % 80 == 0)
                    QFile(folder + QStringLiteral("/astro.config.mjs")).open(QIODevice::WriteOnly);
            }
            auto project = std::make_unique<Project>(
                QStringLiteral("Site %1").arg(i), folder, staticSite ? ProjectType::staticSite : ProjectType::laravel);
            if (i % 3 == 0)
                project->setGitPath(folder + QStringLiteral("/repo"));
            projects.append(project.get());
            owned.push_back(std::move(project));
            // Processes listening in other folders, and a dev server in every tenth project.
            devServers.listening.insert(QStringLiteral("/Users/dev/tools/daemon-%1").arg(i), { 9000 + i % 100 });
            if (i % 10 == 0)
                devServers.listening.insert(folder + QStringLiteral("/frontend"), { 5173, 24678 });
        }
    }

    QCoro::Task<void> pass()
    {
        const QString valet = herdValetConfigPath();
        co_await proxies.refresh(valet);
        co_await monitor->check(projects);
        for (Project *project : std::as_const(projects))
            co_await provider.refreshStatus(*project);
    }
};

Fixture *g_fixture = nullptr;
std::vector<double> g_passMs;
double g_longestBlockMs = 0;

void BM_HerdStatusPass(benchmark::State &state)
{
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        qint64 lastTick = 0;
        qint64 longest = 0;
        QTimer heartbeat;
        heartbeat.setInterval(0);
        QObject::connect(&heartbeat, &QTimer::timeout, [&] {
            const qint64 now = clock.nsecsElapsed();
            longest = std::max(longest, now - lastTick);
            lastTick = now;
        });
        heartbeat.start();
        QCoro::waitFor(g_fixture->pass());
        const qint64 elapsed = clock.nsecsElapsed();
        heartbeat.stop();
        longest = std::max(longest, elapsed - lastTick);
        state.SetIterationTime(double(elapsed) / 1e9);
        g_passMs.push_back(double(elapsed) / 1e6);
        g_longestBlockMs = std::max(g_longestBlockMs, double(longest) / 1e6);
    }
    int running = 0;
    for (const Project *project : std::as_const(g_fixture->projects))
        running += g_fixture->store.state(project->id()) == ProjectRunState::running ? 1 : 0;
    if (running != kProjects / 10)
        state.SkipWithError(("wrong number of running projects: " + std::to_string(running)).c_str());
}

} // namespace

BENCHMARK(BM_HerdStatusPass)->Iterations(kPasses)->UseManualTime()->Unit(benchmark::kMillisecond);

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
    double passMs = bench::notMeasured;
    if (!g_passMs.empty()) {
        std::sort(g_passMs.begin(), g_passMs.end());
        passMs = g_passMs[g_passMs.size() / 2];
    }
    bench::reportGoal("Herd status pass over " + std::to_string(kProjects) + " projects (median)", passMs, 20, "ms");
    bench::reportGoal(
        "longest GUI-thread block during a pass", g_passMs.empty() ? bench::notMeasured : g_longestBlockMs, 16, "ms");
    return 0;
}
