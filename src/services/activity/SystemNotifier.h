#pragma once

#include "services/activity/ActivityEvent.h"

#include <QObject>
#include <QSet>
#include <QString>

#include <qcoro/qcorotask.h>

namespace tessary {

class ApplicationActivity;
class DesktopNotifications;
class LauncherBadge;
class UserDefaults;

// Tells the user about finished work while the application is in the background: a system
// notification for the outcome kinds that matter, and a launcher badge counting the bell's count
// plus the completions not seen yet. Main thread only.
class SystemNotifier : public QObject
{
    Q_OBJECT

public:
    static SystemNotifier &shared();

    // `postingAllowed` is false for test runs of the program, which must never reach the desktop.
    SystemNotifier(UserDefaults &defaults, ApplicationActivity &activity, DesktopNotifications &notifications,
        LauncherBadge &badge, bool postingAllowed, QObject *parent = nullptr);

    // Raises a notification for an event of a notifying kind; every other kind is ignored.
    void notify(const ActivityEvent &event);
    // Posts one notification, its texts masked, when the application is in the background, and
    // counts it as unseen until the application becomes active (whether or not notifications are
    // turned on).
    void post(const QString &title, const QString &body, const QString &identifier);
    // Brings the launcher badge in line with the bell count and the unseen completions.
    void updateDockBadge();

    // The count on the main window's bell, as last handed in; setting it does nothing else.
    qint64 bellCount() const;
    void setBellCount(qint64 count);

    QSet<QString> unseenCompletions() const;

    // Whether notifications can be shown; the settings turn the option off again on false.
    QCoro::Task<bool> requestAuthorization();

    // The kinds whose events become system notifications.
    static bool isNotifyingKind(ActivityEventKind kind);

private:
    void applicationBecameActive();

    UserDefaults &m_defaults;
    ApplicationActivity &m_activity;
    DesktopNotifications &m_notifications;
    LauncherBadge &m_badge;
    bool m_postingAllowed;

    qint64 m_bellCount = 0;
    QSet<QString> m_unseenCompletions;
};

} // namespace tessary
