/*
 * Gives tests a private podman storage with its images, and a throwaway registry on top of it. The
 * first call of instance() runs prepare(), which finds podman, writes two configuration files,
 * exports their paths as environment variables and builds the images that are absent; a failure
 * stays in m_error for callers to check. Podman commands go through run(), whose children inherit
 * those variables. TestRegistry builds on the same base folder and exports one more variable while
 * it lives, so it has to outlive the pushes and pulls that use it.
 */
#include "PodmanFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace tessary::test {

namespace {

// Replaces the file's whole content. A short write counts as a failure, just like a file that
// cannot be opened.
bool writeText(const QString &path, const QByteArray &text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size();
}

// Held while the images are built, so test programs started together build them once.
class FolderLock
{
public:
    // The folder must exist already, since O_CREAT makes only the file. flock() blocks until the
    // current holder lets go. O_CLOEXEC keeps the descriptor out of podman and the build script: a
    // child that inherited it could hold the lock after this object has closed its own copy.
    explicit FolderLock(const QString &path)
        : m_fd(::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600))
    {
        if (m_fd >= 0)
            ::flock(m_fd, LOCK_EX);
    }
    // Closing the descriptor releases the lock. The file itself stays, so that later processes
    // lock the same one.
    ~FolderLock()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // A copy would close the same descriptor twice.
    FolderLock(const FolderLock &) = delete;
    FolderLock &operator=(const FolderLock &) = delete;

private:
    int m_fd;
};

// Listening on port 0 makes the kernel pick an unused port. The socket closes on return, which
// leaves the port for the caller's own server to bind; 0 means none could be had.
int freePort()
{
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost, 0))
        return 0;
    return server.serverPort();
}

} // namespace

PodmanFixture &PodmanFixture::instance()
{
    // Initialised on the first call, with other threads waiting for it. A failed preparation is
    // kept as well: later calls return the same object with the same error and do not try again.
    static PodmanFixture fixture;
    return fixture;
}

PodmanFixture::PodmanFixture()
{
    prepare();
}

// The order matters: folders first, then the lock file inside them, the configuration, the
// environment, and only then the first podman command. An empty m_error at the end means that
// engine and images are ready.
void PodmanFixture::prepare()
{
    m_podman = QStandardPaths::findExecutable(QStringLiteral("podman"));
    if (m_podman.isEmpty()) {
        m_error = QStringLiteral("podman is not installed (scripts/install-deps test)");
        return;
    }
    // The variable counts only if it names an existing folder. With "/run/user/0" the base becomes
    // "/run/user/0/tessary-podman"; unset, and with "/tmp" as the temporary path, it becomes
    // "/tmp/tessary-podman-test".
    const QString runtimeFolder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    m_base = !runtimeFolder.isEmpty() && QFileInfo(runtimeFolder).isDir()
        ? runtimeFolder + QStringLiteral("/tessary-podman")
        : QDir::tempPath() + QStringLiteral("/tessary-podman-test");
    // The empty entry makes the base folder itself. mkpath() also succeeds on a folder that
    // exists, so a second process passes through here unharmed.
    for (const char *folder : { "", "/storage", "/run", "/tmp", "/networks", "/work" })
        QDir().mkpath(m_base + QLatin1String(folder));

    // One arg() call replaces both %1 markers with the base folder.
    const QByteArray containersConf = QStringLiteral("[containers]\n"
                                                     "default_ulimits = []\n"
                                                     "[engine]\n"
                                                     "runtime = \"runc\"\n"
                                                     "events_logger = \"file\"\n"
                                                     "tmp_dir = \"%1/tmp\"\n"
                                                     "[network]\n"
                                                     "network_config_dir = \"%1/networks\"\n")
                                          .arg(m_base)
                                          .toUtf8();
    // skip_mount_home: otherwise the driver bind-mounts its folder on itself, and the mount keeps the
    // test run's temporary folder from being removed afterwards.
    const QByteArray storageConf = QStringLiteral("[storage]\n"
                                                  "driver = \"overlay\"\n"
                                                  "graphroot = \"%1/storage\"\n"
                                                  "runroot = \"%1/run\"\n"
                                                  "[storage.options.overlay]\n"
                                                  "skip_mount_home = \"true\"\n")
                                       .arg(m_base)
                                       .toUtf8();
    const QString containersPath = m_base + QStringLiteral("/containers.conf");
    const QString storagePath = m_base + QStringLiteral("/storage.conf");
    {
        // Taken before the configuration is written, not just before the build, so another process
        // finds these files either absent or complete. It is held to the end of the block, early
        // returns included.
        FolderLock lock(m_base + QStringLiteral("/lock"));
        // An existing file is kept, because podman children of other test programs may be reading
        // it. A change to the text above therefore takes effect only in a base folder that has no
        // such file yet.
        if (!QFile::exists(containersPath) && !writeText(containersPath, containersConf))
            m_error = QStringLiteral("cannot write ") + containersPath;
        if (!QFile::exists(storagePath) && !writeText(storagePath, storageConf))
            m_error = QStringLiteral("cannot write ") + storagePath;
        if (!m_error.isEmpty())
            return;
        // Has to come before the first run() below: without these variables podman would look for
        // the images in the machine's default storage.
        qputenv("CONTAINERS_CONF", containersPath.toUtf8());
        qputenv("CONTAINERS_STORAGE_CONF", storagePath.toUtf8());

        QStringList missing;
        const std::pair<QString, QString> images[]
            = { { QStringLiteral("busybox"), busyboxImage }, { QStringLiteral("php"), phpImage },
                  { QStringLiteral("mariadb"), mariadbImage }, { QStringLiteral("postgres"), postgresImage } };
        // "podman image exists" exits with 0 only for an image in the storage, so any other
        // outcome, a podman that fails to start included, puts the name on the list. As this
        // happens under the lock, a process that had to wait sees what the previous holder built.
        for (const auto &[name, reference] : images)
            if (run({ QStringLiteral("image"), QStringLiteral("exists"), reference }).exitCode != 0)
                missing.append(name);
        if (missing.isEmpty())
            return;
        QProcess build;
        build.setProcessChannelMode(QProcess::MergedChannels);
        // The script gets podman, a work folder and then just the missing names: with busybox and
        // php present, the arguments end in "mariadb postgres".
        build.start(QStringLiteral(TESSARY_SOURCE_DIR "/tests/support/podman/make-test-images.sh"),
            QStringList { m_podman, m_base + QStringLiteral("/work") } + missing);
        // Allows ten minutes. The channels are merged, so the error text carries everything the
        // script printed.
        if (!build.waitForFinished(600000) || build.exitStatus() != QProcess::NormalExit || build.exitCode() != 0)
            m_error = QStringLiteral("building the test images failed: ") + QString::fromUtf8(build.readAll());
    }
}

