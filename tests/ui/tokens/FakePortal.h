#pragma once

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QHash>
#include <QObject>

namespace tessary::test {

// The accent colour as the portal sends it: a structure of three doubles.
struct PortalColor
{
    double red = 0, green = 0, blue = 0;
};

inline QDBusArgument &operator<<(QDBusArgument &argument, const PortalColor &color)
{
    argument.beginStructure();
    argument << color.red << color.green << color.blue;
    argument.endStructure();
    return argument;
}

inline const QDBusArgument &operator>>(const QDBusArgument &argument, PortalColor &color)
{
    argument.beginStructure();
    argument >> color.red >> color.green >> color.blue;
    argument.endStructure();
    return argument;
}

} // namespace tessary::test

Q_DECLARE_METATYPE(tessary::test::PortalColor)

namespace tessary::test {

// The desktop portal's Settings interface on the test's private session bus: Read answers from a
// table, with the value wrapped twice as the portal's Read does, and set() announces changes.
class FakePortal : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
    FakePortal()
        : m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fake-portal")))
    {
        qDBusRegisterMetaType<PortalColor>();
        // A connection of its own, so the portal is a peer like the real one.
        QDBusConnection &bus = m_bus;
        m_registered = bus.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), this,
                           QDBusConnection::ExportScriptableSlots)
            && bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop"));
    }
    ~FakePortal() override
    {
        m_bus.unregisterService(QStringLiteral("org.freedesktop.portal.Desktop"));
        m_bus.unregisterObject(QStringLiteral("/org/freedesktop/portal/desktop"));
        QDBusConnection::disconnectFromBus(QStringLiteral("fake-portal"));
    }

    bool isRegistered() const { return m_registered; }

    void store(const QString &nameSpace, const QString &key, const QVariant &value)
    {
        m_values.insert(nameSpace + QLatin1Char('\n') + key, value);
    }

    void change(const QString &nameSpace, const QString &key, const QVariant &value)
    {
        store(nameSpace, key, value);
        QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/portal/desktop"),
            QStringLiteral("org.freedesktop.portal.Settings"), QStringLiteral("SettingChanged"));
        signal << nameSpace << key << QVariant::fromValue(QDBusVariant(value));
        m_bus.send(signal);
    }

public Q_SLOTS:
    Q_SCRIPTABLE QDBusVariant Read(const QString &nameSpace, const QString &key)
    {
        const auto found = m_values.constFind(nameSpace + QLatin1Char('\n') + key);
        if (found == m_values.cend()) {
            sendErrorReply(
                QStringLiteral("org.freedesktop.portal.Error.NotFound"), QStringLiteral("Requested setting not found"));
            return {};
        }
        return QDBusVariant(QVariant::fromValue(QDBusVariant(*found)));
    }

private:
    QDBusConnection m_bus;
    QHash<QString, QVariant> m_values;
    bool m_registered = false;
};

} // namespace tessary::test
