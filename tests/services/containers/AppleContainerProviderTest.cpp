// Starting, stopping, refreshing and removing projects with the container provider, on real Podman.

#include "ContainerProviderRig.h"
#include "HttpGet.h"

#include "services/activity/ActivityService.h"

#include <QDir>
#include <QFile>

using namespace tessary;
using test::PodmanFixture;

namespace {

using AppleContainerProviderTest = test::ContainerProviderTest;

} // namespace

// Walks one project through start, stop, refresh, a second start, restart and removal. Each phase
// builds on the state the one before it left behind, so the blocks cannot be reordered or run
// alone.
TEST_F(AppleContainerProviderTest, StartServesTheProjectOnItsOwnLoopbackPortThenStopsAndStartsAgain)
{
    Project *project = makeProject(ProjectType::laravel);
    // A project gets its host port from its first start, so before that there is no address to
    // give and localUrl returns nullopt rather than a URL without a port.
    ASSERT_FALSE(project->hostPort());
    EXPECT_EQ(provider->localUrl(*project), std::nullopt);

    QStringList messages;
    // The lambda holds references to locals and the connection has no context object, so it is cut
    // by hand as soon as the start ends. That also keeps the later stops and starts out of the
    // list.
    const QMetaObject::Connection watch = QObject::connect(&runStates, &ProjectRunStateStore::statusMessagesChanged,
        [&] { messages.append(runStates.statusMessage(project->id()).value_or(QString())); });
    ASSERT_TRUE(test::await(provider->start(*project))) << message(*project).toStdString();
    QObject::disconnect(watch);
    // The closing empty string is the message being cleared, because value_or turns a missing
    // message into QString(). A pull would add entries between the two.
    EXPECT_EQ(messages, QStringList({ QStringLiteral("Starting the container service…"), QString() }))
        << "an image that is there is not pulled";
    EXPECT_EQ(state(*project), ProjectRunState::running);
    EXPECT_EQ(message(*project), QString());
    EXPECT_EQ(runStates.reachability(project->id()), true);
    // Must be an ASSERT: the next line dereferences the optional.
    ASSERT_TRUE(project->hostPort());
    const int port = int(*project->hostPort());
    EXPECT_FALSE(project->hasChanges()) << "the assigned port is saved";
    EXPECT_EQ(provider->localUrl(*project), QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port)));

    // Files are served as they are; any other path reaches the front controller through the router.
    EXPECT_EQ(test::httpBody(port, "/style.css"), QByteArray("body {}"));
    // No file matches /posts/7, so index.php answers, and it still sees the original path together
    // with its query string.
    EXPECT_EQ(test::httpBody(port, "/posts/7?x=1"), QByteArray("front /index.php /posts/7?x=1 - - /app/public"));

    const QString application = name(*project, AppleContainerProvider::applicationPrefix);
    const auto summary = test::await(service.containerSummary(application));
    ASSERT_TRUE(summary);
    // The label carries the id in upper case, while QUuid::toString gives lower case; hence
    // toUpper here. Container names keep the lower-case form.
    EXPECT_EQ(summary->labels.value(QStringLiteral("com.tessary.project")),
        project->id().toString(QUuid::WithoutBraces).toUpper());
    const QString published = podman.run({ QStringLiteral("port"), application }).standardOutput.trimmed();
    EXPECT_EQ(published, QStringLiteral("80/tcp -> 127.0.0.1:%1").arg(port));
    // Podman answers 0 for an existing network and 1 for a missing one. Comparing with exactly 1
    // keeps an engine error such as 125 from passing as "no network".
    EXPECT_EQ(podman
                  .run({ QStringLiteral("network"), QStringLiteral("exists"),
                      name(*project, AppleContainerProvider::networkPrefix) })
                  .exitCode,
        1)
        << "a project without a database joins no network";
    // The server's log: PHP writes it to standard error.
    EXPECT_TRUE(test::await(provider->logs(*project))
                    .contains(QLatin1String("Development Server (http://0.0.0.0:80) started")));

    ASSERT_TRUE(test::await(provider->stop(*project)));
    EXPECT_EQ(state(*project), ProjectRunState::stopped);
    EXPECT_EQ(runStates.reachability(project->id()), std::nullopt);
    // Together the two checks say that the container still exists but no longer runs, without
    // depending on the exact word the engine uses for that.
    EXPECT_NE(engineState(application), QStringLiteral("running"));
    EXPECT_NE(engineState(application), QStringLiteral("absent")) << "stopping removes nothing";
    // Plants a stale value first. The stop has already cleared reachability, so without this line
    // the nullopt check below would pass even if the refresh cleared nothing.
    runStates.setServedReachability(true, project->id());
    test::await(provider->refreshStatus(*project));
    EXPECT_EQ(state(*project), ProjectRunState::stopped) << "an exited container is stopped";
    EXPECT_EQ(runStates.reachability(project->id()), std::nullopt);

    // The next start replaces the stopped container and keeps the address.
    ASSERT_TRUE(test::await(provider->start(*project))) << message(*project).toStdString();
    // port was read after the first start, so equality here means the saved port was used again
    // and not a newly picked one.
    EXPECT_EQ(project->hostPort(), port);
    EXPECT_EQ(test::httpBody(port, "/style.css"), QByteArray("body {}"));

    ASSERT_TRUE(test::await(provider->restart(*project))) << message(*project).toStdString();
    EXPECT_EQ(state(*project), ProjectRunState::running);

    // Removal takes only the project id. The container is running at this point, and it has to be
    // gone from the engine as well as marked stopped in the store.
    test::await(provider->removeContainers(project->id()));
    EXPECT_EQ(engineState(application), QStringLiteral("absent"));
    EXPECT_EQ(state(*project), ProjectRunState::stopped);
}

