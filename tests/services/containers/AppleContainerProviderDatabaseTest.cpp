// Projects with a database sidecar: the sidecar's start, and the dump and restore through it, against
// real MariaDB and PostgreSQL servers inside containers built from this machine's packages (the
// images' own start-up is a stand-in that sets the databases up from the variables the provider
// hands them).

#include "ContainerProviderRig.h"
#include "HttpGet.h"

#include <QFile>

using namespace tessary;
using test::PodmanFixture;

namespace {

// Adds numbered SQL files and a blocking restore to the provider fixture. Input and dump files
// share one counter, so no two of them in a test have the same name and a later dump can't be
// mistaken for an earlier one.
class AppleContainerProviderDatabaseTest : public test::ContainerProviderTest
{
protected:
    QString sqlFile(const QByteArray &sql)
    {
        return test::writeFile(folder.filePath(QStringLiteral("sql-%1.sql").arg(++files)), sql);
    }
    QString dumpPath() { return folder.filePath(QStringLiteral("dump-%1.sql").arg(++files)); }
    // An unreadable or missing file gives empty bytes, so a check for text in a dump that was not
    // written fails instead of passing unnoticed.
    static QByteArray contents(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Writes the SQL to a new file, because the provider restores from a path, and waits for the
    // outcome. By default a stopped sidecar is not started.
    DatabaseTransferOutcome restore(Project &project, const QByteArray &sql, bool startIfNeeded = false)
    {
        return test::await(provider->restoreDatabase(project, sqlFile(sql), startIfNeeded));
    }

    int files = 0;
};

} // namespace

TEST_F(AppleContainerProviderDatabaseTest, MariaDbProjectRunsWithItsSidecarAndItsDatabaseMovesInAndOut)
{
    // The password holds a quote, a space and a dollar sign, so it only arrives whole if no shell
    // or SQL text along the way reinterprets it. TESSARY_DOCROOT is set to a value that the
    // provider has to override.
    Project *project = makeProject(ProjectType::laravel,
        { { QStringLiteral("DB_CONNECTION"), QStringLiteral("mariadb") },
            { QStringLiteral("DB_DATABASE"), QStringLiteral("shop") },
            { QStringLiteral("DB_USERNAME"), QStringLiteral("laravel") },
            { QStringLiteral("DB_PASSWORD"), QStringLiteral("p'w d$x") },
            { QStringLiteral("TESSARY_DOCROOT"), QStringLiteral("/elsewhere") } });
    ASSERT_TRUE(test::await(provider->start(*project))) << message(*project).toStdString();
    EXPECT_EQ(state(*project), ProjectRunState::running);
    const QString application = name(*project, AppleContainerProvider::applicationPrefix);
    const QString sidecar = name(*project, AppleContainerProvider::sidecarPrefix);
    EXPECT_EQ(engineState(sidecar), QStringLiteral("running"));
    const auto address = test::await(service.ipAddress(sidecar));
    ASSERT_TRUE(address);

    // The application finds the sidecar by address on the private network; the plan's variables win
    // over the project's own.
    const QStringList environment = containerEnvironment(application);
    EXPECT_TRUE(environment.contains(QStringLiteral("DB_HOST=") + *address));
    EXPECT_TRUE(environment.contains(QStringLiteral("DB_PORT=3306")));
    EXPECT_TRUE(environment.contains(QStringLiteral("TESSARY_DOCROOT=/app/public")));
    // The page prints what PHP itself sees, so this shows that the address, the port and the
    // document root reach the running application and not just the container's configuration.
    EXPECT_EQ(test::httpBody(int(*project->hostPort()), "/"),
        QByteArray("front /index.php / ") + address->toUtf8() + " 3306 /app/public");
    // Opens a connection from inside the application container to the address in its own
    // variables; exit code 0 means that the sidecar can be reached on the private network.
    EXPECT_EQ(podman
                  .run({ QStringLiteral("exec"), application, QStringLiteral("php"), QStringLiteral("-r"),
                      QStringLiteral("exit(@fsockopen(getenv('DB_HOST'), (int) getenv('DB_PORT')) ? 0 : 1);") })
                  .exitCode,
        0);
    // The extension install ran at start, and said so in the container's log.
    EXPECT_TRUE(
        test::await(provider->logs(*project)).contains(QLatin1String("docker-php-ext-install: installing pdo_mysql")));
    // The sidecar publishes nothing.
    EXPECT_EQ(podman.run({ QStringLiteral("port"), sidecar }).standardOutput.trimmed(), QString());

    EXPECT_EQ(restore(*project,
                  "CREATE TABLE t (id INT PRIMARY KEY, name VARCHAR(20));\n"
                  "INSERT INTO t VALUES (1, 'O''Brien'), (2, 'plain');\n"),
        DatabaseTransferOutcome::succeeded());
    const QString dump = dumpPath();
    ASSERT_EQ(test::await(provider->backupDatabase(*project, dump, false)), DatabaseTransferOutcome::succeeded());
    const QByteArray dumped = contents(dump);
    EXPECT_TRUE(dumped.contains("CREATE TABLE `t`"));
    // The name given as O''Brien in SQL is stored with one quote and written by the dump as
    // O\'Brien, so the check also covers that the quote survived the way in and out.
    EXPECT_TRUE(dumped.contains("(1,'O\\'Brien'),\n(2,'plain')")) << dumped.right(600).toStdString();

    // The dump brings the table back.
    ASSERT_EQ(restore(*project, "DROP TABLE t;"), DatabaseTransferOutcome::succeeded());
    ASSERT_EQ(test::await(provider->restoreDatabase(*project, dump, false)), DatabaseTransferOutcome::succeeded());
    const QString again = dumpPath();
    ASSERT_EQ(test::await(provider->backupDatabase(*project, again, false)), DatabaseTransferOutcome::succeeded());
    EXPECT_TRUE(contents(again).contains("(1,'O\\'Brien'),\n(2,'plain')"));

    // The table doesn't exist, and error 1146 from the database client has to come back as the
    // message of the outcome, not just as a failure.
    const DatabaseTransferOutcome refused = restore(*project, "INSERT INTO nope VALUES (1);");
    EXPECT_EQ(refused.kind, DatabaseTransferOutcome::Kind::failed);
    EXPECT_TRUE(refused.message.startsWith(QLatin1String("ERROR 1146"))) << refused.message.toStdString();

    // Stopped, the sidecar is started only when allowed, and stopped again afterwards.
    const QString sidecarId = podman
                                  .run({ QStringLiteral("container"), QStringLiteral("inspect"),
                                      QStringLiteral("--format"), QStringLiteral("{{.Id}}"), sidecar })
                                  .standardOutput;
    ASSERT_TRUE(test::await(provider->stop(*project)));
    EXPECT_NE(engineState(sidecar), QStringLiteral("running"));
    // Without permission to start the sidecar the outcome is skipped, not failed, and the message
    // names the direction of the transfer.
    EXPECT_EQ(test::await(provider->backupDatabase(*project, dumpPath(), false)),
        DatabaseTransferOutcome::skipped(
            QStringLiteral("The database sidecar isn't running. Start the project to back up its database.")));
    EXPECT_EQ(restore(*project, "SELECT 1;"),
        DatabaseTransferOutcome::skipped(
            QStringLiteral("The database sidecar isn't running. Start the project to restore its database.")));
    const QString whileStopped = dumpPath();
    // With permission the provider starts the sidecar, dumps and stops it again. The project
    // counts as stopped throughout, since its application container isn't part of this.
    EXPECT_EQ(
        test::await(provider->backupDatabase(*project, whileStopped, true)), DatabaseTransferOutcome::succeeded());
    EXPECT_TRUE(contents(whileStopped).contains("(1,'O\\'Brien'),\n(2,'plain')"));
    EXPECT_NE(engineState(sidecar), QStringLiteral("running"));
    EXPECT_EQ(state(*project), ProjectRunState::stopped);
    // The third row goes in through a sidecar that runs just for this restore. Finding it in the
    // dump after the restart shows that the row outlived both stops.
    EXPECT_EQ(restore(*project, "INSERT INTO t VALUES (3, 'three');", true), DatabaseTransferOutcome::succeeded());
    EXPECT_NE(engineState(sidecar), QStringLiteral("running"));

    // The data lives in the volume: a start uses the stopped sidecar again.
    ASSERT_TRUE(test::await(provider->start(*project))) << message(*project).toStdString();
    const QString afterRestart = dumpPath();
    EXPECT_EQ(
        test::await(provider->backupDatabase(*project, afterRestart, false)), DatabaseTransferOutcome::succeeded());
    EXPECT_TRUE(contents(afterRestart).contains("(1,'O\\'Brien'),\n(2,'plain'),\n(3,'three')"));
    // The stopped sidecar was started again, not made anew.
    EXPECT_EQ(podman
                  .run({ QStringLiteral("container"), QStringLiteral("inspect"), QStringLiteral("--format"),
                      QStringLiteral("{{.Id}}"), sidecar })
                  .standardOutput,
        sidecarId);
}

TEST_F(AppleContainerProviderDatabaseTest, PostgresProjectWithoutAPasswordIsTrustedAndAFailedStatementFailsTheRestore)
{
    // No user and no password are given, so the start, the dump and the restore below have to work
    // without any login from the project.
    Project *project = makeProject(ProjectType::laravel,
        { { QStringLiteral("DB_CONNECTION"), QStringLiteral("pgsql") },
            { QStringLiteral("DB_DATABASE"), QStringLiteral("app") } });
    ASSERT_TRUE(test::await(provider->start(*project))) << message(*project).toStdString();
    EXPECT_TRUE(containerEnvironment(name(*project, AppleContainerProvider::applicationPrefix))
                    .contains(QStringLiteral("DB_PORT=5432")));
    // The installer's own output (this image has no apt-get) reaches the container's log.
    EXPECT_TRUE(test::await(provider->logs(*project)).contains(QLatin1String("apt-get")));

    EXPECT_EQ(restore(*project, "CREATE TABLE t (id int, name text);\nINSERT INTO t VALUES (1, 'O''Brien');\n"),
        DatabaseTransferOutcome::succeeded());
    const QString dump = dumpPath();
    ASSERT_EQ(test::await(provider->backupDatabase(*project, dump, false)), DatabaseTransferOutcome::succeeded());
    // A PostgreSQL dump writes rows as COPY data: columns are separated by a tab and the quote
    // needs no escape, unlike in the MariaDB dump above.
    EXPECT_TRUE(contents(dump).contains("COPY public.t (id, name) FROM stdin;\n1\tO'Brien\n"));

    // psql would go on past the error and answer 0; the restore must not be taken for a success.
    const DatabaseTransferOutcome failed = restore(*project, "INSERT INTO nope VALUES (1);\nSELECT 1;\n");
    EXPECT_EQ(failed.kind, DatabaseTransferOutcome::Kind::failed);
    EXPECT_TRUE(failed.message.contains(QLatin1String("relation \"nope\" does not exist")))
        << failed.message.toStdString();
}

TEST_F(AppleContainerProviderDatabaseTest, UserWithoutPasswordGetsTheVolumesOwnRootPasswordFromTheKeyring)
{
    // The user is named but the password is empty, which makes the provider create a root password
    // of its own for the sidecar.
    Project *project = makeProject(ProjectType::wordpress,
        { { QStringLiteral("DB_NAME"), QStringLiteral("wp") }, { QStringLiteral("DB_USER"), QStringLiteral("web") },
            { QStringLiteral("DB_PASSWORD"), QString() } });
    ASSERT_TRUE(test::await(provider->start(*project))) << message(*project).toStdString();
    const QString volume = name(*project, AppleContainerProvider::sidecarPrefix);
    // The account is made from the volume's name, which is the same text as the sidecar's name, so
    // the password belongs to the data and not to one start of the container.
    const QString account = QStringLiteral("container_db_root_") + volume;
    const std::optional<QString> password = keychain.getItem(account);
    ASSERT_TRUE(password);
    EXPECT_GE(password->size(), 24);
    EXPECT_TRUE(test::await(provider->logs(*project)).contains(QLatin1String("installing mysqli")));

    // It reaches the sidecar in its environment, never on a command line Podman keeps.
    const QString sidecar = name(*project, AppleContainerProvider::sidecarPrefix);
    EXPECT_TRUE(containerEnvironment(sidecar).contains(QStringLiteral("MYSQL_ROOT_PASSWORD=") + *password));
    const QString created = podman
                                .run({ QStringLiteral("container"), QStringLiteral("inspect"),
                                    QStringLiteral("--format"), QStringLiteral("{{.Config.CreateCommand}}"), sidecar })
                                .standardOutput;
    // An empty answer from Podman would let the next check pass without proving anything, so the
    // command has to be there first.
    EXPECT_FALSE(created.isEmpty());
    EXPECT_FALSE(created.contains(*password));

    EXPECT_EQ(restore(*project, "CREATE TABLE posts (id INT);"), DatabaseTransferOutcome::succeeded());
    ASSERT_TRUE(test::await(provider->restart(*project))) << message(*project).toStdString();
    // The data in the volume was set up with this password. A new one made at the restart would no
    // longer fit that data, so the stored one has to be used again.
    EXPECT_EQ(keychain.getItem(account), password);

    // Removing the containers takes the volume and the keychain item along. A password left
    // without its volume would have nothing to open.
    test::await(provider->removeContainers(project->id()));
    EXPECT_EQ(engineState(sidecar), QStringLiteral("absent"));
    EXPECT_NE(podman.run({ QStringLiteral("volume"), QStringLiteral("exists"), volume }).exitCode, 0);
    EXPECT_EQ(keychain.getItem(account), std::nullopt);
}

TEST_F(AppleContainerProviderDatabaseTest, ProjectWithoutADatabaseHasNothingToTransfer)
{
    // None of the project's variables names a database. Both transfers are allowed to start a
    // sidecar and still skip, and the last check shows that none was made on the way.
    Project *project = makeProject(ProjectType::laravel, { { QStringLiteral("APP_NAME"), QStringLiteral("x") } });
    EXPECT_EQ(test::await(provider->backupDatabase(*project, dumpPath(), true)),
        DatabaseTransferOutcome::skipped(QStringLiteral("This project has no database to back up.")));
    EXPECT_EQ(restore(*project, "SELECT 1;", true),
        DatabaseTransferOutcome::skipped(QStringLiteral("This project has no database to restore into.")));
    EXPECT_EQ(engineState(name(*project, AppleContainerProvider::sidecarPrefix)), QStringLiteral("absent"));
}

namespace {

// A stand-in engine for the transfer's retries: the sidecar is listed in the state FAKE_STATE (and
// starts at once), and each dump or restore fails while a counter is below FAKE_FAILURES, with
// FAKE_ERROR on standard error. Every command it is given is counted in calls.log.
class AppleContainerProviderTransferTest : public test::ContainerProviderTest
{
protected:
    // The base fixture is set up first, since makeProject and the sidecar's name used later rely
    // on what it prepares.
    void SetUp() override
    {
        ContainerProviderTest::SetUp();
        project = makeProject(ProjectType::laravel, { { QStringLiteral("DB_DATABASE"), QStringLiteral("app") } });
    }
    // Writes a shell script in place of podman and builds a service and a provider on it. The
    // script counts an exec call as a transfer attempt if its arguments contain "dump" or
    // "--interactive"; other exec calls, such as readiness checks, succeed at once. With failures
    // set to 2, the attempts that find the counter at 0 and 1 fail, and the third finds 2 and
    // succeeds. The listed state stays the same after a start, because it is fixed text in the
    // script.
    void useFakeEngine(const QByteArray &state, int failures, const QByteArray &error, bool infoWorks = true)
    {
        const QByteArray sidecar = name(*project, AppleContainerProvider::sidecarPrefix).toUtf8();
        const QByteArray dir = folder.path().toUtf8();
        // The error text goes through a file because it may hold quotes, as in "Can't connect",
        // which would end the quoted strings of the script.
        test::writeFile(folder.filePath(QStringLiteral("error")), error + '\n');
        // The script reads its standard input to the end before it answers, so that the sender of
        // a restore can write everything and doesn't meet a closed pipe. On success it prints a
        // line of SQL, which makes a dump that isn't empty.
        const QString script = test::writeFile(folder.filePath(QStringLiteral("bin/podman")),
            "#!/bin/sh\n"
            "echo \"$*\" >> '"
                + dir
                + "/calls.log'\n"
                  "case \"$1\" in\n"
                  "info) exit "
                + QByteArray(infoWorks ? "0" : "125")
                + " ;;\n"
                  "ps) echo '[{\"Names\": [\""
                + sidecar + "\"], \"State\": \"" + state
                + "\"}]' ;;\n"
                  "container) echo '[{\"NetworkSettings\": {\"Networks\": {\"n\": {\"IPAddress\": \"10.89.0.9\"}}}}]' "
                  ";;\n"
                  "exec)\n"
                  "  case \"$*\" in *dump*|*--interactive*) ;; *) exit 0 ;; esac\n"
                  "  count=$(cat '"
                + dir + "/attempts' 2>/dev/null || echo 0); echo $((count + 1)) > '" + dir
                + "/attempts'\n"
                  "  cat >/dev/null\n"
                  "  if [ \"$count\" -lt "
                + QByteArray::number(failures) + " ]; then cat '" + dir
                + "/error' >&2; exit 1; fi\n"
                  "  echo 'SELECT 1;' ;;\n"
                  "esac\n"
                  "exit 0\n");
        // The file is written as plain text, so the owner's right to execute it has to be added
        // before the service can run it.
        QFile::setPermissions(script, QFile::permissions(script) | QFileDevice::ExeOwner);
        ContainerService::Options options;
        options.fixedPaths = { script };
        fake = std::make_unique<ContainerService>(options);
        fakeProvider = std::make_unique<AppleContainerProvider>(
            *fake, runStates, keychain, secrets, shortOptions(folder.filePath(QStringLiteral("Container"))));
    }
    // A missing counter file reads as empty and converts to 0, which is the right answer when no
    // attempt was made.
    int attempts() const { return QString::fromUtf8(readAll(QStringLiteral("attempts"))).trimmed().toInt(); }
    // Counts the logged commands that begin with "stop ", the space included, so that a longer
    // command word with the same beginning isn't counted.
    int stops() const
    {
        const QList<QByteArray> calls = readAll(QStringLiteral("calls.log")).split('\n');
        return int(std::count_if(
            calls.cbegin(), calls.cend(), [](const QByteArray &call) { return call.startsWith("stop "); }));
    }
    QByteArray readAll(const QString &file) const
    {
        QFile opened(folder.filePath(file));
        return opened.open(QIODevice::ReadOnly) ? opened.readAll() : QByteArray();
    }
    // Both transfers pass true, so the provider may start a stopped sidecar; whether it has to
    // depends on the state given to useFakeEngine.
    DatabaseTransferOutcome backup()
    {
        return test::await(fakeProvider->backupDatabase(*project, folder.filePath(QStringLiteral("d.sql")), true));
    }
    DatabaseTransferOutcome restore()
    {
        const QString input = test::writeFile(folder.filePath(QStringLiteral("in.sql")), "CREATE TABLE x (a INT);");
        return test::await(fakeProvider->restoreDatabase(*project, input, true));
    }

