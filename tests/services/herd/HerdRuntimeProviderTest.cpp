/*
 * Checks how a project's run state is worked out and stored, with the dev-server side set by hand.
 * A refresh looks at the slot first, then at the ports listening in the project's folder, and
 * writes the outcome to the store, from which the tests read it back. The remaining tests cover
 * the log tail, availability and the version commands, which end up as calls of the host's tool.
 */
#include "services/herd/HerdRuntimeProvider.h"
#include "FakeDevServerSource.h"
#include "HostFixture.h"
#include "TestSupport.h"
#include "models/Project.h"
#include "services/herd/HerdService.h"
#include "services/runtime/ProjectRunStateStore.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace tessary;
using namespace tessary::test;
using State = ProjectRunState;

namespace {

class HerdRuntimeProviderTest : public testing::Test
{
protected:
    FreshHome freshHome;
    // Refreshes, then reads the state back from the store. A project without an entry counts as
    // stopped, so this helper cannot tell a missing entry from a stored stop.
    State refreshed(Project &project)
    {
        await(provider.refreshStatus(project));
        return store.state(project.id()).value_or(State::stopped);
    }

    // The store is shared by the whole process. Entries are kept by project id, so tests work on
    // projects of their own.
    ProjectRunStateStore &store = ProjectRunStateStore::shared();
    HerdService herd { ValetHost::herd() };
    HerdService ferncastle { ValetHost::ferncastle() };
    FakeDevServerSource devServers;
    // Declared last because it is handed the members above: they exist before it and outlive it.
    HerdRuntimeProvider provider { herd, store, &devServers };
};

} // namespace

TEST_F(HerdRuntimeProviderTest, AProjectRunsWhileItsDevServerIsInTheSlot)
{
    Project site(QStringLiteral("Site"), QStringLiteral("/srv/site"), ProjectType::staticSite);
    // The slot is matched to the project, and the starting flag alone then separates starting from
    // running.
    devServers.slot = DevServerSource::SlotProject { site.id(), site.name(), site.path() };
    devServers.starting = true;
    EXPECT_EQ(refreshed(site), State::starting);
    devServers.starting = false;
    EXPECT_EQ(refreshed(site), State::running);
    // The slot decides alone: no sockets are inspected for it.
    EXPECT_EQ(devServers.inspections, 0);
}

TEST_F(HerdRuntimeProviderTest, AListenerInTheProjectFolderOnADevServerPortMakesItRun)
{
    // The trailing slash is deliberate: the folders below are listed without one and must still
    // match.
    Project site(QStringLiteral("Site"), QStringLiteral("/Users/me/site/"), ProjectType::laravel);
    // A subfolder counts, but site2 does not, although its path begins with the same text. Port
    // 9229 is no dev-server port. In the fifth case the 8080 in a subfolder is enough, whatever
    // else listens in the project.
    const QList<std::pair<QHash<QString, QSet<int>>, State>> cases {
        { { { "/Users/me/site", { 5173 } } }, State::running },
        { { { "/Users/me/site/frontend", { 3000 } } }, State::running },
        { { { "/Users/me/site2", { 5173 } } }, State::stopped },
        { { { "/Users/me/site", { 9229 } } }, State::stopped },
        { { { "/Users/me/site", { 9229 } }, { "/Users/me/site/web", { 8080 } } }, State::running },
        { {}, State::stopped },
    };
    for (const auto &[listening, expected] : cases) {
        devServers.listening = listening;
        EXPECT_EQ(refreshed(site), expected) << listening.keys().join(',').toStdString();
    }
}

TEST_F(HerdRuntimeProviderTest, AnAstroSiteAlsoRunsOnItsConfiguredPortAndTheGitFolderCounts)
{
    QDir().mkpath(QDir::homePath() + QStringLiteral("/astro"));
    writeFile(QDir::homePath() + QStringLiteral("/astro/astro.config.mjs"), "export default {}\n");
    Project astro(QStringLiteral("Docs"), QDir::homePath() + QStringLiteral("/astro"), ProjectType::staticSite);
    // Port 4400 is not among the ports that count for every project, as the plain one below shows,
    // so running here comes from the configured port.
    devServers.astroPorts.insert(astro.path(), 4400);
    devServers.listening = { { astro.path(), { 4400 } } };
    EXPECT_EQ(refreshed(astro), State::running);

    // The same port in a project that is not an Astro site counts for nothing.
    Project plain(QStringLiteral("Plain"), QDir::homePath() + QStringLiteral("/plain"), ProjectType::laravel);
    devServers.listening = { { plain.path(), { 4400 } } };
    EXPECT_EQ(refreshed(plain), State::stopped);

    // The project has no path of its own, so the listener can only be matched through the git
    // folder, here by its subfolder app.
    Project repository(QStringLiteral("Repo"), QString(), ProjectType::laravel);
    repository.setGitPath(QStringLiteral("/srv/repo"));
    devServers.listening = { { QStringLiteral("/srv/repo/app"), { 5173 } } };
    EXPECT_EQ(refreshed(repository), State::running);
}

