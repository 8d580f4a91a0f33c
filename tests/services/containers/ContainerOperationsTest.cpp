// The container operations against real Podman.

#include "services/containers/ContainerService.h"

#include "ContainerPrinters.h"
#include "HttpGet.h"
#include "PodmanFixture.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tessary;
using test::PodmanFixture;

namespace {

// Unlike a fixture with a ready container, this one just checks that Podman and the folder are
// usable; each test creates what it needs. All names are a prefix plus the same random project id,
// which keeps runs apart and lets TearDown remove objects by that id.
class ContainerOperationsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(podman.error(), QString());
        ASSERT_TRUE(folder.isValid());
    }
    void TearDown() override
    {
        podman.removeProjectObjects(projectId);
        for (const QString &network : std::as_const(networks))
            podman.run({ QStringLiteral("network"), QStringLiteral("rm"), QStringLiteral("--force"), network });
    }

    QString name(const QString &prefix) const { return prefix + projectId.toString(QUuid::WithoutBraces).toLower(); }
    QString label() const { return projectId.toString(QUuid::WithoutBraces).toUpper(); }
    // Podman prints a JSON array with one object for each container asked about. If the inspection
    // fails, the text does not parse and the result is an empty object, so callers see missing
    // values and not a crash.
    QJsonObject inspect(const QString &container) const
    {
        const auto inspected = podman.run({ QStringLiteral("container"), QStringLiteral("inspect"), container });
        return QJsonDocument::fromJson(inspected.standardOutput.toUtf8()).array().first().toObject();
    }
    // The container's variables, as its first process sees them.
    QStringList containerEnvironment(const QString &container) const
    {
        // The detour through QVariant turns the JSON array into a string list in one step. A key
        // missing anywhere on the way gives an empty list.
        return inspect(container)
            .value(QLatin1String("Config"))
            .toObject()
            .value(QLatin1String("Env"))
            .toVariant()
            .toStringList();
    }

    PodmanFixture &podman = PodmanFixture::instance();
    ContainerService service;
    const QUuid projectId = QUuid::createUuid();
    QStringList networks;
    QTemporaryDir folder;
};

} // namespace

