// The image pull and the commands run inside a container, against real Podman and a registry on
// 127.0.0.1.

#include "services/containers/ContainerService.h"

#include "ContainerPrinters.h"
#include "PodmanFixture.h"
#include "TestSupport.h"

#include <QFile>
#include <QMutex>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace tessary;
using test::PodmanFixture;

namespace {

// Gives each test its own running busybox container to execute commands in. Its name and label
// come from a random project id, so runs do not meet each other's objects, and TearDown finds what
// to remove by that id.
class ContainerExecTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failed ASSERT in SetUp makes GoogleTest skip the test body but still call TearDown, so
        // a container that was half set up is cleaned away too.
        ASSERT_EQ(podman.error(), QString());
        ASSERT_TRUE(folder.isValid());
        ContainerService::RunSpec spec(container, label, PodmanFixture::busyboxImage);
        // The container lives as long as its main process, so this sleep keeps it open for the
        // commands. The init process matters when it is stopped: as process 1, sleep would ignore
        // SIGTERM and Podman would wait until it may kill it.
        spec.command = { QStringLiteral("sleep"), QStringLiteral("3600") };
        spec.init = true;
        ASSERT_EQ(test::await(service.run(spec)), ContainerService::RunOutcome::success());
    }
    void TearDown() override { podman.removeProjectObjects(projectId); }

    QString path(const QString &name) const { return folder.filePath(name); }
    // Answers with a marker text when the file cannot be opened, so a missing file is not mistaken
    // for an empty one.
    static QByteArray contents(const QString &file)
    {
        QFile opened(file);
        return opened.open(QIODevice::ReadOnly) ? opened.readAll() : QByteArray("(unreadable)");
    }
    static QStringList sh(const QString &script) { return { QStringLiteral("sh"), QStringLiteral("-c"), script }; }

    PodmanFixture &podman = PodmanFixture::instance();
    ContainerService service;
    // Has to stay above label and container: members are initialised in the order of their
    // declaration, and both are built from this id, the label in upper case and the name in lower
    // case.
    const QUuid projectId = QUuid::createUuid();
    const QString label = projectId.toString(QUuid::WithoutBraces).toUpper();
    const QString container = QStringLiteral("tessary-") + projectId.toString(QUuid::WithoutBraces).toLower();
    QTemporaryDir folder;
};

} // namespace

TEST_F(ContainerExecTest, PullReportsPodmansProgressAndFailsWithItsReason)
{
    test::TestRegistry registry;
    ASSERT_EQ(registry.error(), QString());
    // A new tag for each run, so the image cannot already be in local storage under this name. The
    // check that it is absent, and with it the proof that the pull fetched something, depends on
    // that.
    const QString tag = QUuid::createUuid().toString(QUuid::Id128);
    const QString reference = registry.push(PodmanFixture::phpImage, QStringLiteral("tessary/php:") + tag);
    ASSERT_EQ(registry.error(), QString());
    ASSERT_FALSE(test::await(service.imageExists(reference)));

    QMutex lock;
    QStringList lines;
    const ContainerService::ProgressHandler collect = [&](const QString &line) {
        QMutexLocker locker(&lock);
        lines.append(line);
    };
    EXPECT_EQ(test::await(service.pullImageStreaming(reference, collect)), std::nullopt);
    EXPECT_TRUE(test::await(service.imageExists(reference)));
    {
        // The block ends the lock before the second pull, which reports to the same handler.
        // QMutex is not recursive, so holding it across that call could block the handler for
        // good.
        QMutexLocker locker(&lock);
        EXPECT_TRUE(lines.contains(QStringLiteral("Trying to pull ") + reference + QStringLiteral("...")))
            << lines.join('|').toStdString();
        EXPECT_TRUE(lines.contains(QStringLiteral("Writing manifest to image destination")));
        EXPECT_TRUE(std::any_of(
            lines.begin(), lines.end(), [](const QString &l) { return l.startsWith(QLatin1String("Copying blob")); }));
    }
    podman.run({ QStringLiteral("rmi"), reference });

    // The registry is running but has no such tag, so the failure comes from its answer and not
    // from a refused connection. The expected text starts with Podman's reason itself, with no
    // "Error:" in front.
    const QString missing = registry.address() + QStringLiteral("/tessary/php:none");
    const std::optional<QString> failure = test::await(service.pullImageStreaming(missing, collect));
    ASSERT_TRUE(failure);
    EXPECT_TRUE(failure->startsWith(QLatin1String("Initializing source docker://") + missing))
        << failure->toStdString();
    EXPECT_TRUE(failure->contains(QLatin1String("manifest unknown"))) << failure->toStdString();
}