    Project *project = nullptr;
    // The provider refers to this service, so it is declared after it and destroyed before it.
    std::unique_ptr<ContainerService> fake;
    std::unique_ptr<AppleContainerProvider> fakeProvider;
};

} // namespace

TEST_F(AppleContainerProviderTransferTest, DumpsAreTriedAgainWhileAFreshSidecarWarmsUp)
{
    useFakeEngine("exited", 2, "mysqldump: Got error: 2002: Can't connect to server");
    EXPECT_EQ(backup(), DatabaseTransferOutcome::succeeded());
    // Two failures and one success make three attempts. The sidecar is stopped once, after the
    // last attempt, and not between them.
    EXPECT_EQ(attempts(), 3);
    EXPECT_EQ(stops(), 1) << "the sidecar started for the dump is stopped again";
}

TEST_F(AppleContainerProviderTransferTest, EveryAttemptFailingGivesTheLastMessage)
{
    // 100 failures are more than the provider will try, so the count below is its own limit of 10
    // attempts. A dump changes nothing in the database, so it is repeated even after an error that
    // isn't about the connection, such as this refused login.
    useFakeEngine("exited", 100, "mysqldump: Got error: 1045: Access denied");
    EXPECT_EQ(backup(), DatabaseTransferOutcome::failed(QStringLiteral("mysqldump: Got error: 1045: Access denied")));
    EXPECT_EQ(attempts(), 10);
}

TEST_F(AppleContainerProviderTransferTest, RestoreIsTriedAgainOnlyWhenItCouldNotConnect)
{
    // The client's error 2003 means that no connection was made, so no statement can have run and
    // the restore may be repeated: two failures, then success on the third attempt.
    useFakeEngine("exited", 2, "ERROR 2003 (HY000): Can't connect to server on '127.0.0.1' (115)");
    EXPECT_EQ(restore(), DatabaseTransferOutcome::succeeded());
    EXPECT_EQ(attempts(), 3);
}

// Statements may already have run when a restore fails after connecting: it is not repeated.
TEST_F(AppleContainerProviderTransferTest, RestoreThatReachedTheDatabaseIsNotRepeated)
{
    useFakeEngine("exited", 1, "ERROR 1062 (23000) at line 40: Duplicate entry '1' for key 'PRIMARY'");
    EXPECT_EQ(restore(),
        DatabaseTransferOutcome::failed(
            QStringLiteral("ERROR 1062 (23000) at line 40: Duplicate entry '1' for key 'PRIMARY'")));
    // A second attempt would have succeeded, since the script fails just once here. The failed
    // outcome and the count of 1 together show that none was made.
    EXPECT_EQ(attempts(), 1);
}

TEST_F(AppleContainerProviderTransferTest, RunningSidecarGetsOneAttemptAndKeepsRunning)
{
    // A sidecar that already runs isn't warming up, so the first failure is final. It wasn't
    // started for the transfer either, so it must not be stopped afterwards.
    useFakeEngine("running", 1, "mysqldump: Got error: 2013: Lost connection");
    EXPECT_EQ(backup(), DatabaseTransferOutcome::failed(QStringLiteral("mysqldump: Got error: 2013: Lost connection")));
    EXPECT_EQ(attempts(), 1);
    EXPECT_EQ(stops(), 0);
}

TEST_F(AppleContainerProviderTransferTest, EngineThatDoesNotWorkFailsTheTransferWithItsOwnWords)
{
    // With no failures set for the transfers, the failing info command is the one thing that can
    // stop them. The last check makes sure that the text for a transfer is distinct from the
    // provider's general message.
    useFakeEngine("exited", 0, "", false);
    const QString expected = QStringLiteral(
        "The container service isn't working. Open a terminal and run `podman info` to see why, then try again.");
    EXPECT_EQ(backup(), DatabaseTransferOutcome::failed(expected));
    EXPECT_EQ(restore(), DatabaseTransferOutcome::failed(expected));
    EXPECT_NE(expected, AppleContainerProvider::engineNotWorkingMessage());
}

// A database that never says it is ready does not keep the project from starting: the checks run out
// and the start goes on.
TEST_F(AppleContainerProviderTransferTest, SidecarThatNeverReportsReadyStillLetsTheProjectStart)
{
    const QByteArray dir = folder.path().toUtf8();
    const QByteArray application = name(*project, AppleContainerProvider::applicationPrefix).toUtf8();
    const QByteArray sidecar = name(*project, AppleContainerProvider::sidecarPrefix).toUtf8();
    // This script lists the sidecar as running from the beginning and adds the application once a
    // run command has left the file "ran", so the provider sees the application appear after it
    // started it. Each exec fails, which is how the database stays unready.
    const QString script = test::writeFile(folder.filePath(QStringLiteral("bin/podman")),
        "#!/bin/sh\n"
        "echo \"$*\" >> '"
            + dir
            + "/calls.log'\n"
              "case \"$1\" in\n"
              "ps) [ -e '"
            + dir + "/ran' ] && app=', {\"Names\": [\"" + application
            + "\"], \"State\": \"running\"}'\n"
              "    echo \"[{\\\"Names\\\": [\\\""
            + sidecar
            + "\\\"], \\\"State\\\": \\\"running\\\"}$app]\" ;;\n"
              "run) touch '"
            + dir
            + "/ran' ;;\n"
              "container) echo '[{\"NetworkSettings\": {\"Networks\": {\"n\": {\"IPAddress\": \"10.89.0.9\"}}}}]' ;;\n"
              "exec) exit 1 ;;\n"
              "esac\n"
              "exit 0\n");
    QFile::setPermissions(script, QFile::permissions(script) | QFileDevice::ExeOwner);
    ContainerService::Options options;
    options.fixedPaths = { script };
    ContainerService engine(options);
    AppleContainerProvider::Options timing = shortOptions(folder.filePath(QStringLiteral("Container")));
    // Four checks at 10 milliseconds keep the wait short, and the number is what the count of exec
    // calls is compared with below.
    timing.timing.readinessChecks = 4;
    timing.timing.readinessInterval = std::chrono::milliseconds(10);
    timing.timing.probeAttempts = 1;
    timing.timing.settle = std::chrono::milliseconds(10);
    AppleContainerProvider started(engine, runStates, keychain, secrets, timing);
    EXPECT_TRUE(test::await(started.start(*project))) << message(*project).toStdString();
    EXPECT_EQ(state(*project), ProjectRunState::running);
    const QList<QByteArray> calls = readAll(QStringLiteral("calls.log")).split('\n');
    // Exactly four exec calls show that the provider used up its readiness checks and then went
    // on, instead of giving up early or waiting longer.
    EXPECT_EQ(
        std::count_if(calls.cbegin(), calls.cend(), [](const QByteArray &call) { return call.startsWith("exec "); }),
        4);
    EXPECT_TRUE(readAll(QStringLiteral("calls.log")).contains("DB_HOST") == false) << "variables go through a file";
}