TEST_F(ContainerOperationsTest, RunsAContainerWithItsLabelPortVolumesAndVariablesThenStopsStartsAndRemovesIt)
{
    const QString container = name(QStringLiteral("tessary-"));
    const QString network = name(QStringLiteral("tessary-net-"));
    const QString volume = name(QStringLiteral("tessary-db-"));
    ASSERT_TRUE(test::await(service.ensureNetwork(network)));
    ASSERT_TRUE(test::await(service.ensureVolume(volume)));
    test::writeFile(folder.filePath(QStringLiteral("www/index.html")), "hello from the project\n");
    // The host side of the published port. It is chosen at run time because a fixed number could
    // be taken by another program.
    const int port = test::freeLoopbackPort();

    ContainerService::RunSpec spec(container, label(), PodmanFixture::busyboxImage);
    // The values are awkward on purpose: one has spaces, the other a line break, which a plain
    // file with one variable to a line could not hold as it stands.
    spec.environment = { { QStringLiteral("DB_PASSWORD"), QStringLiteral("s3cr3t value") },
        { QStringLiteral("PEM"), QStringLiteral("line one\nline two") } };
    spec.network = network;
    spec.volumes
        = { folder.filePath(QStringLiteral("www")) + QStringLiteral(":/www:ro"), volume + QStringLiteral(":/data") };
    spec.publishedPorts = { QStringLiteral("127.0.0.1:%1:80").arg(port) };
    spec.workingDirectory = QStringLiteral("/www");
    // Each part feeds a later check: the two echoes the logs of both streams, pwd the working
    // directory by way of the volume, and httpd the port and the read-only folder. The exec lets
    // httpd replace the shell, and -f keeps it in the foreground; in the background it would let
    // the container end at once.
    spec.command = { QStringLiteral("sh"), QStringLiteral("-c"),
        QStringLiteral("echo started; echo to-stderr >&2; pwd > /data/workdir; exec httpd -f -p 80 -h /www") };
    spec.init = true;
    ASSERT_EQ(test::await(service.run(spec)), ContainerService::RunOutcome::success());

    const auto summary = test::await(service.containerSummary(container));
    ASSERT_TRUE(summary);
    EXPECT_EQ(summary->state, QStringLiteral("running"));
    EXPECT_EQ(summary->labels.value(QStringLiteral("com.tessary.project")), label());
    EXPECT_EQ(summary->imageReference, PodmanFixture::busyboxImage);
    // Polls, since a container counts as running as soon as its process has started, which can be
    // before httpd listens.
    ASSERT_TRUE(test::waitUntil([&] { return test::httpGet(port, "/index.html").contains("hello from the project"); }));

    // The variables reach the container, and no secret stands in the command Podman keeps with it.
    const QStringList environment = containerEnvironment(container);
    EXPECT_TRUE(environment.contains(QStringLiteral("DB_PASSWORD=s3cr3t value")));
    EXPECT_TRUE(environment.contains(QStringLiteral("PEM=line one\nline two")));
    // Podman keeps the command line a container was created with and shows it to whoever inspects
    // the container, so a secret given as an argument would stay readable there.
    const QStringList created = inspect(container)
                                    .value(QLatin1String("Config"))
                                    .toObject()
                                    .value(QLatin1String("CreateCommand"))
                                    .toVariant()
                                    .toStringList();
    // An empty list would let the two negative checks below pass without having looked at
    // anything.
    ASSERT_FALSE(created.isEmpty());
    EXPECT_FALSE(created.join(QLatin1Char(' ')).contains(QLatin1String("s3cr3t")));
    EXPECT_FALSE(created.join(QLatin1Char(' ')).contains(QLatin1String("line one")));
    // The argument after --env-file is the path of the file that carried the variables. It held
    // the secrets in plain text, so it must be gone once run has returned.
    const qsizetype fileIndex = created.indexOf(QStringLiteral("--env-file"));
    ASSERT_GE(fileIndex, 0);
    EXPECT_FALSE(QFile::exists(created.value(fileIndex + 1)));

    const auto address = test::await(service.ipAddress(container));
    ASSERT_TRUE(address);
    EXPECT_TRUE(QHostAddress(*address).protocol() == QAbstractSocket::IPv4Protocol) << address->toStdString();
    EXPECT_EQ(podman.run({ QStringLiteral("exec"), container, QStringLiteral("cat"), QStringLiteral("/data/workdir") })
                  .standardOutput,
        QStringLiteral("/www\n"));
    const QString logs = test::await(service.logs(container));
    EXPECT_TRUE(logs.contains(QLatin1String("started")));
    EXPECT_TRUE(logs.contains(QLatin1String("to-stderr")));

    EXPECT_TRUE(test::await(service.stop(container)));
    // Compares with "running" only, so the test does not depend on which word Podman uses for a
    // stopped container.
    EXPECT_NE(test::await(service.containerSummary(container))->state, QStringLiteral("running"));
    EXPECT_TRUE(test::await(service.start(container)));
    EXPECT_EQ(test::await(service.containerSummary(container))->state, QStringLiteral("running"));

    // The container goes first: Podman refuses to remove a volume that a container still uses,
    // even a stopped one.
    test::await(service.removeContainer(container));
    EXPECT_EQ(test::await(service.lookupContainer(container)), ContainerService::ContainerLookup::absent());
    EXPECT_TRUE(test::await(service.removeNetwork(network)));
    EXPECT_FALSE(test::await(service.networkExists(network)));
    EXPECT_TRUE(test::await(service.removeVolume(volume)));
    EXPECT_FALSE(test::await(service.volumeExists(volume)));
}

