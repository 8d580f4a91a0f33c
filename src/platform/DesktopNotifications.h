#pragma once

#include <QDBusConnection>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace tessary {

// System notifications through the desktop's notification service (org.freedesktop.Notifications
// on the session bus). Without a session bus or a service nothing is shown and nothing fails.
class DesktopNotifications : public QObject
{
    Q_OBJECT

public:
    static DesktopNotifications &shared();

    explicit DesktopNotifications(const QDBusConnection &bus, QObject *parent = nullptr);

    // Shows a notification at once, with the desktop's default message sound. A notification
    // shown earlier under the same identifier is replaced.
    void show(const QString &identifier, const QString &title, const QString &body);

    // The desktop asks for no permission: the answer is whether a notification service answers.
    QCoro::Task<bool> requestAuthorization();

private:
    struct Pending
    {
        QString identifier;
        QString title;
        QString body;
    };

    void send(const Pending &notification, bool bodyMarkup);
    void capabilitiesArrived(const std::optional<QStringList> &capabilities);

    QDBusConnection m_bus;
    // What the service understands in bodies; nothing until it has answered.
    std::optional<bool> m_bodyMarkup;
    bool m_askingCapabilities = false;
    QList<Pending> m_waiting;
    QHash<QString, uint> m_serverIds;
};

} // namespace tessary
