/*
 * Runs a MariaDB server for tests on a data folder of its own. start prepares that folder,
 * launches the daemon, waits for its port and socket, creates a login for TCP and last puts the
 * port in MYSQL_TCP_PORT; a failing step stops it with the reason in m_error. query runs SQL
 * through the mysql client as root over the socket, which start itself uses to create the login.
 * stop, also called by the destructor, puts the environment back and ends the server.
 */
#include "MariaDbServer.h"

#include "SshServer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

namespace tessary::test {

MariaDbServer::~MariaDbServer()
{
    stop();
}

bool MariaDbServer::start()
{
    if (!m_folder.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return false;
    }
    // The server runs as mysql: it must reach this folder; its socket and pid file go into its own.
    QFile::setPermissions(m_folder.path(),
        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther
            | QFile::ExeOther);
    const QString data = m_folder.filePath(QStringLiteral("data"));
    QProcess install;
    install.setProcessChannelMode(QProcess::MergedChannels);
    // With socket authentication root needs no password but must connect over the socket as the
    // system's root user, which query counts on.
    install.start(QStringLiteral("/usr/bin/mariadb-install-db"),
        { QStringLiteral("--no-defaults"), QStringLiteral("--user=mysql"), QStringLiteral("--datadir=") + data,
            QStringLiteral("--auth-root-authentication-method=socket"), QStringLiteral("--skip-test-db") });
    if (!install.waitForFinished(60000) || install.exitCode() != 0) {
        m_error = QStringLiteral("mariadb-install-db: ") + QString::fromUtf8(install.readAll()) + install.errorString();
        return false;
    }
    m_port = freeLocalPort();
    m_server = std::make_unique<QProcess>();
    m_server->setProcessChannelMode(QProcess::MergedChannels);
    m_server->start(QStringLiteral("/usr/sbin/mariadbd"),
        { QStringLiteral("--no-defaults"), QStringLiteral("--user=mysql"), QStringLiteral("--datadir=") + data,
            QStringLiteral("--socket=") + socketPath(), QStringLiteral("--port=%1").arg(m_port),
            QStringLiteral("--bind-address=127.0.0.1"), QStringLiteral("--skip-log-bin"),
            // A small redo log: the default would cost every test a hundred megabytes of disk.
            QStringLiteral("--innodb-log-file-size=4M"),
            QStringLiteral("--pid-file=") + m_folder.filePath(QStringLiteral("data/mysqld.pid")) });
    // The port opens a moment before the socket does.
    const auto socketReady = [&] {
        QElapsedTimer timer;
        timer.start();
        while (!QFile::exists(socketPath()) && timer.elapsed() < 30000)
            QThread::msleep(20);
        return QFile::exists(socketPath());
    };
    if (!m_server->waitForStarted(5000) || !waitForPort(m_port, 30000) || !socketReady()) {
        m_error = QStringLiteral("mariadbd did not start: ") + QString::fromUtf8(m_server->readAll());
        return false;
    }
    QString quoted = password();
    // Backslashes are doubled first. In the other order the one added before a quote would be
    // doubled too, and the quote would end the string.
    quoted.replace(QLatin1String("\\"), QLatin1String("\\\\"));
    quoted.replace(QLatin1String("'"), QLatin1String("\\'"));
    const QString grant = QStringLiteral("CREATE USER '%1'@'127.0.0.1' IDENTIFIED BY '%2'; "
                                         "GRANT ALL PRIVILEGES ON *.* TO '%1'@'127.0.0.1';")
                              .arg(user(), quoted);
    if (!query(grant)) {
        m_error = QStringLiteral("could not create the test login: ") + m_error;
        return false;
    }
    // Kept for stop to restore. The variable is set only after everything else worked, so a failed
    // start leaves the environment as it was.
    m_previousPort = qgetenv("MYSQL_TCP_PORT");
    m_portSet = true;
    qputenv("MYSQL_TCP_PORT", QByteArray::number(m_port));
    return true;
}

void MariaDbServer::stop()
{
    // Both halves clear their marks, so a second stop does nothing.
    if (m_portSet) {
        if (m_previousPort.isEmpty())
            qunsetenv("MYSQL_TCP_PORT");
        else
            qputenv("MYSQL_TCP_PORT", m_previousPort);
        m_portSet = false;
    }
    if (!m_server)
        return;
    m_server->terminate();
    // Termination lets the server shut down in order; after 15 seconds it is killed, and the wait
    // below collects it either way.
    if (!m_server->waitForFinished(15000))
        m_server->kill();
    m_server->waitForFinished(5000);
    m_server.reset();
}

std::optional<QString> MariaDbServer::query(const QString &sql, const QString &database) const
{
    QProcess client;
    QStringList arguments { QStringLiteral("--no-defaults"), QStringLiteral("--socket=") + socketPath(),
        QStringLiteral("-u"), QStringLiteral("root"), QStringLiteral("-N"), QStringLiteral("-B"), QStringLiteral("-e"),
        sql };
    if (!database.isEmpty())
        arguments << database;
    client.start(QStringLiteral("/usr/bin/mysql"), arguments);
    if (!client.waitForFinished(30000) || client.exitCode() != 0) {
        m_error = QString::fromUtf8(client.readAllStandardError());
        return std::nullopt;
    }
    // -N and -B leave bare tab-separated values. A statement without rows gives an empty string,
    // while a failure gives nullopt.
    return QString::fromUtf8(client.readAllStandardOutput()).trimmed();
}

} // namespace tessary::test