// Checks that a start in progress locks out start, stop and restart, and that the refused calls
// leave no trace in the sequence of states.
TEST_F(AppleContainerProviderTest, SecondActionWhileAStartIsUnderWayChangesNothing)
{
    Project *project = makeProject(ProjectType::staticSite);
    QList<ProjectRunState> seen;
    const QMetaObject::Connection watch
        = QObject::connect(&runStates, &ProjectRunStateStore::statesChanged, [&] { seen.append(state(*project)); });
    // The task is kept, not awaited. A QCoro task runs at once up to its first suspension, so the
    // state is already starting on the next line while the start itself is still unfinished.
    QCoro::Task<bool> first = provider->start(*project);
    ASSERT_EQ(state(*project), ProjectRunState::starting);
    // The refused calls report false and must not touch the state, or the first start would lose
    // its hold on the project.
    EXPECT_FALSE(test::await(provider->start(*project)));
    EXPECT_FALSE(test::await(provider->stop(*project)));
    EXPECT_FALSE(test::await(provider->restart(*project)));
    EXPECT_EQ(state(*project), ProjectRunState::starting);
    // A QCoro task can only be moved, so the pending start is handed over to await, which lets it
    // run to its end.
    EXPECT_TRUE(test::await(std::move(first))) << message(*project).toStdString();
    QObject::disconnect(watch);
    // Exactly two changes: a refused call that wrote a state, even for a moment, would show up as
    // an extra entry.
    EXPECT_EQ(seen, QList<ProjectRunState>({ ProjectRunState::starting, ProjectRunState::running }));
    EXPECT_EQ(test::httpBody(int(*project->hostPort()), "/index.php").left(6), QByteArray("front "));
}