TEST_F(ContainerOperationsTest, MissingThingsAnswerAsAbsentWithoutReports)
{
    // The id is new and nothing was created under it, so every lookup by these names must come
    // back empty: absent, nullopt or an empty string for questions, false for actions.
    const QString container = name(QStringLiteral("tessary-"));
    EXPECT_EQ(test::await(service.lookupContainer(container)), ContainerService::ContainerLookup::absent());
    EXPECT_EQ(test::await(service.containerSummary(container)), std::nullopt);
    EXPECT_EQ(test::await(service.logs(container)), QString());
    EXPECT_EQ(test::await(service.ipAddress(container)), std::nullopt);
    EXPECT_FALSE(test::await(service.start(container)));
    EXPECT_FALSE(test::await(service.stop(container)));
    // Has no result to compare; removing a container that does not exist simply has to finish.
    test::await(service.removeContainer(container));
    EXPECT_FALSE(test::await(service.networkExists(name(QStringLiteral("tessary-net-")))));
    EXPECT_FALSE(test::await(service.removeNetwork(name(QStringLiteral("tessary-net-")))));
    EXPECT_FALSE(test::await(service.volumeExists(name(QStringLiteral("tessary-db-")))));
    EXPECT_TRUE(test::await(service.imageExists(PodmanFixture::busyboxImage)));
    // The localhost/ prefix marks a local name, so no public registry comes into play. With the
    // busybox check above it shows that imageExists can give both answers.
    EXPECT_FALSE(test::await(service.imageExists(QStringLiteral("localhost/tessary-test/none:1"))));
    EXPECT_TRUE(test::await(service.isSystemRunning()));
    EXPECT_TRUE(test::await(service.ensureSystemRunning()));
}

TEST_F(ContainerOperationsTest, EnsuringANetworkOrVolumeTwiceKeepsTheOne)
{
    const QString network = name(QStringLiteral("tessary-net-"));
    const QString volume = name(QStringLiteral("tessary-db-"));
    // The first round creates both objects and the second finds them there, which must count as
    // success and not as a name conflict.
    for (int round = 0; round < 2; ++round) {
        EXPECT_TRUE(test::await(service.ensureNetwork(network)));
        EXPECT_TRUE(test::await(service.ensureVolume(volume)));
    }
    EXPECT_TRUE(test::await(service.networkExists(network)));
    // The name less its last character, which is not a network of its own. A lookup that matched
    // parts of names, as Podman's name filter does, would wrongly find the longer one.
    EXPECT_FALSE(test::await(service.networkExists(network.left(network.size() - 1))));
    EXPECT_TRUE(test::await(service.volumeExists(volume)));
}

TEST_F(ContainerOperationsTest, RunFailureGivesPodmansReason)
{
    ContainerService::RunSpec spec(
        name(QStringLiteral("tessary-")), label(), QStringLiteral("localhost/tessary-test/none:1"));
    const ContainerService::RunOutcome outcome = test::await(service.run(spec));
    ASSERT_FALSE(outcome.succeeded());
    // Podman begins its messages with "Error:"; the outcome is expected to hold the reason without
    // that prefix, while the image name stays in it.
    EXPECT_FALSE(outcome.message().startsWith(QLatin1String("Error:"))) << outcome.message().toStdString();
    EXPECT_TRUE(outcome.message().contains(QLatin1String("localhost/tessary-test/none")))
        << outcome.message().toStdString();

    // The image exists this time, so the space and the exclamation mark in the name are the one
    // reason to refuse.
    ContainerService::RunSpec badName(QStringLiteral("bad name!"), label(), PodmanFixture::busyboxImage);
    badName.command = { QStringLiteral("true") };
    const ContainerService::RunOutcome refused = test::await(service.run(badName));
    ASSERT_FALSE(refused.succeeded());
    EXPECT_TRUE(refused.message().contains(QLatin1String("names must match"))) << refused.message().toStdString();
}

