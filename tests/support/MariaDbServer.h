#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <optional>

namespace tessary::test {

// A MariaDB server in a temporary data folder for one test, on a free port of 127.0.0.1. Root logs in
// over the socket only; the fixture adds a TCP login with a password that needs quoting, the way a
// user's local server is reached. While it lives MYSQL_TCP_PORT names its port, so clients that are
// given only "-h 127.0.0.1" reach it.
class MariaDbServer
{
public:
    MariaDbServer() = default;
    ~MariaDbServer();
    MariaDbServer(const MariaDbServer &) = delete;
    MariaDbServer &operator=(const MariaDbServer &) = delete;

    bool start();
    void stop();

    int port() const { return m_port; }
    QString socketPath() const { return m_folder.filePath(QStringLiteral("data/mysqld.sock")); }
    static QString user() { return QStringLiteral("tessary"); }
    static QString password() { return QStringLiteral("pa\"ss\\w'rd $x"); }

    // Runs SQL as root over the socket; the rows tab-separated without headers, or none on failure.
    std::optional<QString> query(const QString &sql, const QString &database = {}) const;
    QString error() const { return m_error; }

private:
    QTemporaryDir m_folder;
    std::unique_ptr<QProcess> m_server;
    QByteArray m_previousPort;
    bool m_portSet = false;
    int m_port = 0;
    mutable QString m_error;
};

} // namespace tessary::test