// Runs a table of spoiled projects through start. Each must end as failed, with a message that
// names the cause.
TEST_F(AppleContainerProviderTest, StartFailuresLeaveTheirReasonWithTheFailedState)
{
    // One way to spoil a project, with the test its message must pass. A predicate is used instead
    // of a fixed text because some messages end in words from the engine or the container, which
    // can vary.
    struct Case
    {
        const char *what;
        std::function<void(Project &)> prepare;
        std::function<bool(const QString &)> expected;
    };
    const Case cases[] = {
        { "no folder", [](Project &project) { project.setPath(QString()); },
            [](const QString &m) { return m == QStringLiteral("This project has no folder on disk to serve."); } },
        { "a server that cannot start",
            [](Project &project) { QDir(project.path() + QStringLiteral("/public")).removeRecursively(); },
            [](const QString &m) {
                // The fixed part comes from the provider and the rest from the container's own
                // output, which has to name the missing folder as seen inside the container.
                return m.startsWith(QLatin1String("The container exited right after starting: "))
                    && m.contains(QLatin1String("/app/public"));
            } },
        { "an image the engine refuses",
            [](Project &project) { project.setContainerImage(QStringLiteral("php:Bad Tag")); },
            [](const QString &m) { return m.contains(QLatin1String("php:Bad Tag")); } },
        { "an image that cannot be pulled",
            [](Project &project) { project.setContainerImage(QStringLiteral("127.0.0.1:1/tessary/php:none")); },
            [](const QString &m) {
                // The prefix is 44 characters long, so a size above 48 means that at least five
                // characters of reason follow it. The image address points at the local machine,
                // so no outside network is involved.
                return m.startsWith(QLatin1String("Couldn't pull 127.0.0.1:1/tessary/php:none. ")) && m.size() > 48;
            } },
        { "a host port no system has", [](Project &project) { project.setHostPort(70000); },
            [](const QString &m) {
                // 70000 lies above 65535, the highest TCP port, and the message repeats the number
                // so the user can find the setting.
                return m == QStringLiteral("The project's host port 70000 is not between 1 and 65535.");
            } },
    };
    // A new project for each case keeps the state, message and port of one failure from leaking
    // into the next.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Project *project = makeProject(ProjectType::laravel);
        c.prepare(*project);
        EXPECT_FALSE(test::await(provider->start(*project)));
        EXPECT_EQ(state(*project), ProjectRunState::failed);
        EXPECT_TRUE(c.expected(message(*project))) << message(*project).toStdString();
        // The second half lets the "no folder" case through, which may fail before a port is
        // assigned. In the other cases a port must be there even though the start failed.
        EXPECT_TRUE(project->hostPort() || project->path().isEmpty()) << "the port is kept before any image step";
    }
    // Nothing was made for the project without a folder.
    const Project &empty = *context->find<Project>(projects.first());
    // Relies on "no folder" staying the first entry of the table, since the project is looked up
    // through projects.first().
    EXPECT_EQ(engineState(name(empty, AppleContainerProvider::applicationPrefix)), QStringLiteral("absent"));
}

// Covers two failures that come from the surroundings and not from the project: an engine that
// fails every command, and a router script that cannot be written.
TEST_F(AppleContainerProviderTest, AnEngineThatDoesNotWorkOrAnUnwritableRouterFailsTheStart)
{
    const QString fake = test::writeFile(folder.filePath(QStringLiteral("bin/podman")), "#!/bin/sh\nexit 125\n");
    // The script needs the execute bit; without it the program could not be launched at all, and
    // its exit code 125 would never be seen.
    QFile::setPermissions(fake, QFile::permissions(fake) | QFileDevice::ExeOwner);
    ContainerService::Options broken;
    broken.fixedPaths = { fake };
    ContainerService brokenService(broken);
    // Shares runStates with the regular provider, so state() and message() also read what this one
    // stores.
    AppleContainerProvider brokenProvider(brokenService, runStates, keychain, secrets, shortOptions(folder.path()));
    Project *project = makeProject(ProjectType::laravel);
    EXPECT_FALSE(test::await(brokenProvider.start(*project)));
    EXPECT_EQ(message(*project), AppleContainerProvider::engineNotWorkingMessage());
    // The line above ties the message to its function; this one pins the wording, so a change of
    // text has to be made on purpose.
    EXPECT_EQ(message(*project),
        QStringLiteral("The container system isn't working. Open a terminal and run `podman info` to see why, then "
                       "try again."));

    // A plain file where a parent folder is needed makes creating blocked/Container fail even for
    // root, which removing write permission would not.
    test::writeFile(folder.filePath(QStringLiteral("blocked")), "a file where the router's folder should be");
    AppleContainerProvider noRouter(
        service, runStates, keychain, secrets, shortOptions(folder.filePath(QStringLiteral("blocked/Container"))));
    // The same project still carries the message of the first failure, so this also shows that a
    // new start replaces it.
    EXPECT_FALSE(test::await(noRouter.start(*project)));
    EXPECT_EQ(message(*project), QStringLiteral("Couldn't prepare the container router script."));
}

