/*
 * Collects the desktop's appearance settings into one set of values and announces changes. The
 * constructor guesses the scheme from the palette; readDesktop() then subscribes to the portal's
 * signal and sends one request per setting. Replies and signals both end in apply(), which changes
 * one field of a copy and hands it to setValues(), where changed() is emitted if anything differs.
 */
#include "ui/tokens/SystemAppearance.h"

#include "core/Log.h"
#include "core/SharedInstance.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QPalette>

namespace tessary {

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString appearanceNamespace = QStringLiteral("org.freedesktop.appearance");
const QString gnomeInterfaceNamespace = QStringLiteral("org.gnome.desktop.interface");

// Read() wraps the value in one variant more than ReadOne(); unwrap whatever nesting arrives.
QVariant unwrap(QVariant value)
{
    while (value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value;
}

std::optional<QColor> accentFrom(const QVariant &value)
{
    // A D-Bus structure arrives as a QDBusArgument; any other type counts as no accent.
    if (value.userType() != qMetaTypeId<QDBusArgument>())
        return std::nullopt;
    // Must be const: on a non-const QDBusArgument, beginStructure() picks the overload meant for
    // writing.
    const QDBusArgument argument = value.value<QDBusArgument>();
    double r = -1, g = -1, b = -1;
    argument.beginStructure();
    argument >> r >> g >> b;
    argument.endStructure();
    // Components outside 0…1 mean the desktop sets no accent.
    for (const double c : { r, g, b })
        if (c < 0 || c > 1)
            return std::nullopt;
    return QColor::fromRgbF(float(r), float(g), float(b));
}

} // namespace

SystemAppearance::SystemAppearance(QObject *parent)
    : QObject(parent)
{
    // The cast gives null without a GUI application, and the light default then stays.
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        const QPalette palette = app->palette();
        // A window background darker than its text means a dark desktop.
        if (palette.color(QPalette::Window).lightnessF() < palette.color(QPalette::WindowText).lightnessF())
            m_values.colorScheme = ColorScheme::dark;
    }
}

SystemAppearance &SystemAppearance::shared()
{
    return SharedInstance<SystemAppearance>::get();
}

SystemAppearance::Values SystemAppearance::current()
{
    // Checked first so that colours can be asked for before an instance is installed.
    if (!SharedInstance<SystemAppearance>::isInstalled())
        return {};
    return SharedInstance<SystemAppearance>::get().values();
}

void SystemAppearance::setValues(const Values &values)
{
    // Keeps changed() quiet when the portal repeats a value already held.
    if (values == m_values)
        return;
    m_values = values;
    Q_EMIT changed();
}

void SystemAppearance::readDesktop()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Without a session bus the values from the constructor stay.
    if (!bus.isConnected())
        return;
    // Subscribing before the reads means a change made while they are under way is still reported.
    // A failed subscription is only logged, and the reads go ahead.
    if (!bus.connect(portalService, portalPath, settingsInterface, QStringLiteral("SettingChanged"), this,
            SLOT(onSettingChanged(QDBusMessage))))
        Log::warning(QStringLiteral("Appearance"),
            QStringLiteral("Changes of the desktop's appearance cannot be followed: %1")
                .arg(bus.lastError().message()));
    // Each key has its own request, so a desktop lacking one still delivers the others.
    read(appearanceNamespace, QStringLiteral("color-scheme"));
    read(appearanceNamespace, QStringLiteral("accent-color"));
    read(appearanceNamespace, QStringLiteral("contrast"));
    read(gnomeInterfaceNamespace, QStringLiteral("enable-animations"));
}

void SystemAppearance::read(const QString &nameSpace, const QString &key)
{
    QDBusMessage message
        = QDBusMessage::createMethodCall(portalService, portalPath, settingsInterface, QStringLiteral("Read"));
    message << nameSpace << key;
    // The call is asynchronous so that a slow portal does not block the thread. The parent deletes
    // the watcher if this object goes first.
    auto *watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(message), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, nameSpace, key] {
        // Deletion is deferred because the watcher is still emitting its signal here.
        watcher->deleteLater();
        const QDBusPendingReply<QDBusVariant> reply = *watcher;
        if (reply.isError()) {
            // No portal, or one without this key: the start-up reading stays.
            if (reply.error().type() != QDBusError::ServiceUnknown)
                Log::write(QStringLiteral("Appearance"),
                    QStringLiteral("The desktop portal did not give %1 %2: %3")
                        .arg(nameSpace, key, reply.error().message()),
                    ActivityType::debug);
            return;
        }
        apply(nameSpace, key, unwrap(reply.value().variant()));
    });
}

void SystemAppearance::onSettingChanged(const QDBusMessage &message)
{
    const QList<QVariant> arguments = message.arguments();
    // The signal carries a namespace, a key and a value; any other shape is ignored.
    if (arguments.size() != 3)
        return;
    apply(arguments.at(0).toString(), arguments.at(1).toString(), unwrap(arguments.at(2)));
}

void SystemAppearance::apply(const QString &nameSpace, const QString &key, const QVariant &value)
{
    // Starting from the current values keeps the settings this key does not concern.
    Values next = m_values;
    if (nameSpace == appearanceNamespace && key == QLatin1String("color-scheme")) {
        // 1 prefers dark, 2 prefers light; 0 (no preference) keeps what the palette said.
        const uint scheme = value.toUInt();
        if (scheme == 1)
            next.colorScheme = ColorScheme::dark;
        else if (scheme == 2)
            next.colorScheme = ColorScheme::light;
    } else if (nameSpace == appearanceNamespace && key == QLatin1String("accent-color")) {
        // An unset or unreadable accent clears the old one, which sends systemAccent() back to its
        // fallback.
        next.accentColor = accentFrom(value);
    } else if (nameSpace == appearanceNamespace && key == QLatin1String("contrast")) {
        // Only 1 asks for higher contrast; any other number, or a value that does not convert,
        // turns it off.
        next.prefersHigherContrast = value.toUInt() == 1;
    } else if (nameSpace == gnomeInterfaceNamespace && key == QLatin1String("enable-animations")) {
        // Inverted, since the desktop says whether animations are on and the field says whether to
        // reduce them.
        next.reducesMotion = !value.toBool();
    } else {
        // The signal also reports settings that are not used here.
        return;
    }
    setValues(next);
}

} // namespace tessary
