#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>

#include <optional>

namespace tessary {

// The number on the application's launcher icon, announced over the session bus as a
// com.canonical.Unity.LauncherEntry update (understood by the GNOME, KDE and Unity docks). Nothing
// listening is an ordinary case: the update is simply not shown.
class LauncherBadge : public QObject
{
    Q_OBJECT

public:
    static LauncherBadge &shared();

    explicit LauncherBadge(const QDBusConnection &bus, QObject *parent = nullptr);

    // The desktop entry the launcher knows the application by ("tessary" unless the application
    // names another one).
    static QString desktopEntryId();
    // The object path the updates are sent from.
    static QString objectPath();

    // The count last shown; nothing while no badge is shown.
    std::optional<qint64> count() const;
    // Shows the count, or clears the badge with nothing. Announces only real changes.
    void setCount(std::optional<qint64> count);

private:
    QDBusConnection m_bus;
    std::optional<qint64> m_count;
};

} // namespace tessary
