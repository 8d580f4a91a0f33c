// A dump of a 1 GB MariaDB database (TESSARY_DUMP_MEGABYTES) through the container provider, which
// runs the dump inside the project's sidecar into a file, against the same `podman exec … > file`
// from a shell.
#include "BenchSupport.h"

#include "PodmanFixture.h"

#include "core/AsyncProcess.h"
#include "models/ModelContext.h"
#include "models/Project.h"
#include "models/ProjectEnvironment.h"
#include "platform/secrets/InMemorySecretStore.h"
#include "services/containers/AppleContainerProvider.h"
#include "services/environments/SecretAccess.h"
#include "services/runtime/DatabaseTransferOutcome.h"
#include "services/runtime/ProjectRunStateStore.h"
#include "services/secrets/KeychainService.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <cstdio>

using namespace tessary;
using test::PodmanFixture;

namespace {

// Two ways of dumping the same database are timed against each other. The main function stores a
// project and its database settings in an in-memory context, has the provider start the
// containers, and fills one table inside the sidecar. Both benchmarks then reach the project,
// provider and sidecar through the global rig pointer, so that must be set and the table filled
// before they run. They write to the same dump file in turn, and each deletes it after measuring
// its size. The password below is shared by the project's settings, the filling step and the shell
// dump, which have to agree.
const QString password = QStringLiteral("bench-pw");

// Declaration order matters: secrets is initialised from keychain, so keychain has to come first.
// Members are destroyed in reverse order, so the provider goes before the service, secrets and
// keychain it was built with, and the temporary folder goes last.
struct Rig
{
    QTemporaryDir folder;
    std::unique_ptr<ModelContext> context;
    Project *project = nullptr;
    KeychainService keychain { std::make_shared<InMemorySecretStore>(), QStringLiteral("tessary-bench") };
    SecretAccess secrets { keychain, SecretAccess::KeySource::ephemeral };
    ContainerService service;
    std::unique_ptr<AppleContainerProvider> provider;
    QString sidecar;
    QString dumpFile() const { return folder.filePath(QStringLiteral("dump.sql")); }
};
Rig *rig = nullptr;

void ProviderDump(benchmark::State &state)
{
    // waitFor runs an event loop until the backup coroutine has finished, so the timed part spans
    // the whole dump and not just its launch.
    for (auto _ : state) {
        const DatabaseTransferOutcome outcome
            = QCoro::waitFor(rig->provider->backupDatabase(*rig->project, rig->dumpFile(), false));
        if (outcome.kind != DatabaseTransferOutcome::Kind::succeeded)
            state.SkipWithError(qPrintable(outcome.message));
        // Reading the size and deleting the file stay outside the measured time. The counter is in
        // decimal megabytes, so 1 GiB of payload alone shows as about 1074.
        state.PauseTiming();
        state.counters["MB"] = double(QFileInfo(rig->dumpFile()).size()) / 1e6;
        QFile::remove(rig->dumpFile());
        state.ResumeTiming();
    }
}

void ShellDump(benchmark::State &state)
{
    const QString line = QStringLiteral("exec '%1' exec --env MYSQL_PWD %2 sh -c "
                                        "'mariadb-dump --no-tablespaces -h 127.0.0.1 -u bench shop' > '%3'")
                             .arg(PodmanFixture::instance().podman(), rig->sidecar, rig->dumpFile());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The command line has --env MYSQL_PWD without a value, which makes podman copy the value from
    // its own environment. Without this entry the client in the sidecar would get no password.
    environment.insert(QStringLiteral("MYSQL_PWD"), password);
    const QStringList arguments { QStringLiteral("-c"), line };
    for (auto _ : state) {
        const ProcessResult result
            = QCoro::waitFor(AsyncProcess::execute(QStringLiteral("/bin/sh"), arguments, QString(), 3600, environment));
        if (result.exitCode != 0)
            state.SkipWithError(qPrintable(result.standardError));
        state.PauseTiming();
        state.counters["MB"] = double(QFileInfo(rig->dumpFile()).size()) / 1e6;
        QFile::remove(rig->dumpFile());
        state.ResumeTiming();
    }
}

// Rows of 8 KiB, doubled until the table holds the size asked for.
bool fillDatabase(int megabytes)
{
    // Counts how often one 8192-byte row must double to reach the size. For 1024 MB that is 17
    // doublings, or 131,072 rows. Sizes between powers of two round up, so 1000 also gives 17,
    // while zero or less leaves the single row. The 64-bit casts keep the products from
    // overflowing an int.
    int doublings = 0;
    while ((qint64(8192) << doublings) < qint64(megabytes) * 1024 * 1024)
        ++doublings;
    // The repeated text is 8 characters long, so 1024 copies make the 8192 bytes that the count
    // above assumes. Each later INSERT copies all rows present so far and leaves out id, so
    // AUTO_INCREMENT numbers the copies.
    QByteArray sql = "CREATE TABLE big (id INT AUTO_INCREMENT PRIMARY KEY, payload MEDIUMTEXT);\n"
                     "INSERT INTO big (payload) VALUES (REPEAT('tessary ', 1024));\n";
    for (int i = 0; i < doublings; ++i)
        sql += "INSERT INTO big (payload) SELECT payload FROM big;\n";
    const auto filled = PodmanFixture::instance().run(
        { QStringLiteral("exec"), QStringLiteral("-i"), QStringLiteral("--env"),
            QStringLiteral("MYSQL_PWD=") + password, rig->sidecar, QStringLiteral("mariadb"), QStringLiteral("-h"),
            QStringLiteral("127.0.0.1"), QStringLiteral("-u"), QStringLiteral("bench"), QStringLiteral("shop") },
        sql);
    if (filled.exitCode != 0)
        std::fprintf(stderr, "filling the database failed: %s\n", qPrintable(filled.standardError));
    return filled.exitCode == 0;
}

} // namespace