// The exit code stays -1 when podman cannot start, runs out of time or crashes, so comparing with
// 0 covers these cases too; standardError then holds a reason for the first two.
PodmanFixture::Result PodmanFixture::run(const QStringList &arguments, const QByteArray &input) const
{
    Result result;
    QProcess process;
    process.start(m_podman, arguments);
    if (!process.waitForStarted()) {
        result.standardError = process.errorString();
        return result;
    }
    if (!input.isEmpty())
        process.write(input);
    // Sends end of file once the input is written. A command that reads its standard input would
    // otherwise wait until the time limit.
    process.closeWriteChannel();
    if (!process.waitForFinished(120000)) {
        process.kill();
        // Collects the killed child before the QProcess goes out of scope.
        process.waitForFinished();
        result.standardError = QStringLiteral("podman did not finish");
        return result;
    }
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.standardOutput = QString::fromUtf8(process.readAllStandardOutput());
    result.standardError = QString::fromUtf8(process.readAllStandardError());
    return result;
}

// The script logs "$*", the arguments joined by spaces, so "podman ps --all" adds the line "ps
// --all"; it passes on "$@", which keeps each argument whole. exec replaces the shell, so exit
// code, signals and streams are podman's own. Both paths stand in single quotes and must not
// contain one. Returns an empty string when the script cannot be written.
QString PodmanFixture::loggingWrapper(const QString &folder, const QString &log) const
{
    const QString path = QDir(folder).filePath(QStringLiteral("podman"));
    const QByteArray script
        = "#!/bin/sh\necho \"$*\" >> '" + log.toUtf8() + "'\nexec '" + m_podman.toUtf8() + "' \"$@\"\n";
    if (!writeText(path, script))
        return {};
    // A newly created file is not executable, so the owner's execute bit is added to whatever
    // permissions it has.
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner);
    return path;
}

// Containers go first, because they may still be using the volume and the network. The label holds
// the id in upper case while the object names hold it in lower case. Results are ignored, so a
// project that never created some of these objects is fine.
void PodmanFixture::removeProjectObjects(const QUuid &projectId) const
{
    const QString upper = projectId.toString(QUuid::WithoutBraces).toUpper();
    const QString lower = upper.toLower();
    const Result listed = run({ QStringLiteral("ps"), QStringLiteral("--all"), QStringLiteral("--quiet"),
        QStringLiteral("--filter"), QStringLiteral("label=com.tessary.project=") + upper });
    // The output ends in a newline; skipping empty parts turns "a1\nb2\n" into two ids, not three.
    const QStringList ids = listed.standardOutput.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // "podman rm" without a container is an error, hence the check. A time of 0 skips the grace
    // period for stopping.
    if (!ids.isEmpty())
        run(QStringList {
                QStringLiteral("rm"), QStringLiteral("--force"), QStringLiteral("--time"), QStringLiteral("0") }
            + ids);
    run({ QStringLiteral("volume"), QStringLiteral("rm"), QStringLiteral("--force"),
        QStringLiteral("tessary-db-") + lower });
    run({ QStringLiteral("network"), QStringLiteral("rm"), QStringLiteral("--force"),
        QStringLiteral("tessary-net-") + lower });
}

