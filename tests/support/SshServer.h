#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace tessary::test {

// An OpenSSH server on 127.0.0.1 for one test: its own host key, one authorised client key, key logins
// only. While it lives HOME points at a fresh folder, so ssh's known hosts start empty for every test
// and the user's own are never touched. Commands run as the current user in its login shell.
class SshServer
{
public:
    SshServer();
    ~SshServer();
    SshServer(const SshServer &) = delete;
    SshServer &operator=(const SshServer &) = delete;

    // Variables every session gets (NAME=value), set before start().
    void setSessionEnvironment(const QStringList &variables) { m_sessionEnvironment = variables; }
    // Starts sshd and waits until it accepts connections; false with error() when it does not.
    bool start();
    void stop();
    // Stops and starts again on the same port with a new host key: a man in the middle, to ssh.
    bool restartWithNewHostKey();

    int port() const { return m_port; }
    QString user() const;
    // The authorised client key (no passphrase).
    QString clientKeyPath() const { return m_folder.filePath(QStringLiteral("client")); }
    // A key the server does not know.
    QString strangerKeyPath() const { return m_folder.filePath(QStringLiteral("stranger")); }
    // An authorised key that needs this passphrase.
    QString lockedKeyPath() const { return m_folder.filePath(QStringLiteral("locked")); }
    static QString lockedKeyPassphrase() { return QStringLiteral("open sesame"); }
    // A folder for the test's remote files.
    QString path(const QString &name) const { return m_folder.filePath(name); }
    QString error() const { return m_error; }

private:
    bool makeKey(const QString &name, const QString &passphrase);

    QTemporaryDir m_folder;
    QByteArray m_previousHome;
    std::unique_ptr<QProcess> m_sshd;
    QStringList m_sessionEnvironment;
    int m_port = 0;
    int m_hostKeyGeneration = 0;
    QString m_error;
};

// A free TCP port on 127.0.0.1 (free when asked).
int freeLocalPort();

// Whether something accepts TCP connections on 127.0.0.1:port, waiting up to timeoutMs.
bool waitForPort(int port, int timeoutMs);

} // namespace tessary::test
