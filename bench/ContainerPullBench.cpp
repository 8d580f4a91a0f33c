// The GUI thread's share of an image pull that prints 50,000 progress lines: the container provider
// shows the newest line in the project's status message and puts the lines in the project's log,
// coalesced, so however fast the engine writes, the GUI thread does a bounded amount of work. The
// engine is a stand-in that prints the lines (Podman itself prints a dozen for a real image).
#include "BenchSupport.h"

#include "models/ModelContext.h"
#include "platform/secrets/InMemorySecretStore.h"
#include "services/containers/AppleContainerProvider.h"
#include "services/environments/SecretAccess.h"
#include "services/runtime/ProjectRunStateStore.h"
#include "services/secrets/KeychainService.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

using namespace tessary;

namespace {

constexpr int kLines = 50000;

double threadMilliseconds()
{
    timespec now {};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    tessary::EngineServices services({ .forTesting = true });
    QTemporaryDir folder;
    const QString engine = folder.filePath(QStringLiteral("podman"));
    QFile script(engine);
    if (!script.open(QIODevice::WriteOnly))
        return 1;
    script.write("#!/bin/sh\n"
                 "case \"$1\" in\n"
                 "pull) seq "
        + QByteArray::number(kLines)
        + " | sed 's|.*|Copying blob sha256:&  12.3MiB / 45.6MiB|' >&2 ;;\n"
          "image) exit 1 ;;\n"
          "esac\n");
    script.close();
    QFile::setPermissions(engine, QFile::permissions(engine) | QFileDevice::ExeOwner);

    ContainerService::Options options;
    options.fixedPaths = { engine };
    ContainerService service(options);
    KeychainService keychain(std::make_shared<InMemorySecretStore>(), QStringLiteral("tessary-bench"));
    SecretAccess secrets(keychain, SecretAccess::KeySource::ephemeral);
    AppleContainerProvider provider(service, ProjectRunStateStore::shared(), keychain, secrets);
    const QUuid projectId = QUuid::createUuid();
    int updates = 0;
    QObject::connect(&ProjectRunStateStore::shared(), &ProjectRunStateStore::statusMessagesChanged, [&] { ++updates; });

    std::vector<double> figures;
    for (int round = 0; round < 5; ++round) {
        updates = 0;
        const double before = threadMilliseconds();
        const std::optional<QString> failure
            = QCoro::waitFor(provider.ensureImage(QStringLiteral("localhost/tessary-bench/php:1"),
                QStringLiteral("image"), projectId, QStringLiteral("Pull")));
        const double spent = threadMilliseconds() - before;
        if (failure) {
            std::fprintf(stderr, "the pull failed: %s\n", qPrintable(*failure));
            return 1;
        }
        std::printf("pull of %d progress lines: %.1f ms of GUI-thread time, %d status message updates\n", kLines, spent,
            updates);
        figures.push_back(spent);
    }
    std::sort(figures.begin(), figures.end());
    tessary::bench::reportGoal("GUI-thread time of a pull printing 50,000 progress lines (median of 5)",
        figures[figures.size() / 2], 200, "ms");
    return 0;
}
