#include "platform/DesktopNotifications.h"

#include "core/SharedInstance.h"
#include "platform/LauncherBadge.h"

#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QGuiApplication>
#include <QVariantMap>

#include <qcoro/qcorodbuspendingcall.h>

namespace tessary {

namespace {

const QString service = QStringLiteral("org.freedesktop.Notifications");
const QString path = QStringLiteral("/org/freedesktop/Notifications");
const QString interface = QStringLiteral("org.freedesktop.Notifications");

QDBusMessage methodCall(const QString &method)
{
    return QDBusMessage::createMethodCall(service, path, interface, method);
}

QString applicationName()
{
    const QString name = QGuiApplication::applicationDisplayName();
    return name.isEmpty() ? QStringLiteral("Tessary") : name;
}

} // namespace

DesktopNotifications &DesktopNotifications::shared()
{
    return SharedInstance<DesktopNotifications>::get();
}

DesktopNotifications::DesktopNotifications(const QDBusConnection &bus, QObject *parent)
    : QObject(parent)
    , m_bus(bus)
{ }

void DesktopNotifications::show(const QString &identifier, const QString &title, const QString &body)
{
    if (!m_bus.isConnected())
        return;
    const Pending notification { identifier, title, body };
    if (m_bodyMarkup) {
        send(notification, *m_bodyMarkup);
        return;
    }
    // Servers that render markup in bodies would read "<" and "&" from project names as tags, so
    // the first notification waits for the service to say what it renders.
    m_waiting.append(notification);
    if (m_askingCapabilities)
        return;
    m_askingCapabilities = true;
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(methodCall(QStringLiteral("GetCapabilities"))), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *call) {
        const QDBusPendingReply<QStringList> reply = *call;
        call->deleteLater();
        capabilitiesArrived(reply.isValid() ? std::optional(reply.value()) : std::nullopt);
    });
}

void DesktopNotifications::capabilitiesArrived(const std::optional<QStringList> &capabilities)
{
    m_askingCapabilities = false;
    const bool bodyMarkup = capabilities && capabilities->contains(QStringLiteral("body-markup"));
    // Without an answer (no service yet) the question is asked again with the next notification.
    if (capabilities)
        m_bodyMarkup = bodyMarkup;
    const QList<Pending> waiting = std::exchange(m_waiting, {});
    for (const Pending &notification : waiting)
        send(notification, bodyMarkup);
}

void DesktopNotifications::send(const Pending &notification, bool bodyMarkup)
{
    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"), LauncherBadge::desktopEntryId());
    hints.insert(QStringLiteral("sound-name"), QStringLiteral("message-new-instant"));

    QDBusMessage call = methodCall(QStringLiteral("Notify"));
    call << applicationName() << m_serverIds.value(notification.identifier, 0u) << LauncherBadge::desktopEntryId()
         << notification.title << (bodyMarkup ? notification.body.toHtmlEscaped() : notification.body) << QStringList {}
         << hints << -1;
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    const QString identifier = notification.identifier;
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, identifier](QDBusPendingCallWatcher *done) {
        const QDBusPendingReply<uint> reply = *done;
        done->deleteLater();
        // A refused or failed request changes nothing: the caller's record of it stands.
        if (reply.isValid())
            m_serverIds.insert(identifier, reply.value());
    });
}

QCoro::Task<bool> DesktopNotifications::requestAuthorization()
{
    if (!m_bus.isConnected())
        co_return false;
    const QDBusMessage call = methodCall(QStringLiteral("GetServerInformation"));
    const QDBusPendingCall pending = m_bus.asyncCall(call);
    const QDBusMessage reply = co_await pending;
    co_return reply.type() == QDBusMessage::ReplyMessage;
}

} // namespace tessary
