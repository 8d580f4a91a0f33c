/*
 * Answers Inhibit calls on the session bus with pipes, so a test can see which locks are still
 * held. Each granted call sends the pipe's read end to the caller and keeps the write end here;
 * openLocks() counts the write ends whose reader is still open.
 */
#include "FakeLogind.h"

#include <QDBusMessage>
#include <QUuid>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace tessary::test {

// The random connection name gives each object its own bus connection, since Qt reuses a
// connection whose name it already knows.
FakeLogind::FakeLogind(bool refuse)
    : m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus,
        QStringLiteral("fake-logind-") + QUuid::createUuid().toString(QUuid::WithoutBraces)))
    , m_refuse(refuse)
{
    m_bus.registerObject(QStringLiteral("/org/freedesktop/login1"), this, QDBusConnection::ExportAllSlots);
}

FakeLogind::~FakeLogind()
{
    m_bus.unregisterObject(QStringLiteral("/org/freedesktop/login1"));
    for (int fd : m_writeEnds)
        ::close(fd);
    QDBusConnection::disconnectFromBus(m_bus.name());
}

QString FakeLogind::serviceName() const
{
    return m_bus.baseService();
}

int FakeLogind::openLocks() const
{
    int open = 0;
    for (int fd : m_writeEnds) {
        // Once every copy of the read end is closed, poll reports POLLERR on the write end. The
        // zero timeout keeps this from blocking.
        pollfd entry { fd, POLLOUT, 0 };
        if (::poll(&entry, 1, 0) >= 0 && !(entry.revents & (POLLERR | POLLHUP)))
            ++open;
    }
    return open;
}

QDBusUnixFileDescriptor FakeLogind::Inhibit(
    const QString &what, const QString &who, const QString &why, const QString &mode)
{
    // Recorded before the refusal, so refused calls are listed too.
    calls.append({ what, who, why, mode });
    if (m_refuse) {
        sendErrorReply(QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"), QStringLiteral("Permission denied"));
        return {};
    }
    int ends[2];
    // With O_CLOEXEC, programs started later do not inherit the ends; an inherited read end would
    // make a released lock look held.
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return {};
    m_writeEnds.append(ends[1]);
    QDBusUnixFileDescriptor lock(ends[0]); // a copy; the reply carries it and ours closes here
    ::close(ends[0]);
    return lock;
}

} // namespace tessary::test