TEST_F(AppleContainerProviderTest, PulledImageShowsItsProgressAndReachesTheLog)
{
    test::TestRegistry registry;
    ASSERT_EQ(registry.error(), QString());
    // The random tag, 32 hex digits, differs on each run, so an image left by an earlier run
    // cannot be mistaken for this one and spare the pull.
    const QString reference = registry.push(
        PodmanFixture::phpImage, QStringLiteral("tessary/php:") + QUuid::createUuid().toString(QUuid::Id128));
    ASSERT_FALSE(reference.isEmpty()) << registry.error().toStdString();
    Project *project = makeProject(ProjectType::staticSite, {}, reference);
    QStringList messages;
    // Here a missing message is recorded as "(none)", so that it can be told apart from one that
    // is present but empty.
    const QMetaObject::Connection watch = QObject::connect(&runStates, &ProjectRunStateStore::statusMessagesChanged,
        [&] { messages.append(runStates.statusMessage(project->id()).value_or(QStringLiteral("(none)"))); });
    // The result is only stored for now. An ASSERT returns from the test at once, and would leave
    // the container and the pulled image behind if it came before the cleanup.
    const bool started = test::await(provider->start(*project));
    QObject::disconnect(watch);
    // The container goes first, because Podman refuses to remove an image that a container still
    // uses.
    podman.run(
        { QStringLiteral("rm"), QStringLiteral("--force"), name(*project, AppleContainerProvider::applicationPrefix) });
    podman.run({ QStringLiteral("rmi"), reference });
    ASSERT_TRUE(started) << message(*project).toStdString();

    // Four is the least possible: service start, pull, one progress line, cleared. A slower pull
    // may report more progress, so the end is checked with last() and not by index.
    ASSERT_GE(messages.size(), 4) << messages.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(messages.at(0), QStringLiteral("Starting the container service…"));
    EXPECT_EQ(messages.at(1), QStringLiteral("Pulling image ") + reference + QStringLiteral("…"));
    EXPECT_TRUE(messages.at(2).startsWith(QStringLiteral("Pulling image · "))) << messages.at(2).toStdString();
    EXPECT_EQ(messages.last(), QStringLiteral("(none)"));
    // The pull's own lines are in the log under the project's name.
    bool logged = false;
    // The log is shared by the whole process, so an entry counts only if its thread is this
    // project's name.
    for (const ActivityEntry &entry : ActivityService::shared().entries())
        logged = logged || (entry.thread == project->name() && entry.status.contains(QLatin1String("Copying blob")));
    EXPECT_TRUE(logged);
}