// A network that went away between the check and the run is made again and the run repeated.
TEST_F(ContainerOperationsTest, RunOnAMissingNetworkMakesItAndRunsAgain)
{
    const QString network = name(QStringLiteral("tessary-net-"));
    ContainerService::RunSpec spec(name(QStringLiteral("tessary-")), label(), PodmanFixture::busyboxImage);
    // The network is named but not created here, which looks to run the same as one that vanished
    // after a check.
    spec.network = network;
    spec.command = { QStringLiteral("sleep"), QStringLiteral("600") };
    spec.init = true;
    EXPECT_EQ(test::await(service.run(spec)), ContainerService::RunOutcome::success());
    EXPECT_TRUE(test::await(service.networkExists(network)));
    // An address shows that the repeated run really attached the container to a network, beyond
    // the network merely existing.
    EXPECT_TRUE(test::await(service.ipAddress(spec.name)).has_value());
}

// Every status refresh of a pass reads one listing; a change to containers makes the next one list
// again.
TEST_F(ContainerOperationsTest, StatusRefreshesOfOnePassShareOneListing)
{
    const QString log = folder.filePath(QStringLiteral("podman.log"));
    const QString wrapper = podman.loggingWrapper(folder.path(), log);
    ContainerService::Options options;
    options.fixedPaths = { wrapper };
    // Far longer than the test takes, so a second listing can only be caused by a change to the
    // containers and not by the first one expiring.
    options.statusListingLifetime = std::chrono::minutes(5);
    ContainerService counted(options);
    // Counts the "ps" calls in the wrapper's log, where each run is a line that starts with its
    // arguments. An unreadable log counts as none. The cast is needed: both returns of the lambda
    // must have the same type, and count_if gives a wider one than the literal 0.
    const auto listings = [&] {
        QFile file(log);
        if (!file.open(QIODevice::ReadOnly))
            return 0;
        const QList<QByteArray> runs = file.readAll().split('\n');
        return int(
            std::count_if(runs.cbegin(), runs.cend(), [](const QByteArray &run) { return run.startsWith("ps "); }));
    };

    ContainerService::RunSpec spec(name(QStringLiteral("tessary-")), label(), PodmanFixture::busyboxImage);
    spec.command = { QStringLiteral("sleep"), QStringLiteral("600") };
    spec.init = true;
    ASSERT_TRUE(test::await(counted.run(spec)).succeeded());

    // QCoro tasks start when they are created, so filling the vector first puts all five lookups
    // under way before any is awaited. Awaiting each one inside the first loop would test them one
    // after another.
    std::vector<QCoro::Task<ContainerService::ContainerLookup>> pass;
    // One lookup asks for the running container and four for a name that does not exist. Those may
    // answer absent, but a failed query is an error for all five.
    for (int project = 0; project < 5; ++project)
        pass.push_back(counted.lookupContainerForStatus(project == 0 ? spec.name : name(QStringLiteral("other-"))));
    for (QCoro::Task<ContainerService::ContainerLookup> &lookup : pass) {
        const ContainerService::ContainerLookup answer = test::await(std::move(lookup));
        EXPECT_NE(answer.kind, ContainerService::ContainerLookup::Kind::queryFailed);
    }
    // A sixth lookup, made after the pass, is still answered from the same listing, so the count
    // stays at 1.
    EXPECT_EQ(test::await(counted.lookupContainerForStatus(spec.name)).summary.state, QStringLiteral("running"));
    EXPECT_EQ(listings(), 1);

    // The stop goes through the same service, which must then drop its listing. Had it kept the
    // old one, the next lookup would still say "running" for up to five minutes and the count
    // would not rise to 2.
    ASSERT_TRUE(test::await(counted.stop(spec.name)));
    EXPECT_NE(test::await(counted.lookupContainerForStatus(spec.name)).summary.state, QStringLiteral("running"));
    EXPECT_EQ(listings(), 2);
}
