// Finding the engine and running one of its commands, with small stand-in tools where the real
// engine cannot show the case (a login shell that answers oddly, a tool that hangs or crashes).

#include "services/containers/ContainerService.h"
#include "services/containers/internal/PodmanCommandLine.h"

#include "platform/UserDefaults.h"
#include "services/shell/PermissionsService.h"

#include "ContainerPrinters.h"
#include "TestSupport.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

using namespace tessary;

namespace {

// Builds services around small shell scripts: one plays the engine, another the login shell that
// is asked where the engine is. A log counts the shell's starts, so tests can tell whether a
// lookup took place.
class ContainerServiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Defaults are cleared before and after each test, so that settings changed in one do not
        // reach the next.
        UserDefaults::standard().clear();
        ASSERT_TRUE(folder.isValid());
    }
    void TearDown() override { UserDefaults::standard().clear(); }

    // An executable script in the test folder; `calls` (when given) collects one line per start.
    QString tool(const QString &name, const QByteArray &body)
    {
        const QString path = test::writeFile(folder.filePath(name), "#!/bin/sh\n" + body);
        // Adds the owner's execute right to those the file already has. An empty body still gives
        // a valid program, one that exits with 0.
        QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner);
        return path;
    }
    QString callLog() const { return folder.filePath(QStringLiteral("calls.log")); }
    int calls() const
    {
        // Each start adds one line, so the line feeds are the count. No log means the shell was
        // not started.
        QFile file(callLog());
        return file.open(QIODevice::ReadOnly) ? int(file.readAll().count('\n')) : 0;
    }
    // A login shell that records each start and answers "command -v" with `answer`.
    QString loginShell(const QByteArray &answer, int status = 0)
    {
        // The start is logged before the answer is given, so a shell that goes on to fail is
        // counted too. "%s" keeps printf from reading the answer as a format.
        return tool(QStringLiteral("zsh"),
            "echo \"$*\" >> '" + callLog().toUtf8() + "'\nprintf '%s' '" + answer + "'\nexit "
                + QByteArray::number(status) + "\n");
    }
    std::unique_ptr<ContainerService> serviceWith(const QStringList &fixedPaths, const QString &shell)
    {
        ContainerService::Options options;
        options.fixedPaths = fixedPaths;
        options.loginShell = shell;
        return std::make_unique<ContainerService>(options);
    }
    // The engine is this one script.
    std::unique_ptr<ContainerService> engine(const QByteArray &body)
    {
        ContainerService::Options options;
        // The script is found as a fixed path, so the login shell, which answers with nothing, is
        // there just to keep the machine's real one out of the test.
        options.fixedPaths = { tool(QStringLiteral("podman"), body) };
        options.loginShell = loginShell("");
        return std::make_unique<ContainerService>(options);
    }

    QTemporaryDir folder;
};

} // namespace

TEST_F(ContainerServiceTest, FixedPathsWinInOrderBeforeTheLoginShellIsAsked)
{
    const QString first = tool(QStringLiteral("first"), "");
    const QString second = tool(QStringLiteral("second"), "");
    ContainerService::Options options;
    // The missing path is passed over and the first one that exists wins, although "second" would
    // do as well.
    options.fixedPaths = { folder.filePath(QStringLiteral("missing")), first, second };
    // This shell would give a different path, so both a wrong order and a needless question would
    // show up below.
    options.loginShell = loginShell("/elsewhere/podman");
    ContainerService service(options);
    EXPECT_EQ(service.binaryPath(), first);
    EXPECT_EQ(test::await(service.resolveBinaryPath()), first);
    EXPECT_EQ(calls(), 0);
}

