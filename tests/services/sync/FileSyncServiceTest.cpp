/*
 * Runs small shell scripts through executeCommand and checks the SyncResult, then checks the
 * command lines that sshCommand and wrapWithExpect build. No ssh server is contacted; a script
 * that prints a password prompt plays its part. Permission switches are static state, so the test
 * that turns one off turns it back on before checking anything.
 */
#include "services/sync/FileSyncService.h"

#include "TestSupport.h"
#include "services/shell/PermissionsService.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

using namespace tessary;
using tessary::test::await;

namespace {

struct RunnerCase
{
    const char *command;
    double timeout;
    bool success;
    const char *message;
    const char *output;
    bool timedOut;
};

} // namespace

TEST(FileSyncServiceRunner, ClassifiesExitStatusOutputAndTimeOut)
{
    // A failing command's message is its output, or the exit code if it printed nothing. Stderr
    // and stdout share one output, the invalid byte 0xFF becomes U+FFFD, and a limit of 1.9 is
    // reported as 1 while the text printed so far is kept.
    const RunnerCase cases[] = {
        { "printf 'it broke\\n'; exit 1", 30, false, "it broke\n", "it broke\n", false },
        { "exit 3", 30, false, "Command failed with exit code 3", "", false },
        { "printf 'a\\n' >&2; printf 'b\\n'", 30, true, "Command completed", "a\nb\n", false },
        { "printf 'x\\377y'", 30, true, "Command completed", "x\uFFFDy", false },
        { "printf 'started\\n'; sleep 30", 1.9, false, "Command timed out after 1 seconds", "started\n", true },
    };
    FileSyncService service;
    for (const RunnerCase &c : cases) {
        SCOPED_TRACE(c.command);
        const FileSyncService::SyncResult result
            = await(service.executeCommand(QString::fromUtf8(c.command), c.timeout));
        EXPECT_EQ(result.success, c.success);
        EXPECT_EQ(result.message, QString::fromUtf8(c.message));
        EXPECT_EQ(result.output, std::optional<QString>(QString::fromUtf8(c.output)));
        EXPECT_EQ(result.timedOut, c.timedOut);
    }
}

TEST(FileSyncServiceRunner, TimeOutLeavesNoChildBehind)
{
    QTemporaryDir folder;
    const QString pidFile = folder.filePath(QStringLiteral("pid"));
    FileSyncService service;
    // The closing wait keeps the shell running into the time limit, and $! records the pid of the
    // background sleep.
    const QString command = QStringLiteral("sleep 60 & echo $! > '%1'; wait").arg(pidFile);
    const FileSyncService::SyncResult result = await(service.executeCommand(command, 1));
    ASSERT_TRUE(result.timedOut);
    QFile file(pidFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const pid_t pid = file.readAll().trimmed().toInt();
    // toInt gives 0 for unreadable text, and kill(0, 0) would address the test's own process
    // group.
    ASSERT_GT(pid, 0);
    // Signal 0 delivers nothing and only asks whether the process exists; polling gives a killed
    // child time to disappear.
    EXPECT_TRUE(test::waitUntil([&] { return ::kill(pid, 0) != 0; }, 5000)) << "background child survived";
}

TEST(FileSyncServiceRunner, RefusesWhileShellOrNetworkIsOff)
{
    using Permission = PermissionsService::Permission;
    FileSyncService service;
    for (const Permission permission : { Permission::shellExecution, Permission::networkAccess }) {
        PermissionsService::setEnabled(permission, false);
        const FileSyncService::SyncResult result = await(service.executeCommand(QStringLiteral("true"), 30));
        PermissionsService::setEnabled(permission, true);
        EXPECT_FALSE(result.success);
        EXPECT_EQ(result.message, PermissionsService::disabledMessage(permission));
        // A refused command has no output value, unlike a silent one that ran, which has an empty
        // string.
        EXPECT_FALSE(result.output.has_value());
    }
}

TEST(FileSyncServiceShapes, SshCommandQuotesItsPartsAndKeepsThePasswordOut)
{
    // Port 22 adds no -p, a blank jump host counts as none, and the key path is trimmed and its ~
    // expanded.
    const QString plain = FileSyncService::sshCommand(QStringLiteral("deploy"), QStringLiteral("example.org"), 22,
        std::nullopt, QStringLiteral("  ~/.ssh/id  "), QStringLiteral(" "), QStringLiteral("echo 'it''s'"));
    EXPECT_TRUE(plain.startsWith(QStringLiteral("ssh -i \"") + QDir::homePath() + QStringLiteral("/.ssh/id\" ")))
        << plain.toStdString();
    EXPECT_FALSE(plain.contains(QLatin1String("-p ")));
    EXPECT_FALSE(plain.contains(QLatin1String("-J")));
    EXPECT_TRUE(plain.contains(QLatin1String("StrictHostKeyChecking=accept-new")));
    // Each single quote in the remote command becomes '\'': close the string, add an escaped
    // quote, reopen it.
    EXPECT_TRUE(plain.endsWith(QStringLiteral("'deploy@example.org' 'echo '\\''it'\\'''\\''s'\\'''")))
        << plain.toStdString();

    const QString withPassword = FileSyncService::sshCommand(QStringLiteral("deploy"), QStringLiteral("example.org"),
        2222, QStringLiteral("s3cr3t"), std::nullopt, std::nullopt, QStringLiteral("echo $HOME [x]"));
    EXPECT_TRUE(withPassword.startsWith(QLatin1String("expect -c '")));
    EXPECT_TRUE(withPassword.contains(QLatin1String("ssh -p 2222 ")));
    // Tcl would substitute $HOME and run [x] as a command, so both need backslashes inside the
    // expect script.
    EXPECT_TRUE(withPassword.contains(QLatin1String("echo \\$HOME \\[x\\]")));
    EXPECT_FALSE(withPassword.contains(QLatin1String("s3cr3t")));
}

TEST(FileSyncServiceShapes, ExpectScriptAnswersThePromptAndKeepsTheExitStatus)
{
    // A stand-in for ssh asking for a password: the script must answer it from the environment.
    FileSyncService service;
    const QString asking = QStringLiteral("printf 'Password: '; read answer; echo \"got $answer\"; exit 3");
    // The password travels in the environment; its quote, space and dollar sign must reach the
    // prompt unchanged.
    const FileSyncService::SyncResult result = await(service.executeCommand(FileSyncService::wrapWithExpect(asking, 30),
        60, { { FileSyncService::passwordVariable, QStringLiteral("p'w $x") } }));
    EXPECT_FALSE(result.success);
    EXPECT_TRUE(result.output.value_or(QString()).contains(QLatin1String("got p'w $x")))
        << result.output->toStdString();
    EXPECT_EQ(result.message.contains(QLatin1String("got")), true);
    // The first run's message is its output, so only a silent run can show that expect passes on
    // the exit status.
    const FileSyncService::SyncResult status
        = await(service.executeCommand(FileSyncService::wrapWithExpect(QStringLiteral("exit 3"), 30), 60));
    EXPECT_EQ(status.message, QStringLiteral("Command failed with exit code 3"));
}
