// One status pass over 100 container projects, with 150 containers in the engine (each project's
// application container, serving on its loopback port, and 50 database sidecars), against one
// `podman ps -a --format json`, the listing the pass cannot do without.
#include "BenchSupport.h"

#include "PodmanFixture.h"

#include "core/AsyncProcess.h"
#include "models/ModelContext.h"
#include "models/Project.h"
#include "platform/secrets/InMemorySecretStore.h"
#include "services/containers/AppleContainerProvider.h"
#include "services/environments/SecretAccess.h"
#include "services/runtime/ProjectRunStateStore.h"
#include "services/secrets/KeychainService.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSet>
#include <QTcpServer>

#include <cstdio>

using namespace tessary;
using test::PodmanFixture;

namespace {

// Real containers are started for a set of in-memory projects, and a status refresh of all of them
// is timed against one plain podman listing. The projects come first, because the container names,
// labels and published ports are derived from them. The containers are started directly through a
// shell, not by the provider, which only has to recognise them afterwards. One shared label marks
// everything started here, and both the check that all are up and the final clean-up select by it.
constexpr int kProjects = 100;
constexpr int kSidecars = 50;
// Containers left from an interrupted run carry this label too. If still running they push the
// count in startContainers past 150, so that run fails, but its clean-up removes them.
const QString benchLabel = QStringLiteral("com.tessary.bench=status");

struct Rig
{
    std::unique_ptr<ModelContext> context;
    QList<Project *> projects;
    KeychainService keychain { std::make_shared<InMemorySecretStore>(), QStringLiteral("tessary-bench") };
    SecretAccess secrets { keychain, SecretAccess::KeySource::ephemeral };
};
Rig *rig = nullptr;

// A free loopback port that no other project of the rig has been given.
int freePort()
{
    // Port 0 lets the system choose a free port. The server closes when it leaves scope, which
    // frees the port for podman but also lets the system offer it again, so the set remembers what
    // was handed out and a repeat leads to another try. Returns 0 when listening fails.
    static QSet<int> given;
    for (;;) {
        QTcpServer server;
        if (!server.listen(QHostAddress::LocalHost, 0))
            return 0;
        if (!given.contains(server.serverPort())) {
            given.insert(server.serverPort());
            return server.serverPort();
        }
    }
}

// Starts the containers ten at a time; false when any failed.
bool startContainers()
{
    // Each podman command runs in the background of a generated script. Projects below kSidecars
    // add two lines and the rest add one, so a batch covers five projects at first and ten later:
    // ten batches for the first 50 projects, then five more.
    QStringList lines;
    const QString podman = PodmanFixture::instance().podman();
    for (int i = 0; i < rig->projects.size(); ++i) {
        const Project &project = *rig->projects.at(i);
        const QString label
            = QStringLiteral("com.tessary.project=") + project.id().toString(QUuid::WithoutBraces).toUpper();
        // The first arg call fills %1 to %4 together, and the two after it fill the lowest markers
        // left, %5 with the port and %6 with the image. The optional host port is dereferenced, so
        // it must already be set. httpd stays in the foreground with -f, which keeps the container
        // alive.
        lines << QStringLiteral(
            "'%1' run -d --init --label %2 --label %3 --name %4 -p 127.0.0.1:%5:80 %6 httpd -f -p 80 "
            "-h /tmp >/dev/null &")
                     .arg(podman, benchLabel, label,
                         AppleContainerProvider::containerName(project.id(), AppleContainerProvider::applicationPrefix))
                     .arg(*project.hostPort())
                     .arg(PodmanFixture::busyboxImage);
        if (i < kSidecars)
            lines << QStringLiteral("'%1' run -d --init --label %2 --label %3 --name %4 %5 sleep 86400 >/dev/null &")
                         .arg(podman, benchLabel, label,
                             AppleContainerProvider::containerName(project.id(), AppleContainerProvider::sidecarPrefix),
                             PodmanFixture::busyboxImage);
        if (lines.size() >= 10 || i + 1 == rig->projects.size()) {
            // Holds the shell until all its background jobs have ended. A plain wait does not
            // report their failures, so success is judged by the count at the end.
            lines << QStringLiteral("wait");
            QProcess shell;
            shell.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            shell.start(QStringLiteral("/bin/sh"), { QStringLiteral("-c"), lines.join(QLatin1Char('\n')) });
            if (!shell.waitForFinished(300000))
                return false;
            lines.clear();
        }
    }
    // Without -a only running containers are listed, so one that started and exited at once is
    // missing from the count.
    const auto listed = PodmanFixture::instance().run({ QStringLiteral("ps"), QStringLiteral("-q"),
        QStringLiteral("--filter"), QStringLiteral("label=") + benchLabel });
    const qsizetype running = listed.standardOutput.split(QLatin1Char('\n'), Qt::SkipEmptyParts).size();
    std::printf("%lld containers running\n", qlonglong(running));
    return running == kProjects + kSidecars;
}

void removeContainers()
{
    // With -a, stopped containers are found as well, so a partly failed start is also cleared. An
    // empty list is skipped because rm needs at least one container, and a zero timeout avoids the
    // grace period for stopping each one.
    const auto listed = PodmanFixture::instance().run({ QStringLiteral("ps"), QStringLiteral("-aq"),
        QStringLiteral("--filter"), QStringLiteral("label=") + benchLabel });
    const QStringList ids = listed.standardOutput.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (!ids.isEmpty())
        PodmanFixture::instance().run(
            QStringList { QStringLiteral("rm"), QStringLiteral("-f"), QStringLiteral("--time"), QStringLiteral("0") }
            + ids);
}

void StatusPass(benchmark::State &state)
{
    for (auto _ : state) {
        // A service of its own per pass, so no pass reads the listing of the one before.
        state.PauseTiming();
        ContainerService service;
        AppleContainerProvider provider(service, ProjectRunStateStore::shared(), rig->keychain, rig->secrets);
        state.ResumeTiming();
        // Projects are refreshed strictly one after another, each awaited before the next, so the
        // measured time is the sum over all 100.
        for (Project *project : std::as_const(rig->projects))
            QCoro::waitFor(provider.refreshStatus(*project));
        state.PauseTiming();
        // Guards against a pass that is quick only because it did not find the containers. The
        // check is kept out of the measured time.
        for (Project *project : std::as_const(rig->projects))
            if (ProjectRunStateStore::shared().state(project->id()) != ProjectRunState::running
                || ProjectRunStateStore::shared().reachability(project->id()) != true)
                state.SkipWithError("a project was not seen running and reachable");
        state.ResumeTiming();
    }
}

void PodmanListing(benchmark::State &state)
{
    // No label filter is given, so unrelated containers on the machine are listed too and add to
    // the baseline.
    const QString podman = PodmanFixture::instance().podman();
    const QStringList arguments { QStringLiteral("ps"), QStringLiteral("-a"), QStringLiteral("--format"),
        QStringLiteral("json") };
    for (auto _ : state) {
        const ProcessResult result = QCoro::waitFor(AsyncProcess::execute(podman, arguments, {}, 60));
        if (result.exitCode != 0)
            state.SkipWithError("podman ps failed");
    }
}

} // namespace

// Each repetition is a single pass, and real time is used because podman works in processes of its
// own.
BENCHMARK(StatusPass)->Iterations(1)->Repetitions(9)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PodmanListing)->Iterations(1)->Repetitions(9)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    tessary::EngineServices services({ .forTesting = true });
    if (const QString error = PodmanFixture::instance().error(); !error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    Rig made;
    rig = &made;
    auto opened = ModelContext::openInMemory();
    if (!opened)
        return 1;
    made.context = std::move(*opened);
    for (int i = 0; i < kProjects; ++i) {
        auto *project = new Project(
            QStringLiteral("Project %1").arg(i), QStringLiteral("/srv/p%1").arg(i), ProjectType::staticSite);
        project->setRuntimeId(AppleContainerProvider::providerId);
        project->setHostPort(freePort());
        made.context->insert(project);
        made.projects.append(project);
    }
    // Containers are started only if the save succeeded. The removal on failure covers batches
    // that came up before a later one failed.
    if (!made.context->save() || !startContainers()) {
        std::fprintf(stderr, "could not start the containers\n");
        removeContainers();
        return 1;
    }
    const int status = tessary::bench::runAndCompare(argc, argv, "StatusPass", "PodmanListing", 1.5);
    removeContainers();
    return status;
}