TestRegistry::TestRegistry()
{
    const QString registry = QStandardPaths::findExecutable(QStringLiteral("docker-registry"));
    if (registry.isEmpty()) {
        m_error = QStringLiteral("docker-registry is not installed (scripts/install-deps test)");
        return;
    }
    PodmanFixture &podman = PodmanFixture::instance();
    if (!podman.error().isEmpty()) {
        m_error = podman.error();
        return;
    }
    // A random name keeps registries of test programs that share the base folder apart.
    m_folder = podman.baseFolder() + QStringLiteral("/registry-") + QUuid::createUuid().toString(QUuid::Id128);
    QDir().mkpath(m_folder + QStringLiteral("/data"));
    // Chosen before the files are written, because the address goes into both of them.
    const int port = freePort();
    m_address = QStringLiteral("127.0.0.1:") + QString::number(port);
    const QByteArray config = "version: 0.1\n"
                              "log:\n  level: error\n  accesslog:\n    disabled: true\n"
                              "storage:\n  filesystem:\n    rootdirectory: "
        + m_folder.toUtf8() + "/data\n" + "http:\n  addr: " + m_address.toUtf8() + "\n";
    const QByteArray registries = "[[registry]]\nlocation = \"" + m_address.toUtf8() + "\"\ninsecure = true\n";
    if (!writeText(m_folder + QStringLiteral("/config.yml"), config)
        || !writeText(m_folder + QStringLiteral("/registries.conf"), registries)) {
        m_error = QStringLiteral("cannot write the registry's configuration");
        return;
    }
    // Set before any push or pull, since podman reads it at each run. The process has just one
    // such variable, so only one TestRegistry should live at a time.
    qputenv("CONTAINERS_REGISTRIES_CONF", (m_folder + QStringLiteral("/registries.conf")).toUtf8());
    m_process = std::make_unique<QProcess>();
    // It logs every blob a push asks about first as an error; its log stays in its folder.
    m_process->setStandardOutputFile(m_folder + QStringLiteral("/registry.log"));
    // Both streams share one file; appending keeps this second opening from emptying it.
    m_process->setStandardErrorFile(m_folder + QStringLiteral("/registry.log"), QIODevice::Append);
    m_process->start(registry, { QStringLiteral("serve"), m_folder + QStringLiteral("/config.yml") });
    if (!m_process->waitForStarted()) {
        m_error = QStringLiteral("docker-registry did not start");
        return;
    }
    // A started process is not yet a listening one, so the port is tried up to 200 times. With at
    // most 100 ms a try and 25 ms between tries, this ends after about 25 seconds at the latest.
    for (int attempt = 0; attempt < 200; ++attempt) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, quint16(port));
        if (socket.waitForConnected(100))
            return;
        if (m_process->state() != QProcess::Running)
            break;
        QThread::msleep(25);
    }
    m_error = QStringLiteral("docker-registry did not listen on ") + m_address;
}

TestRegistry::~TestRegistry()
{
    // There is no process when the constructor gave up early. Otherwise the registry must have
    // ended before its folder is removed, as it writes its data and log there.
    if (m_process && m_process->state() == QProcess::Running) {
        m_process->terminate();
        if (!m_process->waitForFinished(5000)) {
            m_process->kill();
            m_process->waitForFinished();
        }
    }
    qunsetenv("CONTAINERS_REGISTRIES_CONF");
    // An empty path would make QDir mean the current folder, and that would be deleted.
    if (!m_folder.isEmpty())
        QDir(m_folder).removeRecursively();
}

QString TestRegistry::push(const QString &localImage, const QString &repositoryAndTag)
{
    const QString reference = m_address + QLatin1Char('/') + repositoryAndTag;
    const PodmanFixture::Result pushed = PodmanFixture::instance().run(
        { QStringLiteral("push"), QStringLiteral("--tls-verify=false"), localImage, reference });
    if (pushed.exitCode != 0) {
        m_error = QStringLiteral("push failed: ") + pushed.standardError;
        return {};
    }
    return reference;
}

} // namespace tessary::test
