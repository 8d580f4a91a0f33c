/*
 * Filters activity events down to the outcome kinds, builds a title and body, and raises them on
 * the desktop while the application is inactive. Each posted identifier also joins a set of unseen
 * completions, which together with the bell count makes up the launcher badge. When the
 * application becomes active the set is emptied and the badge recomputed. The badge follows only
 * when updateDockBadge() runs, so a new bell count needs that call after it.
 */
#include "services/activity/SystemNotifier.h"

#include "core/AppInfo.h"
#include "core/Redaction.h"
#include "core/SharedInstance.h"
#include "core/UuidText.h"
#include "platform/ApplicationActivity.h"
#include "platform/DesktopNotifications.h"
#include "platform/LauncherBadge.h"
#include "platform/UserDefaults.h"

#include <QStringList>
#include <QThread>

namespace tessary {

namespace {

const QString systemNotificationsEnabledKey = QStringLiteral("systemNotificationsEnabled");
const QString dockBadgeEnabledKey = QStringLiteral("dockBadgeEnabled");

} // namespace

SystemNotifier &SystemNotifier::shared()
{
    return SharedInstance<SystemNotifier>::get();
}

SystemNotifier::SystemNotifier(UserDefaults &defaults, ApplicationActivity &activity,
    DesktopNotifications &notifications, LauncherBadge &badge, bool postingAllowed, QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_activity(activity)
    , m_notifications(notifications)
    , m_badge(badge)
    , m_postingAllowed(postingAllowed)
{
    connect(&m_activity, &ApplicationActivity::becameActive, this, &SystemNotifier::applicationBecameActive);
}

bool SystemNotifier::isNotifyingKind(ActivityEventKind kind)
{
    using K = ActivityEventKind;
    switch (kind) {
    case K::projectStartFailed:
    case K::backupRestored:
    case K::backupFailed:
    case K::productionDatabasePulled:
    case K::deployed:
    case K::agentRunCompleted:
    case K::agentRunFailed:
        return true;
    // A kind added to the enum stays silent until it is listed above.
    default:
        return false;
    }
}

void SystemNotifier::notify(const ActivityEvent &event)
{
    if (!isNotifyingKind(event.kind))
        return;
    // Missing or empty parts are left out, so no separator dangles: "Shop" and "3 tables" give
    // "Shop · 3 tables", while "Shop" alone stays "Shop".
    QStringList parts;
    if (event.projectName && !event.projectName->isEmpty())
        parts.append(*event.projectName);
    if (event.detail && !event.detail->isEmpty())
        parts.append(*event.detail);
    // The event's id is the identifier, so notifying twice about one event counts as one unseen
    // completion.
    post(title(event.kind), parts.join(QStringLiteral(" \u00B7 ")), uuidText(event.id));
}

void SystemNotifier::post(const QString &titleText, const QString &body, const QString &identifier)
{
    // Leaving before the set is touched means that work finished while the user is looking never
    // counts as unseen.
    if (m_activity.isActive() || !m_postingAllowed)
        return;
    // A repeated identifier skips the count and the badge, but still reaches the notification call
    // below.
    if (!m_unseenCompletions.contains(identifier)) {
        m_unseenCompletions.insert(identifier);
        updateDockBadge();
    }
    // Absent means off: the user turns system notifications on in the settings.
    // What reaches the desktop stays in its history and on the screen: nothing secret goes with it.
    if (m_defaults.boolValue(systemNotificationsEnabledKey))
        m_notifications.show(identifier, redactSecrets(titleText), redactSecrets(body));
}

void SystemNotifier::updateDockBadge()
{
    const qint64 total = m_bellCount + m_unseenCompletions.size();
    // Absent, or stored as something other than a Boolean, means on.
    const bool badgeEnabled = m_defaults.storedBool(dockBadgeEnabledKey).value_or(true);
    // A bell count of 2 with 3 unseen completions shows 5. A total of zero or less, or a badge
    // turned off, gives no count at all rather than a 0.
    const std::optional<qint64> shown = badgeEnabled && total > 0 ? std::optional<qint64>(total) : std::nullopt;
    // Skips the launcher call when the badge already shows this value.
    if (m_badge.count() == shown)
        return;
    m_badge.setCount(shown);
}

qint64 SystemNotifier::bellCount() const
{
    return m_bellCount;
}

void SystemNotifier::setBellCount(qint64 count)
{
    m_bellCount = count;
}

QSet<QString> SystemNotifier::unseenCompletions() const
{
    return m_unseenCompletions;
}

QCoro::Task<bool> SystemNotifier::requestAuthorization()
{
    return m_notifications.requestAuthorization();
}

void SystemNotifier::applicationBecameActive()
{
    Q_ASSERT(QThread::currentThread() == thread());
    // Only the completions are cleared; the bell count stays, so a bell at 2 leaves the badge at
    // 2.
    m_unseenCompletions.clear();
    updateDockBadge();
}

} // namespace tessary
