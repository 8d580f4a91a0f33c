/*
 * Publishes a count for the launcher icon as a D-Bus signal. setCount() drops repeats, remembers
 * the new count, then broadcasts it under the id from desktopEntryId(); without a bus connection
 * only the remembered count changes.
 */
#include "platform/LauncherBadge.h"

#include "core/SharedInstance.h"

#include <QDBusMessage>
#include <QGuiApplication>
#include <QVariantMap>

namespace tessary {

LauncherBadge &LauncherBadge::shared()
{
    return SharedInstance<LauncherBadge>::get();
}

LauncherBadge::LauncherBadge(const QDBusConnection &bus, QObject *parent)
    : QObject(parent)
    , m_bus(bus)
{ }

QString LauncherBadge::desktopEntryId()
{
    QString name = QGuiApplication::desktopFileName();
    // setCount() adds ".desktop" itself, so "foo" and "foo.desktop" must both give "foo" here.
    if (name.endsWith(QStringLiteral(".desktop")))
        name.chop(8);
    return name.isEmpty() ? QStringLiteral("tessary") : name;
}

QString LauncherBadge::objectPath()
{
    return QStringLiteral("/com/veldmark/Tessary/LauncherEntry");
}

std::optional<qint64> LauncherBadge::count() const
{
    return m_count;
}

void LauncherBadge::setCount(std::optional<qint64> count)
{
    if (count == m_count)
        return;
    m_count = count;
    if (!m_bus.isConnected())
        return;
    QVariantMap properties;
    // A count of 0 is still a visible badge; only an absent count sends "count-visible" as false,
    // with 0 as filler.
    properties.insert(QStringLiteral("count"), QVariant::fromValue<qint64>(count.value_or(0)));
    properties.insert(QStringLiteral("count-visible"), count.has_value());
    QDBusMessage update = QDBusMessage::createSignal(
        objectPath(), QStringLiteral("com.canonical.Unity.LauncherEntry"), QStringLiteral("Update"));
    update << QStringLiteral("application://%1.desktop").arg(desktopEntryId()) << properties;
    m_bus.send(update);
}

} // namespace tessary