// Changes the engine behind the provider's back and checks what refreshStatus makes of it: which
// states it corrects, and which it must leave as they are.
TEST_F(AppleContainerProviderTest, RefreshFollowsTheEngineButLeavesFailuresAndTransitionsAlone)
{
    Project *project = makeProject(ProjectType::staticSite);
    // Set by hand because no start assigns one here. The container below publishes this port, and
    // the refresh needs it to know where to probe.
    project->setHostPort(test::freeLoopbackPort());
    const QString application = name(*project, AppleContainerProvider::applicationPrefix);

    // A container started outside the program is picked up, and its port probed.
    ContainerService::RunSpec outside(
        application, project->id().toString(QUuid::WithoutBraces).toUpper(), PodmanFixture::phpImage);
    outside.publishedPorts = { QStringLiteral("127.0.0.1:%1:80").arg(*project->hostPort()) };
    outside.command = { QStringLiteral("php"), QStringLiteral("-S"), QStringLiteral("0.0.0.0:80") };
    outside.init = true;
    ASSERT_TRUE(test::await(service.run(outside)).succeeded());
    // A running container does not yet mean that PHP is listening. Without this wait of up to ten
    // seconds, the probe in the refresh could come too early and report the project as
    // unreachable.
    ASSERT_TRUE(test::waitUntil([&] { return !test::httpGet(int(*project->hostPort()), "/").isEmpty(); }, 10000));
    test::await(provider->refreshStatus(*project));
    EXPECT_EQ(state(*project), ProjectRunState::running);
    EXPECT_EQ(runStates.reachability(project->id()), true);

    // The container runs throughout the loop, so a refresh that simply copied the engine's view
    // would overwrite each of these with running.
    for (const ProjectRunState kept :
        { ProjectRunState::failed, ProjectRunState::starting, ProjectRunState::stopping }) {
        runStates.setState(kept, project->id());
        test::await(provider->refreshStatus(*project));
        EXPECT_EQ(state(*project), kept);
    }

    // The loop ends on stopping, which a refresh leaves alone, so the state has to go back to
    // running before the removal can be noticed.
    runStates.setState(ProjectRunState::running, project->id());
    test::await(service.removeContainer(application));
    test::await(provider->refreshStatus(*project));
    EXPECT_EQ(state(*project), ProjectRunState::stopped);
    EXPECT_EQ(runStates.reachability(project->id()), std::nullopt);

    // A listing that fails keeps what the store holds.
    const QString fake = test::writeFile(folder.filePath(QStringLiteral("bin/podman")), "#!/bin/sh\nexit 125\n");
    QFile::setPermissions(fake, QFile::permissions(fake) | QFileDevice::ExeOwner);
    ContainerService::Options broken;
    broken.fixedPaths = { fake };
    ContainerService brokenService(broken);
    AppleContainerProvider brokenProvider(brokenService, runStates, keychain, secrets, shortOptions(folder.path()));
    // The container is already gone, so a listing that worked would lead to stopped. Staying
    // running and reachable shows that a failed listing is not taken for an empty one.
    runStates.setState(ProjectRunState::running, project->id());
    runStates.setServedReachability(true, project->id());
    test::await(brokenProvider.refreshStatus(*project));
    EXPECT_EQ(state(*project), ProjectRunState::running);
    EXPECT_EQ(runStates.reachability(project->id()), true);
}

// Stopping what is not running is not a failure: the project is as stopped as the user asked.
TEST_F(AppleContainerProviderTest, StopOfAProjectThatNeverRanStopsIt)
{
    Project *project = makeProject(ProjectType::laravel);
    // Claims a running project for which no container was ever made, so stop finds nothing in the
    // engine and still has to correct the store.
    runStates.setState(ProjectRunState::running, project->id());
    EXPECT_TRUE(test::await(provider->stop(*project)));
    EXPECT_EQ(state(*project), ProjectRunState::stopped);
    test::await(provider->removeContainers(project->id()));
    EXPECT_EQ(state(*project), ProjectRunState::stopped);
}

