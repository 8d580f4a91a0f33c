// The projects list's rows recomputed as on a facet toggle with 2,000 stored projects: the visible
// rows, their sections and every facet count, built from scratch as each draw does. Reports the
// median of 50 toggles against the goal of 16 ms (one frame).

#include "BenchSupport.h"

#include "models/Project.h"
#include "models/Stack.h"
#include "services/EngineServices.h"
#include "views/projects/WorkspaceProjectRows.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <memory>
#include <vector>

using namespace tessary;

// Builds 2,000 projects in memory, then repeats one round 50 times: change the status facet, build
// a fresh WorkspaceProjectRows from the shared input and ask it for its buckets and facet counts.
// Names, runtimes, stacks and running state follow from the index, so the mix is the same on each
// run. The input holds plain pointers to projects that a vector in main owns.
int main(int argc, char **argv)
{
    // Has to come before QApplication, which picks its platform plugin while it is built. A
    // non-empty value from outside is kept.
    qputenv(
        "QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    EngineServices services({ .forTesting = true });

    constexpr int projectCount = 2000;
    const QStringList stackNames { "Laravel", "TALL", "Statamic", "WordPress", "WooCommerce", "Static", "Jamstack",
        "React", "NativePHP", "Electron", "Tauri" };
    const char *runtimes[] = { "herd", "ferncastle", "apple-container", nullptr };
    // Declared before the projects, so destroyed after them: projects are given raw pointers to
    // these stacks.
    std::vector<std::unique_ptr<Stack>> stacks;
    for (const QString &name : stackNames) {
        Stack::Definition definition;
        definition.name = name;
        stacks.push_back(std::make_unique<Stack>(definition));
    }
    std::vector<std::unique_ptr<Project>> owned;
    QList<Project *> stored;
    QSet<QUuid> running;
    for (int i = 0; i < projectCount; ++i) {
        // 7919 and 2,000 share no factor, so each number from 0 to 1,999 comes up once, out of
        // order: i = 1 gives 1919, i = 2 gives 1838.
        owned.push_back(std::make_unique<Project>(
            QStringLiteral("%1 site %2").arg(i % 3 ? "client" : "Studio").arg((i * 7919) % projectCount), QString(),
            ProjectType::laravel));
        Project *project = owned.back().get();
        // The null entry leaves every fourth project, 500 in all, without a runtime id.
        if (const char *runtime = runtimes[i % 4])
            project->setRuntimeId(QString::fromLatin1(runtime));
        // Multiples of five, 400 projects, get no stack.
        if (i % 5)
            project->setStack(stacks[size_t(i % stacks.size())].get());
        project->setUpdatedAt(QDateTime::currentDateTimeUtc().addSecs(-i * 97));
        if (i % 3 == 0)
            running.insert(project->id());
        stored.append(project);
    }

    WorkspaceProjectRowsInput input;
    input.storedProjects = stored;
    input.providers
        = { { "herd", "Laravel Herd" }, { "ferncastle", "Ferncastle" }, { "apple-container", "Podman Containers" } };
    input.isRunning = [&](const Project &project) { return running.contains(project.id()); };
    input.grouping = ProjectGrouping::stack;

    std::vector<double> times;
    qsizetype checksum = 0;
    for (int round = 0; round < 50; ++round) {
        // Toggle the running facet on and off, as a user clicking it.
        if (round % 2)
            input.selectedStatusFacets = { StatusFacet::running };
        else
            input.selectedStatusFacets.clear();
        QElapsedTimer timer;
        timer.start();
        const WorkspaceProjectRows rows(input);
        const auto buckets = rows.groupBuckets();
        // Adding up the results and printing the sum keeps each of them in use.
        checksum += buckets.size() + rows.runtimeFacets().size() + rows.stackFacets().size()
            + rows.statusFacetCount(StatusFacet::running) + rows.statusFacetCount(StatusFacet::stopped);
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    std::printf("%d projects, checksum %lld\n", projectCount, static_cast<long long>(checksum));
    // With 50 samples, index 25 is the upper of the two middle values.
    bench::reportGoal("projects list, 2,000 projects: rows and facet counts on a facet toggle (median)",
        times[times.size() / 2], 16, "ms");
    return 0;
}
