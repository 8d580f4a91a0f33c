#pragma once

#include <QDBusConnection>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

namespace tessary::test {

// A notification service on the session bus of the test run, recording what it is sent. Test
// processes run side by side on one bus, so each waits its turn for the well-known name and gives
// it up when done.
class FakeNotificationServer : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    struct Received
    {
        QString appName;
        uint replacesId = 0;
        QString appIcon;
        QString summary;
        QString body;
        QVariantMap hints;
        uint answeredId = 0;
    };

    // `capabilities` is what GetCapabilities answers ("body-markup" changes how bodies are sent).
    explicit FakeNotificationServer(QStringList capabilities = { QStringLiteral("body") });
    ~FakeNotificationServer() override;

    // True once this process owns org.freedesktop.Notifications.
    bool isServing() const;

    QList<Received> received;

public Q_SLOTS:
    QStringList GetCapabilities();
    uint Notify(const QString &appName, uint replacesId, const QString &appIcon, const QString &summary,
        const QString &body, const QStringList &actions, const QVariantMap &hints, int expireTimeout);
    void CloseNotification(uint id);
    QString GetServerInformation(QString &vendor, QString &version, QString &specVersion);

private:
    QDBusConnection m_bus;
    QStringList m_capabilities;
    uint m_nextId = 1;
    bool m_serving = false;
};

// Records the launcher-entry updates one connection sends.
class LauncherEntryListener : public QObject
{
    Q_OBJECT

public:
    struct Update
    {
        QString appUri;
        QVariantMap properties;
    };

    // Listens to updates sent by `sender` (the session connection of this process by default).
    explicit LauncherEntryListener(const QDBusConnection &sender = QDBusConnection::sessionBus());
    ~LauncherEntryListener() override;

    QList<Update> updates;

private Q_SLOTS:
    void received(const QString &appUri, const QVariantMap &properties);

private:
    QDBusConnection m_bus;
};

} // namespace tessary::test
