#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace tessary::test {

// A real sshd on 127.0.0.1 for the build-step tests, with key authentication only, its own host key and
// a client key of its own, and a `bin` folder holding an "ssh" that points the client at the fixture's
// own known_hosts file (ssh takes the user's file from the password database, not from HOME, so the tests
// must not use the default). Put `binFolder()` first on PATH for the commands under test.
class StepsSshFixture
{
public:
    StepsSshFixture();
    ~StepsSshFixture();
    StepsSshFixture(const StepsSshFixture &) = delete;
    StepsSshFixture &operator=(const StepsSshFixture &) = delete;

    // Empty when the server is up; otherwise what went wrong.
    QString error() const { return m_error; }
    int port() const { return m_port; }
    QString user() const;
    QString clientKeyPath() const;
    QString knownHostsPath() const;
    QString binFolder() const;
    // The server's host key fingerprint as ssh prints it ("SHA256:…").
    QString hostKeyFingerprint() const;
    // Remembers another key for this server in known_hosts, as if the server's key had changed.
    bool rememberDifferentHostKey() const;
    QString path(const QString &name) const { return m_folder.filePath(name); }

private:
    QTemporaryDir m_folder;
    std::unique_ptr<QProcess> m_sshd;
    int m_port = 0;
    QString m_error;
};

} // namespace tessary::test