TEST_F(ContainerExecTest, ExecToFileWritesTheCommandsOutputIntoAPrivateFileEmptiedFirst)
{
    const QString dump = path(QStringLiteral("dump.sql"));
    // Much longer than the 18 bytes written next, so any x left behind would show that the file
    // was not emptied. It is also made readable for others, and the mode must still end up as
    // exactly 0600.
    test::writeFile(dump, QByteArray(10000, 'x'));
    QFile::setPermissions(dump, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    // The zero byte and 0xFF show that output is copied as raw bytes: decoding it as text would
    // change them. The expected array names its length, 16 + 2 = 18, because a zero byte would
    // otherwise end the literal.
    const QStringList command = sh(QStringLiteral("printf 'CREATE TABLE t;\\n'; printf '\\000\\377' "));
    EXPECT_EQ(test::await(service.execToFile(container, command, dump)), ContainerService::RunOutcome::success());
    EXPECT_EQ(contents(dump), QByteArray("CREATE TABLE t;\n\0\xff", 18));
    struct stat info
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(dump).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // The two streams are treated differently. Standard output goes to the file unchanged, blank
    // line included, and stays there after the failure, while standard error is trimmed and
    // becomes the message.
    const QStringList failing
        = sh(QStringLiteral("echo partial; echo; echo '  mysqldump: Got error: 1045  ' >&2; exit 2"));
    EXPECT_EQ(test::await(service.execToFile(container, failing, dump)),
        ContainerService::RunOutcome::failure(QStringLiteral("mysqldump: Got error: 1045")));
    EXPECT_EQ(contents(dump), QByteArray("partial\n\n"));

    // With nothing on standard error there is no reason to pass on, so a fixed sentence takes its
    // place.
    const QStringList silent = sh(QStringLiteral("exit 1"));
    EXPECT_EQ(test::await(service.execToFile(container, silent, dump)),
        ContainerService::RunOutcome::failure(
            QStringLiteral("The database export command failed inside the container.")));
    // The command would fail as well, yet the message is about the file: a target that cannot be
    // opened takes precedence.
    EXPECT_EQ(test::await(service.execToFile(container, silent, path(QStringLiteral("no/such/folder/dump.sql")))),
        ContainerService::RunOutcome::failure(QStringLiteral("Could not open the backup file for writing.")));

    const ContainerService::RunOutcome gone
        = test::await(service.execToFile(QStringLiteral("tessary-none"), command, dump));
    EXPECT_TRUE(gone.message().startsWith(QLatin1String("No container with name or ID")))
        << gone.message().toStdString();
}

TEST_F(ContainerExecTest, ExecFromFileFeedsTheFileToTheCommand)
{
    const QString input = test::writeFile(path(QStringLiteral("restore.sql")), "INSERT 1;\nINSERT 2;\n");
    const QStringList command = sh(QStringLiteral("cat > /tmp/received"));
    EXPECT_EQ(test::await(service.execFromFile(container, command, input)), ContainerService::RunOutcome::success());
    // Read back through the fixture and not through the service under test, so a fault in the
    // service's own output path cannot hide one in its input path.
    EXPECT_EQ(podman.run({ QStringLiteral("exec"), container, QStringLiteral("cat"), QStringLiteral("/tmp/received") })
                  .standardOutput,
        QStringLiteral("INSERT 1;\nINSERT 2;\n"));

    // Reads all its input before failing, so the error is the command's own and not the effect of
    // a pipe closed early. The next command does the opposite: it exits without reading, and that
    // must still give the fixed sentence.
    const QStringList failing = sh(QStringLiteral("cat >/dev/null; echo 'ERROR 1064 (42000) at line 1' >&2; exit 1"));
    EXPECT_EQ(test::await(service.execFromFile(container, failing, input)),
        ContainerService::RunOutcome::failure(QStringLiteral("ERROR 1064 (42000) at line 1")));
    const QStringList silent = sh(QStringLiteral("exit 1"));
    EXPECT_EQ(test::await(service.execFromFile(container, silent, input)),
        ContainerService::RunOutcome::failure(
            QStringLiteral("The database import command failed inside the container.")));
    EXPECT_EQ(test::await(service.execFromFile(container, command, path(QStringLiteral("missing.sql")))),
        ContainerService::RunOutcome::failure(QStringLiteral("Could not open the backup file to restore.")));
}

// A password reaches the command in its environment; the engine's command line names it only.
TEST_F(ContainerExecTest, VariablesReachTheCommandByNameNotOnTheCommandLine)
{
    const QString log = path(QStringLiteral("arguments.log"));
    const QString wrapper = podman.loggingWrapper(folder.path(), log);
    ContainerService::Options options;
    // Makes this second service call the logging wrapper in place of Podman. It can still reach
    // the container started in SetUp, because containers are found by name and not by the service
    // object that ran them.
    options.fixedPaths = { wrapper };
    ContainerService logged(options);

    const ContainerService::Variables password { { QStringLiteral("MYSQL_PWD"), QStringLiteral("p'a ss") } };
    const QStringList check = sh(QStringLiteral("test -n \"$MYSQL_PWD\""));
    EXPECT_TRUE(test::await(logged.execSucceeds(container, check, password)));
    const QString dump = path(QStringLiteral("out"));
    const QStringList print = sh(QStringLiteral("printf '%s' \"$MYSQL_PWD\""));
    EXPECT_EQ(
        test::await(logged.execToFile(container, print, dump, password)), ContainerService::RunOutcome::success());
    EXPECT_EQ(contents(dump), QByteArray("p'a ss"));
    // The same check without the variable must fail. That proves the first one tested something,
    // and that the password belonged to that one command and did not stay in the container.
    EXPECT_FALSE(test::await(logged.execSucceeds(container, check)));
    EXPECT_FALSE(contents(log).contains("p'a ss"));
    // Given a name without a value, Podman takes the value from its own environment, so the
    // password does not appear among the arguments that other processes can list.
    EXPECT_TRUE(contents(log).contains("--env MYSQL_PWD"));
}

TEST_F(ContainerExecTest, LongTransfersCanBeCancelled)
{
    std::stop_source cancel;
    // Fires from this thread's event loop, so during the await below. The command loops for ever,
    // which leaves the cancellation as the one thing that can end the transfer, and its message
    // must not be that of a failed command.
    QTimer::singleShot(300, [&] { cancel.request_stop(); });
    const QStringList endless = sh(QStringLiteral("while :; do echo row; sleep 0.1; done"));
    EXPECT_EQ(
        test::await(service.execToFile(container, endless, path(QStringLiteral("dump.sql")), {}, cancel.get_token())),
        ContainerService::RunOutcome::failure(QStringLiteral("The database transfer was cancelled.")));
}
