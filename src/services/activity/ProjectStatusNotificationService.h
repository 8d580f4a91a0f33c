#pragma once

#include "models/ProjectHealth.h"
#include "models/ProjectRunState.h"
#include "services/activity/ProjectStatusNotificationKind.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QUuid>

#include <functional>
#include <optional>

namespace tessary {

class HealthCheckService;
class Project;
class UserDefaults;

// One in-app notification about a project; held in memory only.
struct ProjectStatusNotification
{
    QUuid id;
    QUuid projectId;
    ProjectStatusNotificationKind kind = ProjectStatusNotificationKind::devServerStarted;
    QDateTime timestamp;

    bool operator==(const ProjectStatusNotification &other) const = default;
};

// Turns changes of projects' run state, health and folder into the bell's notifications, and keeps
// the bell's read state. It watches nothing itself: the status loop calls update() after each of
// its passes. Nothing is stored across runs. Main thread only.
class ProjectStatusNotificationService : public QObject
{
    Q_OBJECT

public:
    static constexpr int maxNotifications = 60;

    static ProjectStatusNotificationService &shared();

    explicit ProjectStatusNotificationService(UserDefaults &defaults, QObject *parent = nullptr);

    // Each project's run state as a pass reads it. The runtime's run-state store is the one source; it
    // sits above this engine (it tells the service of changes), so the service knows it only this way.
    class RunStateSource
    {
    public:
        virtual ~RunStateSource() = default;
        // Nothing when the project has no state yet.
        virtual std::optional<ProjectRunState> state(const QUuid &projectId) const = 0;
    };

    // The identifiers of the projects whose folder was missing at the folder check's last refresh.
    using MissingFolders = std::function<QSet<QUuid>()>;

    // Where a pass reads from. The shared instance reads the shared folder status, and the shared
    // run-state store once that exists (it installs itself); run states, folders and health are looked
    // at only once a source is given (health has none until the health checks provide one).
    void setRunStateSource(const RunStateSource *source);
    void setMissingFolders(MissingFolders missingFolders);
    void setHealthCheckService(const HealthCheckService *service);

    // One evaluation pass over the projects, in list order; nothing while project notifications
    // are turned off.
    void update(const QList<Project *> &projects);
    // Adds a notification when the kind's setting is on.
    void post(ProjectStatusNotificationKind kind, const Project &project);
    // The setting "projectNotificationsEnabled": on when absent or not a Boolean.
    bool isEnabled() const;
    // Lets a later failure of the project show on the bell again.
    void clearFailureAcknowledgement(const QUuid &projectId);

    const QList<ProjectStatusNotification> &notifications() const;
    const QHash<QUuid, ProjectRunState> &lastRunState() const;
    const QHash<QUuid, ProjectHealthStatus> &lastHealth() const;
    const QHash<QUuid, bool> &lastFolderMissing() const;

    QDateTime lastReadAt() const;
    void setLastReadAt(const QDateTime &time);
    const QSet<QUuid> &acknowledgedApprovalIds() const;
    void setAcknowledgedApprovalIds(const QSet<QUuid> &ids);
    const QSet<QUuid> &acknowledgedFailedProjectIds() const;
    void setAcknowledgedFailedProjectIds(const QSet<QUuid> &ids);

Q_SIGNALS:
    void notificationsChanged();
    void lastRunStateChanged();
    void lastHealthChanged();
    void lastFolderMissingChanged();
    void lastReadAtChanged();
    void acknowledgedApprovalIdsChanged();
    void acknowledgedFailedProjectIdsChanged();

private:
    void post(ProjectStatusNotificationKind kind, const QUuid &projectId);
    void updateProject(const Project &project, const QSet<QUuid> &missing);

    UserDefaults &m_defaults;
    const RunStateSource *m_runStates = nullptr;
    MissingFolders m_missingFolders;
    const HealthCheckService *m_health = nullptr;

    QList<ProjectStatusNotification> m_notifications;
    QHash<QUuid, ProjectRunState> m_lastRunState;
    QHash<QUuid, ProjectHealthStatus> m_lastHealth;
    QHash<QUuid, bool> m_lastFolderMissing;
    QDateTime m_lastReadAt;
    QSet<QUuid> m_acknowledgedApprovalIds;
    QSet<QUuid> m_acknowledgedFailedProjectIds;
};

} // namespace tessary
