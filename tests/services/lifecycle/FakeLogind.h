#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusUnixFileDescriptor>
#include <QList>
#include <QObject>
#include <QString>

namespace tessary::test {

// The login manager's Inhibit call on a connection of its own to the test's session bus. It hands out
// the read end of a pipe, as logind hands out a FIFO, and keeps the write end: once every copy of the
// read end is closed, the write end reports a hang-up, which is how a test sees a lock let go.
class FakeLogind : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")

public:
    // `refuse` answers every call with an access-denied error.
    explicit FakeLogind(bool refuse = false);
    ~FakeLogind() override;

    // The unique name to address instead of "org.freedesktop.login1".
    QString serviceName() const;

    struct Call
    {
        QString what, who, why, mode;
    };
    QList<Call> calls;

    // How many handed-out locks are still held by someone.
    int openLocks() const;

public Q_SLOTS:
    QDBusUnixFileDescriptor Inhibit(const QString &what, const QString &who, const QString &why, const QString &mode);

private:
    QDBusConnection m_bus;
    bool m_refuse;
    QList<int> m_writeEnds;
};

} // namespace tessary::test
