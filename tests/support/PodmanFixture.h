#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <memory>

namespace tessary::test {

// Real Podman for the container tests, rootful as the tests run, on a storage of the test run's own
// (under XDG_RUNTIME_DIR, which scripts/run-tests makes per run): containers.conf without default
// ulimits and with runc (this machine refuses rlimit changes and crun's cgroup mode), its own
// network, temporary and storage folders, so nothing touches the machine's own containers. Every
// process that uses it points CONTAINERS_CONF and CONTAINERS_STORAGE_CONF there, so the program's
// podman children find the same storage.
//
// The images are built once per run from this machine's packages (tests/support/podman/
// make-test-images.sh) under a lock, so test programs running at the same time share them.
class PodmanFixture
{
public:
    // Prepares the engine and its images once per process; error() tells what failed.
    static PodmanFixture &instance();

    QString error() const { return m_error; }
    QString podman() const { return m_podman; }
    QString baseFolder() const { return m_base; }

    static inline const QString busyboxImage = QStringLiteral("localhost/tessary-test/busybox:1");
    // Busybox with the host's PHP CLI as "php".
    static inline const QString phpImage = QStringLiteral("localhost/tessary-test/php:1");
    // Stand-ins for the official images under their own names, so the provider finds them present.
    static inline const QString mariadbImage = QStringLiteral("docker.io/library/mariadb:11");
    static inline const QString mysqlImage = QStringLiteral("docker.io/library/mysql:8");
    static inline const QString postgresImage = QStringLiteral("docker.io/library/postgres:16");

    struct Result
    {
        int exitCode = -1;
        QString standardOutput;
        QString standardError;
    };
    // Runs podman to its end (two minutes at most).
    Result run(const QStringList &arguments, const QByteArray &input = {}) const;

    // A stand-in "podman" in the folder that appends its arguments, one run a line, to `log` and then
    // runs the real one.
    QString loggingWrapper(const QString &folder, const QString &log) const;

    // Every container carrying the project's label, and the sidecar volume and network of the
    // project's names, removed.
    void removeProjectObjects(const QUuid &projectId) const;

private:
    PodmanFixture();
    void prepare();

    QString m_error;
    QString m_podman;
    QString m_base;
};

// A registry on 127.0.0.1 (Debian's docker-registry) with a storage folder of its own, for pulls that
// print real progress. It is marked insecure (plain HTTP) in a registries.conf that this process's
// podman children read, for this address only.
class TestRegistry
{
public:
    TestRegistry();
    ~TestRegistry();
    TestRegistry(const TestRegistry &) = delete;
    TestRegistry &operator=(const TestRegistry &) = delete;

    QString error() const { return m_error; }
    // "127.0.0.1:port"
    QString address() const { return m_address; }
    // Pushes a local image as repository:tag; the reference to pull it by, or empty on failure.
    QString push(const QString &localImage, const QString &repositoryAndTag);

private:
    QString m_error;
    QString m_address;
    QString m_folder;
    std::unique_ptr<QProcess> m_process;
};

} // namespace tessary::test