TEST_F(HerdRuntimeProviderTest, TheRefreshOverwritesAnyEarlierStateButStartingDoesNothing)
{
    Project site(QStringLiteral("Site"), QStringLiteral("/srv/site"), ProjectType::laravel);
    // No slot and no listener speak for this project, so the refresh must replace the failure with
    // stopped.
    store.setState(State::failed, site.id());
    EXPECT_EQ(refreshed(site), State::stopped);
    EXPECT_FALSE(await(provider.start(site)));
    EXPECT_FALSE(await(provider.stop(site)));
    EXPECT_EQ(store.state(site.id()), State::stopped);

    // Without a dev-server side nothing is known, so nothing is written.
    HerdRuntimeProvider blind(herd, store, nullptr);
    // Set to running first, since a refresh that wrongly wrote stopped would otherwise go
    // unnoticed.
    store.setState(State::running, site.id());
    await(blind.refreshStatus(site));
    EXPECT_EQ(store.state(site.id()), State::running);
}

TEST_F(HerdRuntimeProviderTest, TheLogsAreTheTailOfTheDevServerLogWithoutEscapes)
{
    Project site(QStringLiteral("Site"), QStringLiteral("/srv/site"), ProjectType::laravel);
    const QString path = QDir::homePath() + QStringLiteral("/dev-server.log");
    devServers.logFiles.insert(site.id(), path);
    // The log path is known but the file does not exist yet, which gives an empty text and no
    // error.
    EXPECT_EQ(await(provider.logs(site)), QString());

    // The last line adds 15 bytes, five for the first colour sequence, six for READY and its line
    // end, four for the second sequence, so the file has 1,000,003 bytes and is longer than the
    // tail.
    QByteArray log(1000000 - 12, 'a');
    log.append("\x1b[32mREADY\x1b[0m\n");
    writeFile(path, log);
    const QString tail = await(provider.logs(site));
    // The last 200,000 bytes, less the nine bytes of the two colour sequences.
    EXPECT_EQ(tail.size(), HerdRuntimeProvider::logTailBytes - 9);
    EXPECT_TRUE(tail.endsWith(QStringLiteral("aREADY\n"))) << tail.right(20).toStdString();
}

TEST_F(HerdRuntimeProviderTest, AvailabilityFollowsTheHostAndTheSwitch)
{
    HerdRuntimeProvider fern(ferncastle, store, &devServers);
    EXPECT_EQ(fern.id(), QStringLiteral("ferncastle"));
    EXPECT_EQ(fern.displayName(), QStringLiteral("Ferncastle"));
    EXPECT_FALSE(fern.isAvailable());
    // The provider made before the installation sees the tool now, so availability is looked up
    // when asked. The fixture is a temporary, and what it installs outlasts it.
    HostFixture(ValetHost::ferncastle()).installTool();
    EXPECT_TRUE(fern.isAvailable());
    EXPECT_TRUE(fern.isInstalled());
    // From here to the end of the test the switch is off, and the installed tool no longer makes
    // the host available.
    const PermissionOff off(PermissionsService::Permission::herdIntegration);
    EXPECT_FALSE(fern.isAvailable());
}

TEST_F(HerdRuntimeProviderTest, VersionChoicesGoToTheHost)
{
    HostFixture(ValetHost::herd()).installTool();
    EXPECT_TRUE(await(provider.setPhpVersion(QStringLiteral("blog"), QStringLiteral("8.4"))));
    EXPECT_TRUE(await(provider.setNodeVersion(QStringLiteral("blog"), QStringLiteral("22"))));
    EXPECT_TRUE(await(provider.removePhpIsolation(QStringLiteral("blog"))));
    // The calls are compared as argument lists in the order made, with the version ahead of the
    // site option.
    EXPECT_EQ(HostFixture::calls(),
        (QList<QStringList> {
            { "herd", "isolate", "8.4", "--site=blog" },
            { "herd", "isolate-node", "22", "--site=blog" },
            { "herd", "unisolate", "--site=blog" },
        }));
}
