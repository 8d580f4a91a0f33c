/*
 * Asks logind for an inhibitor lock over an asynchronous D-Bus call, whose answer may arrive after
 * the hold has changed. Taking and ending a hold both advance the generation, and the reply
 * handler compares it with the number it captured, so only the latest hold can store a descriptor.
 * What the caller asked for and what logind granted are kept apart: a hold can exist without a
 * lock.
 */
#include "services/lifecycle/LogindKeepAwake.h"

#include "core/Log.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

#include <utility>

namespace tessary {

LogindKeepAwake::LogindKeepAwake(QDBusConnection bus, QString service)
    : m_bus(std::move(bus))
    , m_service(std::move(service))
{ }

QString LogindKeepAwake::inhibitWhat()
{
    return QStringLiteral("idle:sleep");
}

QString LogindKeepAwake::inhibitWho()
{
    return QStringLiteral("Tessary");
}

void LogindKeepAwake::begin(const QString &reason)
{
    // A new reason takes a new lock; the old one goes once the new call is on its way.
    m_held = true;
    // Two calls in a row capture, say, 1 and 2; when the first answer arrives the member is 2, so
    // that answer is dropped.
    const quint64 generation = ++m_generation;
    m_lock = QDBusUnixFileDescriptor();
    if (!m_bus.isConnected()) {
        Log::debug(
            QStringLiteral("Lifecycle"), QStringLiteral("No system bus: the computer may sleep while work runs"));
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(m_service, QStringLiteral("/org/freedesktop/login1"),
        QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("Inhibit"));
    call << inhibitWhat() << inhibitWho() << reason << QStringLiteral("block");
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, generation](QDBusPendingCallWatcher *answered) {
        // Deferred deletion, because the watcher is still emitting the signal this handler runs
        // in.
        answered->deleteLater();
        const QDBusPendingReply<QDBusUnixFileDescriptor> reply = *answered;
        if (generation != m_generation || !m_held)
            return; // superseded or ended meanwhile: the lock in the reply closes with it
        if (reply.isError()) {
            Log::debug(QStringLiteral("Lifecycle"),
                QStringLiteral("The login manager keeps no inhibitor lock: %1").arg(reply.error().message()));
        } else {
            m_lock = reply.value();
        }
        Q_EMIT inhibitAnswered();
    });
}

void LogindKeepAwake::end()
{
    if (!m_held)
        return;
    m_held = false;
    ++m_generation;
    // Logind releases the lock once the last copy of the descriptor is closed.
    m_lock = QDBusUnixFileDescriptor();
}

bool LogindKeepAwake::isHeld() const
{
    return m_held;
}

bool LogindKeepAwake::hasLock() const
{
    return m_lock.isValid();
}

} // namespace tessary
