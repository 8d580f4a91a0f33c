/*
 * Plays the desktop's part on the D-Bus session bus: one object answers as the notification
 * service and records calls to Notify, the other records launcher-entry signals from a chosen
 * sender. Each opens a connection of its own and closes it in the destructor. Calls and signals
 * are delivered by the event loop, so a test has to let it run before reading the recorded lists.
 */
#include "FakeDesktopServices.h"

#include "TestSupport.h"

#include <QDBusConnectionInterface>
#include <QUuid>

namespace tessary::test {

namespace {

const QString notificationsName = QStringLiteral("org.freedesktop.Notifications");

// A fresh name each time, since connectToBus hands back the existing connection for a name already
// in use, and closing one helper would then cut off another.
QDBusConnection privateConnection(const QString &purpose)
{
    return QDBusConnection::connectToBus(
        QDBusConnection::SessionBus, purpose + QUuid::createUuid().toString(QUuid::Id128));
}

} // namespace

FakeNotificationServer::FakeNotificationServer(QStringList capabilities)
    : m_bus(privateConnection(QStringLiteral("fake-notifications-")))
    , m_capabilities(std::move(capabilities))
{
    if (!m_bus.isConnected())
        return;
    m_bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), this, QDBusConnection::ExportAllSlots);
    QDBusConnectionInterface *bus = m_bus.interface();
    // QueueService may leave this process waiting behind another owner, so ownership is judged
    // below by comparing the owner with this connection's own bus name.
    bus->registerService(
        notificationsName, QDBusConnectionInterface::QueueService, QDBusConnectionInterface::DontAllowReplacement);
    // Other test processes may hold the name; they give it up when their test ends.
    m_serving = waitUntil([&] { return bus->serviceOwner(notificationsName).value() == m_bus.baseService(); }, 120000);
}

FakeNotificationServer::~FakeNotificationServer()
{
    if (m_bus.isConnected()) {
        m_bus.unregisterService(notificationsName);
        m_bus.unregisterObject(QStringLiteral("/org/freedesktop/Notifications"));
    }
    QDBusConnection::disconnectFromBus(m_bus.name());
}

bool FakeNotificationServer::isServing() const
{
    return m_serving;
}

QStringList FakeNotificationServer::GetCapabilities()
{
    return m_capabilities;
}

uint FakeNotificationServer::Notify(const QString &appName, uint replacesId, const QString &appIcon,
    const QString &summary, const QString &body, const QStringList &, const QVariantMap &hints, int)
{
    // A replacement keeps its id and a new notification takes the next, beginning at 1 because 0
    // stands for no replacement. Calls replacing 0, 1 and 0 are answered 1, 1 and 2.
    const uint id = replacesId != 0 ? replacesId : m_nextId++;
    received.append({ appName, replacesId, appIcon, summary, body, hints, id });
    return id;
}

void FakeNotificationServer::CloseNotification(uint) { }

QString FakeNotificationServer::GetServerInformation(QString &vendor, QString &version, QString &specVersion)
{
    vendor = QStringLiteral("Tessary tests");
    version = QStringLiteral("1");
    specVersion = QStringLiteral("1.2");
    return QStringLiteral("fake-notifications");
}

LauncherEntryListener::LauncherEntryListener(const QDBusConnection &sender)
    : m_bus(privateConnection(QStringLiteral("launcher-listener-")))
{
    // Matching on the sender's unique bus name leaves out updates from other test processes; the
    // empty path accepts any object.
    m_bus.connect(sender.baseService(), QString(), QStringLiteral("com.canonical.Unity.LauncherEntry"),
        QStringLiteral("Update"), this, SLOT(received(QString, QVariantMap)));
    // A round trip makes sure the bus has the match rule before the test sends anything.
    m_bus.interface()->serviceOwner(m_bus.baseService());
}

LauncherEntryListener::~LauncherEntryListener()
{
    QDBusConnection::disconnectFromBus(m_bus.name());
}

void LauncherEntryListener::received(const QString &appUri, const QVariantMap &properties)
{
    updates.append({ appUri, properties });
}

} // namespace tessary::test