TEST_F(AppleContainerProviderTest, PortsVariablesAndNames)
{
    Project *project = makeProject(ProjectType::laravel);
    // Zero counts as no port chosen and resolves to 80, while the host port is passed on
    // unchanged.
    project->setContainerPort(0);
    project->setHostPort(8123);
    EXPECT_EQ(provider->resolvePorts(*project).container, 80);
    EXPECT_EQ(provider->resolvePorts(*project).host, 8123);
    EXPECT_EQ(provider->localUrl(*project), QUrl(QStringLiteral("http://127.0.0.1:8123")));
    // The id is given in upper case and comes out in lower case without braces, directly after the
    // prefix.
    EXPECT_EQ(
        AppleContainerProvider::containerName(
            QUuid::fromString(QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF")), QStringLiteral("tessary-")),
        QStringLiteral("tessary-6f9619ff-8b86-d011-b42d-00c04fc964ff"));

    // Without any environment the result is a present but empty set. That differs from nullopt,
    // which stands for variables that could not be read.
    EXPECT_EQ(provider->localEnvironmentVariables(*project), ContainerDatabaseSpec::Variables {});
    addEnvironment(*project, QStringLiteral("staging"), { { QStringLiteral("WHO"), QStringLiteral("staging") } });
    // With no environment called local, the one that exists is used.
    EXPECT_EQ(provider->localEnvironmentVariables(*project)->value(QStringLiteral("WHO")), QStringLiteral("staging"));
    addEnvironment(*project, QStringLiteral("local"), { { QStringLiteral("WHO"), QStringLiteral("local") } });
    // Once local exists it wins, although staging was added before it.
    EXPECT_EQ(provider->localEnvironmentVariables(*project)->value(QStringLiteral("WHO")), QStringLiteral("local"));

    // Sealed variables that cannot be opened are an error, not an empty list.
    SecretAccess otherKey(keychain, SecretAccess::KeySource::ephemeral);
    // Uses the same keychain but a different, ephemeral key, so the variables sealed above cannot
    // be opened.
    AppleContainerProvider locked(service, runStates, keychain, otherKey, shortOptions(folder.path()));
    EXPECT_FALSE(locked.localEnvironmentVariables(*project).has_value());
    // The start gives up instead of running the project without its variables.
    EXPECT_FALSE(test::await(locked.start(*project)));
    EXPECT_EQ(message(*project),
        QStringLiteral("Couldn't read the project's local variables: the keyring is locked or unavailable."));

    EXPECT_EQ(provider->displayName(), QStringLiteral("Podman Containers"));
    EXPECT_EQ(provider->id(), QStringLiteral("apple-container"));
    EXPECT_TRUE(provider->isAvailable());
}

// Checks how the exit message picks one line out of a container's log.
TEST(AppleContainerProviderExitMessageTest, LastLineWithTextOrTheHint)
{
    // The last three lines hold only whitespace and are passed over, and the two spaces after
    // "boom" are cut off.
    EXPECT_EQ(AppleContainerProvider::exitMessage(QStringLiteral("starting\nPHP Fatal error: boom  \n\n   \n\t\n")),
        QStringLiteral("The container exited right after starting: PHP Fatal error: boom"));
    // Windows line ends and the Unicode paragraph separator must not reach the message: "a\r\nb"
    // followed by U+2029 yields just "b".
    EXPECT_EQ(AppleContainerProvider::exitMessage(QStringLiteral("a\r\nb\u2029")),
        QStringLiteral("The container exited right after starting: b"));
    // With no text to quote, the message points to the logs instead of ending in an empty reason.
    EXPECT_EQ(AppleContainerProvider::exitMessage(QString()),
        QStringLiteral("The container exited right after starting. Check the logs for details."));
}

TEST(AppleContainerProviderCompositionTest, TheEngineBuildsOneProviderOverTheOneContainerService)
{
    // Compares addresses, not values: the shared provider must use the very same service object as
    // the rest of the program, not a second one of its own.
    EXPECT_EQ(&AppleContainerProvider::shared().service(), &ContainerService::shared());
    EXPECT_EQ(AppleContainerProvider::shared().id(), QStringLiteral("apple-container"));
}