TEST_F(ContainerServiceTest, LoginShellAnswerIsTrimmedCheckedAndKept)
{
    const QString podman = tool(QStringLiteral("podman"), "");
    struct Case
    {
        const char *what;
        QByteArray answer;
        int status;
        std::optional<QString> found;
    };
    // An answer is accepted when the shell exits with 0 and the trimmed text is the path of a
    // program. The last case names the log itself: the shell has just written it, so the path
    // exists but cannot be executed.
    const Case cases[] = {
        { "a path and a line feed", "  " + podman.toUtf8() + "\n", 0, podman },
        { "blanks only", " \n\t", 0, std::nullopt },
        { "a failing shell", podman.toUtf8(), 1, std::nullopt },
        { "an alias definition", "alias podman='docker'", 0, std::nullopt },
        { "a path that is no program", folder.filePath(QStringLiteral("calls.log")).toUtf8(), 0, std::nullopt },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Starts the count for this case at zero.
        QFile::remove(callLog());
        // A new service for each case, because an answer is kept once it has been given.
        auto service = serviceWith({}, loginShell(c.answer, c.status));
        EXPECT_EQ(test::await(service->resolveBinaryPath()), c.found);
        // The answer, even none, stands for the rest of the process: the shell is asked once.
        EXPECT_EQ(test::await(service->resolveBinaryPath()), c.found);
        const QStringList arguments { QStringLiteral("info") };
        // Running a command uses the same kept answer: a result comes back exactly when a path was
        // found, and the shell's count stays at one after three uses.
        const auto result = test::await(service->runCLI(arguments, 5));
        EXPECT_EQ(result.has_value(), c.found.has_value());
        EXPECT_EQ(calls(), 1);
    }
}

TEST_F(ContainerServiceTest, FirstSynchronousReadStartsTheLookupWithoutWaitingForIt)
{
    const QString podman = tool(QStringLiteral("podman"), "");
    auto service = serviceWith({}, loginShell(podman.toUtf8()));
    // The synchronous read cannot wait for the shell, so it answers with nothing and leaves the
    // lookup running. A caller has to take this first answer as "not known yet".
    EXPECT_EQ(service->binaryPath(), std::nullopt);
    ASSERT_TRUE(test::waitUntil([&] { return service->binaryPath().has_value(); }));
    EXPECT_EQ(service->binaryPath(), podman);
    // The polling above read the path at least once more, yet none of those reads started a second
    // shell.
    EXPECT_EQ(calls(), 1);
}

TEST_F(ContainerServiceTest, WithShellExecutionOffNothingStartsAndNothingIsKept)
{
    const QString podman = tool(QStringLiteral("podman"), "echo ran\n");
    auto service = serviceWith({}, loginShell(podman.toUtf8()));
    // Switched off before the first use, so no earlier answer can hide a lookup that should not
    // happen.
    PermissionsService::setEnabled(PermissionsService::Permission::shellExecution, false);
    const QStringList arguments { QStringLiteral("info") };
    EXPECT_EQ(test::await(service->runCLI(arguments, 5)), std::nullopt);
    EXPECT_EQ(service->binaryPath(), std::nullopt);
    EXPECT_EQ(test::await(service->resolveBinaryPath()), std::nullopt);
    // Gives a shell started by mistake 50 ms to write its line before the count is checked.
    test::processEvents(50);
    EXPECT_EQ(calls(), 0);

    // The same service now finds and runs the engine. Had the refusal been kept as "no engine",
    // this would still give nothing.
    PermissionsService::setEnabled(PermissionsService::Permission::shellExecution, true);
    const auto result = test::await(service->runCLI(arguments, 5));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->standardOutput, QStringLiteral("ran\n"));
    EXPECT_EQ(calls(), 1);
}

TEST_F(ContainerServiceTest, MissingEngineGivesNothing)
{
    // Both ways of finding the engine fail: the fixed path does not exist and the shell exits with
    // 1. The result is then empty, which differs from a command that ran and failed.
    auto service = serviceWith({ folder.filePath(QStringLiteral("nope")) }, loginShell("", 1));
    const QStringList arguments { QStringLiteral("info") };
    EXPECT_EQ(test::await(service->runCLI(arguments, 5)), std::nullopt);

    // A login shell that cannot start answers at once, before the lookup has been awaited.
    auto shellless = serviceWith({}, folder.filePath(QStringLiteral("no-shell")));
    EXPECT_EQ(test::await(shellless->resolveBinaryPath()), std::nullopt);
    EXPECT_EQ(test::await(shellless->runCLI(arguments, 5)), std::nullopt);
}

