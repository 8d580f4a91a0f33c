/*
 * Runs a private sshd for one test, with keys, log and HOME in a temporary folder. The constructor
 * redirects HOME and the destructor puts it back after stopping the server; start() creates the
 * keys on its first run and then launches sshd. Client keys and port survive stop(), so a later
 * start() brings back the same server, with a new identity only if the host key generation was
 * raised in between.
 */
#include "SshServer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <pwd.h>
#include <unistd.h>

namespace tessary::test {

int freeLocalPort()
{
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost, 0))
        return 0;
    return server.serverPort();
}

// Each try takes at most 200 ms with 20 ms between tries, so the last one may run slightly past
// the limit.
bool waitForPort(int port, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeoutMs) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, quint16(port));
        if (socket.waitForConnected(200))
            return true;
        QThread::msleep(20);
    }
    return false;
}

namespace {

// Writes to error only on failure. The process's own error string is added because a program that
// cannot start prints nothing.
bool runTool(const QString &program, const QStringList &arguments, QString *error)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        *error = program + QStringLiteral(": ") + QString::fromUtf8(process.readAll()) + process.errorString();
        return false;
    }
    return true;
}

} // namespace

SshServer::SshServer()
{
    // Saved before HOME is overwritten, for the destructor to restore.
    m_previousHome = qgetenv("HOME");
    const QString home = m_folder.filePath(QStringLiteral("home"));
    QDir().mkpath(home);
    qputenv("HOME", home.toUtf8());
}

SshServer::~SshServer()
{
    stop();
    qputenv("HOME", m_previousHome);
}

// Looks up the user id in the password database, so the changed HOME has no influence; empty if
// there is no entry.
QString SshServer::user() const
{
    const passwd *entry = ::getpwuid(::getuid());
    return entry ? QString::fromLocal8Bit(entry->pw_name) : QString();
}

bool SshServer::makeKey(const QString &name, const QString &passphrase)
{
    const QString file = m_folder.filePath(name);
    // ssh-keygen asks before it overwrites a key, so leftovers are removed first.
    QFile::remove(file);
    QFile::remove(file + QStringLiteral(".pub"));
    return runTool(QStringLiteral("/usr/bin/ssh-keygen"),
        { QStringLiteral("-q"), QStringLiteral("-t"), QStringLiteral("ed25519"), QStringLiteral("-N"), passphrase,
            QStringLiteral("-f"), file },
        &m_error);
}

bool SshServer::start()
{
    if (!m_folder.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return false;
    }
    // Port 0 marks a first start. The port is set last, so a failed preparation is repeated on the
    // next call.
    if (m_port == 0) {
        if (!makeKey(QStringLiteral("client"), {}) || !makeKey(QStringLiteral("stranger"), {})
            || !makeKey(QStringLiteral("locked"), lockedKeyPassphrase()))
            return false;
        QByteArray authorized;
        // The "stranger" key is left out, so sshd refuses it.
        for (const QString &key : { QStringLiteral("client"), QStringLiteral("locked") }) {
            QFile file(m_folder.filePath(key + QStringLiteral(".pub")));
            if (!file.open(QIODevice::ReadOnly)) {
                m_error = file.errorString();
                return false;
            }
            authorized += file.readAll();
        }
        QFile file(m_folder.filePath(QStringLiteral("authorized_keys")));
        if (!file.open(QIODevice::WriteOnly) || file.write(authorized) < 0) {
            m_error = file.errorString();
            return false;
        }
        m_port = freeLocalPort();
    }
    // Generation 0 uses "hostkey0", the next one "hostkey1". A plain restart finds its file and
    // keeps the key.
    const QString hostKey = m_folder.filePath(QStringLiteral("hostkey%1").arg(m_hostKeyGeneration));
    if (!QFile::exists(hostKey) && !makeKey(QStringLiteral("hostkey%1").arg(m_hostKeyGeneration), {}))
        return false;
    QDir().mkpath(QStringLiteral("/run/sshd"));

    // -D keeps sshd in the foreground, so terminate() reaches the server itself. /dev/null as
    // configuration shuts out the machine's settings, and StrictModes=no stops sshd from judging
    // the permissions of the temporary folders.
    QStringList arguments { QStringLiteral("-D"), QStringLiteral("-f"), QStringLiteral("/dev/null"),
        QStringLiteral("-o"), QStringLiteral("ListenAddress=127.0.0.1"), QStringLiteral("-o"),
        QStringLiteral("Port=%1").arg(m_port), QStringLiteral("-o"), QStringLiteral("HostKey=") + hostKey,
        QStringLiteral("-o"),
        QStringLiteral("AuthorizedKeysFile=") + m_folder.filePath(QStringLiteral("authorized_keys")),
        QStringLiteral("-o"), QStringLiteral("StrictModes=no"), QStringLiteral("-o"),
        QStringLiteral("PasswordAuthentication=no"), QStringLiteral("-o"),
        QStringLiteral("KbdInteractiveAuthentication=no"), QStringLiteral("-o"),
        QStringLiteral("PidFile=") + m_folder.filePath(QStringLiteral("sshd.pid")), QStringLiteral("-E"),
        m_folder.filePath(QStringLiteral("sshd.log")) };
    // A=1 and B=2 go into one option as "SetEnv=A=1 B=2".
    if (!m_sessionEnvironment.isEmpty())
        arguments << QStringLiteral("-o") << QStringLiteral("SetEnv=") + m_sessionEnvironment.join(QLatin1Char(' '));
    m_sshd = std::make_unique<QProcess>();
    m_sshd->start(QStringLiteral("/usr/sbin/sshd"), arguments);
    if (!m_sshd->waitForStarted(5000) || !waitForPort(m_port, 10000)) {
        // -E sends sshd's messages to this file, so the reason for a failure is there and not in
        // the process output.
        QFile log(m_folder.filePath(QStringLiteral("sshd.log")));
        log.open(QIODevice::ReadOnly);
        m_error = QStringLiteral("sshd did not start: ") + m_sshd->errorString() + QLatin1Char(' ')
            + QString::fromUtf8(log.readAll());
        return false;
    }
    return true;
}

void SshServer::stop()
{
    if (!m_sshd)
        return;
    m_sshd->terminate();
    if (!m_sshd->waitForFinished(5000))
        m_sshd->kill();
    m_sshd->waitForFinished(5000);
    m_sshd.reset();
}

// The old server has to stop first to free the port, which start() uses again. Clients then meet a
// different key at a known address.
bool SshServer::restartWithNewHostKey()
{
    stop();
    ++m_hostKeyGeneration;
    return start();
}

} // namespace tessary::test