// One iteration is one complete dump, repeated three times. Wall-clock time is used because much
// of the work happens in other processes, whose CPU time this process is not charged for.
BENCHMARK(ProviderDump)->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ShellDump)->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond)->UseRealTime();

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
    made.provider
        = std::make_unique<AppleContainerProvider>(made.service, ProjectRunStateStore::shared(), made.keychain,
            made.secrets, AppleContainerProvider::Options { made.folder.filePath(QStringLiteral("Container")), {} });
    made.project
        = new Project(QStringLiteral("Dump"), made.folder.filePath(QStringLiteral("site")), ProjectType::staticSite);
    QDir().mkpath(made.folder.filePath(QStringLiteral("site")));
    made.project->setContainerImage(PodmanFixture::phpImage);
    made.context->insert(made.project);
    auto *local = new ProjectEnvironment(QStringLiteral("local"), QStringLiteral("Local"), 0);
    local->setProject(made.project);
    QList<Secret> variables;
    for (const auto &[name, value] : { std::pair { QStringLiteral("DB_CONNECTION"), QStringLiteral("mariadb") },
             std::pair { QStringLiteral("DB_DATABASE"), QStringLiteral("shop") },
             std::pair { QStringLiteral("DB_USERNAME"), QStringLiteral("bench") },
             std::pair { QStringLiteral("DB_PASSWORD"), password } }) {
        Secret secret;
        secret.name = name;
        secret.value = value;
        variables.append(secret);
    }
    // These values name the database, user and password that fillDatabase and ShellDump pass on
    // their own command lines, so a change to one has to be made in the others.
    if (!made.secrets.setSecrets(*local, variables))
        return 1;
    made.context->insert(local);
    if (!made.context->save())
        return 1;
    made.sidecar = AppleContainerProvider::containerName(made.project->id(), AppleContainerProvider::sidecarPrefix);
    // A value that is not a number is read as 0, which leaves a table with one row.
    const int megabytes = qEnvironmentVariableIsSet("TESSARY_DUMP_MEGABYTES")
        ? qEnvironmentVariableIntValue("TESSARY_DUMP_MEGABYTES")
        : 1024;
    // Stays 1 unless the project starts and the table is filled. From here on there is no early
    // return, so the removal below is reached on the failure paths too.
    int status = 1;
    if (!QCoro::waitFor(made.provider->start(*made.project))) {
        std::fprintf(stderr, "the project did not start: %s\n",
            qPrintable(ProjectRunStateStore::shared().statusMessage(made.project->id()).value_or(QString())));
    } else if (fillDatabase(megabytes)) {
        std::printf("database of about %d MB in the sidecar\n", megabytes);
        status = tessary::bench::runAndCompare(argc, argv, "ProviderDump", "ShellDump", 1.05);
    }
    QCoro::waitFor(made.provider->removeContainers(made.project->id()));
    return status;
}