TEST_F(ContainerServiceTest, ExitStatusAndBothOutputsComeBackAsWritten)
{
    auto service = engine("printf 'out\\n' ; printf 'err\\n' >&2 ; exit 3\n");
    const QStringList arguments { QStringLiteral("ps") };
    // A status other than 0 is still a result, and both texts keep their line feeds: trimming is
    // left to the callers.
    EXPECT_EQ(test::await(service->runCLI(arguments, 5)),
        (ContainerService::CommandResult { 3, QStringLiteral("out\n"), QStringLiteral("err\n") }));

    // Octal 377 is the byte 0xFF, which is not valid UTF-8. The whole output then reads as empty,
    // not just the bad byte, while the exit status stays 0.
    auto binary = engine("printf 'ok\\377'\n");
    EXPECT_EQ(test::await(binary->runCLI(arguments, 5)), (ContainerService::CommandResult { 0, QString(), QString() }));
}

TEST_F(ContainerServiceTest, TimeOutStopsTheEngineEvenWhenItIgnoresTerminate)
{
    const QString pidFile = folder.filePath(QStringLiteral("pid"));
    // The script ignores SIGTERM and loops without end, so a polite stop is not enough. It first
    // writes its own process id, which the test needs to see whether it is gone.
    auto service = engine("trap '' TERM\necho $$ > '" + pidFile.toUtf8() + "'\nwhile :; do sleep 1; done\n");
    const QStringList arguments { QStringLiteral("stop"), QStringLiteral("x") };
    // A time-out is reported as status -1 with the text as error output. The limit of 1.4 s is
    // rounded to "1s" in it.
    EXPECT_EQ(test::await(service->runCLI(arguments, 1.4)),
        (ContainerService::CommandResult {
            -1, QString(), QStringLiteral("The container CLI did not respond after 1s") }));
    QFile file(pidFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const pid_t pid = file.readAll().trimmed().toInt();
    ASSERT_GT(pid, 0);
    // SIGKILL follows the ignored SIGTERM.
    EXPECT_TRUE(test::waitUntil([&] { return ::kill(pid, 0) != 0; }, 10000));
}

TEST_F(ContainerServiceTest, CrashSaysThatTheEngineCrashed)
{
    auto service = engine("kill -SEGV $$\n");
    const QStringList arguments { QStringLiteral("ps") };
    // The script sends itself a segmentation fault, which is signal 11. The wide limit of 30 s
    // makes sure the crash ends the command and not the time-out.
    EXPECT_EQ(test::await(service->runCLI(arguments, 30)),
        (ContainerService::CommandResult { -1, QString(), QStringLiteral("The container CLI crashed (signal 11).") }));
}

// The operations turn a missing engine and a failing one into their own answers.
TEST_F(ContainerServiceTest, OperationsReportAFailingOrMissingEngineInTheirOwnTerms)
{
    auto failing = engine("echo 'Error: database is locked' >&2\nexit 125\n");
    // The listing hands on the engine's line as it stands, with "Error: ". The run further down
    // cuts the prefix and raises the first letter, giving "Database is locked".
    EXPECT_EQ(test::await(failing->listContainers()), std::unexpected(QStringLiteral("Error: database is locked")));
    // A failed query is kept apart from a container that does not exist, so a caller does not take
    // a locked database for an absent container.
    EXPECT_EQ(test::await(failing->lookupContainer(QStringLiteral("a"))).kind,
        ContainerService::ContainerLookup::Kind::queryFailed);
    EXPECT_EQ(test::await(failing->containerSummary(QStringLiteral("a"))), std::nullopt);
    EXPECT_FALSE(test::await(failing->isSystemRunning()));
    EXPECT_FALSE(test::await(failing->ensureSystemRunning()));
    EXPECT_EQ(test::await(failing->logs(QStringLiteral("a"))), QString());
    const ContainerService::RunSpec spec(QStringLiteral("a"), QStringLiteral("A"), QStringLiteral("img"));
    EXPECT_EQ(
        test::await(failing->run(spec)), ContainerService::RunOutcome::failure(QStringLiteral("Database is locked")));

    // Without any output there is no line to quote: the listing names its command and the status
    // 3, and the run uses a general sentence.
    auto silent = engine("exit 3\n");
    EXPECT_EQ(test::await(silent->listContainers()), std::unexpected(QStringLiteral("container ls exited 3")));
    EXPECT_EQ(test::await(silent->run(spec)),
        ContainerService::RunOutcome::failure(QStringLiteral("The container failed to start.")));

    // No engine at all: no fixed path, and a shell that exits with 1. The operations word this
    // differently, so each text is checked by itself.
    auto missing = serviceWith({}, loginShell("", 1));
    EXPECT_EQ(
        test::await(missing->listContainers()), std::unexpected(QStringLiteral("The container CLI could not be run")));
    EXPECT_EQ(test::await(missing->run(spec)),
        ContainerService::RunOutcome::failure(QStringLiteral("The container CLI did not respond.")));
    EXPECT_EQ(test::await(missing->logs(QStringLiteral("a"))), QString());
    const QStringList command { QStringLiteral("true") };
    EXPECT_FALSE(test::await(missing->execSucceeds(QStringLiteral("a"), command)));
    // No callback is given, so the streaming calls have to work without one.
    const ContainerService::ProgressHandler ignore;
    EXPECT_EQ(test::await(missing->pullImageStreaming(QStringLiteral("busybox"), ignore)),
        QStringLiteral("The container CLI is not available."));
    EXPECT_EQ(test::await(missing->execToFile(QStringLiteral("a"), command, folder.filePath(QStringLiteral("d.sql")))),
        ContainerService::RunOutcome::failure(QStringLiteral("The container CLI is not available.")));
}

TEST_F(ContainerServiceTest, StreamingOperationsRefuseWithThePermissionText)
{
    // This engine would succeed at anything, so the refusals below can come from the switched-off
    // permission alone.
    auto service = engine("exit 0\n");
    PermissionsService::setEnabled(PermissionsService::Permission::shellExecution, false);
    const QString refusal = QStringLiteral("Shell Command Execution is turned off in Settings → Permissions.");
    const ContainerService::ProgressHandler ignore;
    EXPECT_EQ(test::await(service->pullImageStreaming(QStringLiteral("busybox"), ignore)), refusal);
    const QStringList command { QStringLiteral("true") };
    // The input file does not exist either. Getting the permission text shows that the permission
    // is checked before the file is reported.
    EXPECT_EQ(test::await(service->execFromFile(QStringLiteral("a"), command, folder.filePath(QStringLiteral("x")))),
        ContainerService::RunOutcome::failure(refusal));
    // This call answers with true or false and has no room for a reason, so a refusal looks the
    // same as a failed command.
    EXPECT_FALSE(test::await(service->execSucceeds(QStringLiteral("a"), command)));
}

TEST_F(ContainerServiceTest, FailedPullGivesPodmansReasonOrAHint)
{
    const ContainerService::ProgressHandler ignore;
    // Error output made of blanks gives no reason, so the user gets a hint on what to check
    // instead.
    auto blank = engine("echo '  ' >&2\nexit 125\n");
    EXPECT_EQ(test::await(blank->pullImageStreaming(QStringLiteral("php:8.4"), ignore)),
        QStringLiteral("Check the reference and your network connection."));
    // Blank lines are skipped and the reason is trimmed; "more" comes too late to count.
    auto spaced = engine("printf '\\n \\n  denied: access  \\nmore\\n' >&2\nexit 125\n");
    EXPECT_EQ(
        test::await(spaced->pullImageStreaming(QStringLiteral("php:8.4"), ignore)), QStringLiteral("denied: access"));
    // The last line of progress, without its line end, never reaches the handler.
    QStringList lines;
    const ContainerService::ProgressHandler collect = [&](const QString &line) { lines.append(line); };
    // The script ends with printf's status 0, so the pull succeeded and no message comes back.
    // "Copying" lacks a line end and is not reported.
    auto partial = engine("printf 'Trying to pull\\nCopying' >&2\n");
    EXPECT_EQ(test::await(partial->pullImageStreaming(QStringLiteral("php:8.4"), collect)), std::nullopt);
    EXPECT_EQ(lines, QStringList({ QStringLiteral("Trying to pull") }));
}

// A volume that came into being while its creation failed (another start made it) is there.
TEST_F(ContainerServiceTest, EnsureVolumeCountsOneThatExistsAfterAFailedCreate)
{
    // This file stands for the volume: it exists from the moment the create command has run.
    const QByteArray marker = folder.filePath(QStringLiteral("created")).toUtf8();
    // The first "volume exists" fails because the file is missing. "volume create" then makes the
    // file but exits with 125, as if another start had been quicker. Asking once more now
    // succeeds, so ensureVolume must look again before it reports a failure.
    auto service = engine("case \"$1 $2\" in\n"
                          "'volume exists') [ -e '"
        + marker
        + "' ] ;;\n"
          "'volume create') touch '"
        + marker
        + "'; echo 'Error: volume already exists' >&2; exit 125 ;;\n"
          "esac\n");
    EXPECT_TRUE(test::await(service->ensureVolume(QStringLiteral("tessary-db-x"))));
}

TEST_F(ContainerServiceTest, RunArgumentsKeepTheirOrderAndLeaveOutWhatIsNotGiven)
{
    ContainerService::RunSpec spec(QStringLiteral("tessary-a"), QStringLiteral("ABC"), QStringLiteral("php:8.4"));
    // An empty network, an empty file path and an empty list of names must each leave out their
    // option altogether, not pass it with an empty value.
    spec.network = QString();
    spec.volumes = { QStringLiteral("/site:/app"), QStringLiteral("/r.php:/tessary-router.php:ro") };
    spec.publishedPorts = { QStringLiteral("127.0.0.1:8123:80") };
    spec.command = { QStringLiteral("php"), QStringLiteral("-S"), QStringLiteral("0.0.0.0:80") };
    // The order matters to Podman: options come before the image, and what follows the image is
    // the command run in the container. The short image name is written out in full here as well.
    EXPECT_EQ(PodmanCommandLine::runArguments(spec, QString(), {}),
        QStringList({ QStringLiteral("run"), QStringLiteral("--detach"), QStringLiteral("--name"),
            QStringLiteral("tessary-a"), QStringLiteral("--label"), QStringLiteral("com.tessary.project=ABC"),
            QStringLiteral("--volume"), QStringLiteral("/site:/app"), QStringLiteral("--volume"),
            QStringLiteral("/r.php:/tessary-router.php:ro"), QStringLiteral("--publish"),
            QStringLiteral("127.0.0.1:8123:80"), QStringLiteral("docker.io/library/php:8.4"), QStringLiteral("php"),
            QStringLiteral("-S"), QStringLiteral("0.0.0.0:80") }));
    spec.network = QStringLiteral("tessary-net-a");
    spec.workingDirectory = QStringLiteral("/app");
    spec.init = true;
    const QStringList full
        = PodmanCommandLine::runArguments(spec, QStringLiteral("/tmp/env"), { QStringLiteral("PEM") });
    // Skips the six leading entries, "run" up to the label's value, and compares the next nine,
    // where the optional arguments go in. "--env PEM" has no value, so Podman takes it from its
    // own environment.
    EXPECT_EQ(full.mid(6, 9),
        QStringList({ QStringLiteral("--network"), QStringLiteral("tessary-net-a"), QStringLiteral("--env-file"),
            QStringLiteral("/tmp/env"), QStringLiteral("--env"), QStringLiteral("PEM"), QStringLiteral("--init"),
            QStringLiteral("--volume"), QStringLiteral("/site:/app") }));
    // The working directory is the last option, directly before the image.
    EXPECT_TRUE(full.join(QLatin1Char(' ')).contains(QLatin1String("--workdir /app docker.io/library/php:8.4 php")));
}
