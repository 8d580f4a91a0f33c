/*
 * Brings up an sshd in a temporary folder and an ssh wrapper that uses a known_hosts file from the
 * same folder. The constructor does all the work in order: keys, authorized_keys, wrapper, server,
 * then a wait for the port; it stops at the first failure and leaves the reason in m_error. The
 * other methods build on these files, and rememberDifferentHostKey() rewrites known_hosts to
 * provoke a host key mismatch.
 */
#include "StepsSshFixture.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>

#include <pwd.h>
#include <unistd.h>

namespace tessary::test {

namespace {

// Returns both output channels as one text; a crash is reported as status -1.
QString run(const QString &program, const QStringList &arguments, int *status = nullptr)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    process.waitForFinished(30000);
    if (status)
        *status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return QString::fromUtf8(process.readAll());
}

int freePort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort();
}

} // namespace

StepsSshFixture::StepsSshFixture()
{
    int status = 0;
    // "otherkey" is never given to sshd; its public half serves as the wrong host key later.
    for (const QString &key : { QStringLiteral("hostkey"), QStringLiteral("clientkey"), QStringLiteral("otherkey") }) {
        run(QStringLiteral("ssh-keygen"), { "-q", "-t", "ed25519", "-N", "", "-f", path(key) }, &status);
        if (status != 0) {
            m_error = QStringLiteral("ssh-keygen failed");
            return;
        }
    }
    QFile::copy(path("clientkey.pub"), path("authorized_keys"));
    QDir().mkpath(QStringLiteral("/run/sshd"));
    // The wrapper calls ssh by its full path, since by name it would find itself on PATH. Its
    // options stand before "$@" because ssh keeps the first value it gets for an option.
    writeFile(binFolder() + "/ssh",
        QStringLiteral("#!/bin/sh\nexec /usr/bin/ssh -o UserKnownHostsFile=\"%1\" -o GlobalKnownHostsFile=/dev/null "
                       "\"$@\"\n")
            .arg(knownHostsPath())
            .toUtf8());
    QFile::setPermissions(binFolder() + "/ssh", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    m_port = freePort();
    m_sshd = std::make_unique<QProcess>();
    m_sshd->setProcessChannelMode(QProcess::MergedChannels);
    m_sshd->start(QStringLiteral("/usr/sbin/sshd"),
        { "-D", "-f", "/dev/null", "-o", "ListenAddress=127.0.0.1", "-o", QStringLiteral("Port=%1").arg(m_port), "-o",
            "HostKey=" + path("hostkey"), "-o", "AuthorizedKeysFile=" + path("authorized_keys"), "-o", "StrictModes=no",
            "-o", "PasswordAuthentication=no", "-o", "PidFile=" + path("sshd.pid"), "-E", path("sshd.log") });
    if (!m_sshd->waitForStarted(10000)) {
        m_error = QStringLiteral("sshd did not start");
        return;
    }
    // waitForStarted() only tells that the process was launched; the port opens a little later.
    const bool listening = waitUntil(
        [this] {
            QTcpSocket socket;
            socket.connectToHost(QHostAddress::LocalHost, m_port);
            return socket.waitForConnected(200);
        },
        10000);
    if (!listening)
        m_error = QStringLiteral("sshd is not listening: ") + QString::fromUtf8(m_sshd->readAll());
}

// Runs before the members are destroyed, so sshd is stopped while its folder still exists.
StepsSshFixture::~StepsSshFixture()
{
    if (m_sshd && m_sshd->state() != QProcess::NotRunning) {
        m_sshd->terminate();
        if (!m_sshd->waitForFinished(5000)) {
            m_sshd->kill();
            m_sshd->waitForFinished(5000);
        }
    }
}

QString StepsSshFixture::user() const
{
    const passwd *entry = getpwuid(getuid());
    return entry ? QString::fromLocal8Bit(entry->pw_name) : QStringLiteral("root");
}

QString StepsSshFixture::clientKeyPath() const
{
    return m_folder.filePath(QStringLiteral("clientkey"));
}

QString StepsSshFixture::knownHostsPath() const
{
    return m_folder.filePath(QStringLiteral("known_hosts"));
}

QString StepsSshFixture::binFolder() const
{
    return m_folder.filePath(QStringLiteral("bin"));
}

// Fields count from 0, so "256 SHA256:abc me (ED25519)" gives "SHA256:abc".
QString StepsSshFixture::hostKeyFingerprint() const
{
    // "256 SHA256:… comment (ED25519)"
    return run(QStringLiteral("ssh-keygen"), { "-l", "-f", path("hostkey.pub") }).section(QLatin1Char(' '), 1, 1);
}

bool StepsSshFixture::rememberDifferentHostKey() const
{
    QFile other(path("otherkey.pub"));
    if (!other.open(QIODevice::ReadOnly))
        return false;
    // Keeps the key type and the key itself and drops the comment after them.
    const QByteArray key = other.readAll().split(' ').mid(0, 2).join(' ');
    QFile known(knownHostsPath());
    if (!known.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // ssh writes hosts on a port other than 22 as "[host]:port" and finds the entry only in that
    // form. The file was emptied on opening, so no matching key is left beside the wrong one.
    known.write(QStringLiteral("[127.0.0.1]:%1 ").arg(m_port).toUtf8() + key + '\n');
    return true;
}

} // namespace tessary::test
