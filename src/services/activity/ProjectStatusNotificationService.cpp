#include "services/activity/ProjectStatusNotificationService.h"

#include "models/Project.h"
#include "services/projects/ProjectFolderStatusService.h"
#include "platform/UserDefaults.h"
#include "services/health/HealthCheckService.h"
#include "services/runtime/ProjectRunStateStore.h"

namespace tessary {

ProjectStatusNotificationService &ProjectStatusNotificationService::shared()
{
    static ProjectStatusNotificationService *instance = [] {
        auto *service = new ProjectStatusNotificationService(UserDefaults::standard());
        service->setMissingFolders([] { return ProjectFolderStatusService::shared().missingProjectIDs(); });
        return service;
    }();
    return *instance;
}

ProjectStatusNotificationService::ProjectStatusNotificationService(UserDefaults &defaults, QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_lastReadAt(QDateTime::currentDateTimeUtc())
{ }

void ProjectStatusNotificationService::setRunStateStore(const ProjectRunStateStore *store)
{
    m_runStates = store;
}

void ProjectStatusNotificationService::setMissingFolders(MissingFolders missingFolders)
{
    m_missingFolders = std::move(missingFolders);
}

void ProjectStatusNotificationService::setHealthCheckService(const HealthCheckService *service)
{
    m_health = service;
}

bool ProjectStatusNotificationService::isEnabled() const
{
    return m_defaults.storedBool(QStringLiteral("projectNotificationsEnabled")).value_or(true);
}

void ProjectStatusNotificationService::update(const QList<Project *> &projects)
{
    if (!isEnabled())
        return;
    const ProjectRunStateStore &runStates = m_runStates ? *m_runStates : ProjectRunStateStore::shared();
    const QSet<QUuid> missing = m_missingFolders ? m_missingFolders() : QSet<QUuid> {};
    for (const Project *project : projects)
        if (project)
            updateProject(*project, missing, runStates);
}

void ProjectStatusNotificationService::updateProject(
    const Project &project, const QSet<QUuid> &missing, const ProjectRunStateStore &runStates)
{
    using Kind = ProjectStatusNotificationKind;
    const QUuid projectId = project.id();

    if (m_missingFolders) {
        // Once per disappearance: a folder already recorded as missing is not reported again.
        const bool folderMissing = missing.contains(projectId);
        const auto wasMissing = m_lastFolderMissing.constFind(projectId);
        const bool knownFolder = wasMissing != m_lastFolderMissing.constEnd();
        if (folderMissing && !(knownFolder && *wasMissing))
            post(Kind::folderMissing, projectId);
        if (!knownFolder || *wasMissing != folderMissing) {
            m_lastFolderMissing.insert(projectId, folderMissing);
            Q_EMIT lastFolderMissingChanged();
        }
    }

    if (m_health) {
        const ProjectHealthStatus status = m_health->evaluate(project).status;
        const auto previous = m_lastHealth.constFind(projectId);
        const bool known = previous != m_lastHealth.constEnd();
        // The first pass only records: a project seen for the first time has nothing to compare with.
        if (known && *previous != ProjectHealthStatus::needsAttention && status == ProjectHealthStatus::needsAttention)
            post(Kind::healthDegraded, projectId);
        if (!known || *previous != status) {
            m_lastHealth.insert(projectId, status);
            Q_EMIT lastHealthChanged();
        }
    }

    const std::optional<ProjectRunState> state = runStates.state(projectId);
    if (!state)
        return;
    if (*state != ProjectRunState::failed && m_acknowledgedFailedProjectIDs.remove(projectId))
        Q_EMIT acknowledgedFailedProjectIDsChanged();
    const auto previous = m_lastRunState.constFind(projectId);
    const bool known = previous != m_lastRunState.constEnd();
    if (known && *previous != *state) {
        switch (*state) {
        case ProjectRunState::failed:
            post(Kind::runtimeFailed, projectId);
            break;
        case ProjectRunState::running:
            post(Kind::devServerStarted, projectId);
            break;
        case ProjectRunState::stopped:
            if (*previous == ProjectRunState::running || *previous == ProjectRunState::stopping)
                post(Kind::devServerStopped, projectId);
            break;
        case ProjectRunState::starting:
        case ProjectRunState::stopping:
            break;
        }
    }
    if (!known || *previous != *state) {
        m_lastRunState.insert(projectId, *state);
        Q_EMIT lastRunStateChanged();
    }
}

void ProjectStatusNotificationService::post(ProjectStatusNotificationKind kind, const Project &project)
{
    post(kind, project.id());
}

void ProjectStatusNotificationService::post(ProjectStatusNotificationKind kind, const QUuid &projectId)
{
    if (!tessary::isEnabled(kind, m_defaults))
        return;
    m_notifications.prepend({ QUuid::createUuid(), projectId, kind, QDateTime::currentDateTimeUtc() });
    while (m_notifications.size() > maxNotifications)
        m_notifications.removeLast();
    Q_EMIT notificationsChanged();
}

void ProjectStatusNotificationService::clearFailureAcknowledgement(const QUuid &projectId)
{
    if (m_acknowledgedFailedProjectIDs.remove(projectId))
        Q_EMIT acknowledgedFailedProjectIDsChanged();
}

const QList<ProjectStatusNotification> &ProjectStatusNotificationService::notifications() const
{
    return m_notifications;
}

const QHash<QUuid, ProjectRunState> &ProjectStatusNotificationService::lastRunState() const
{
    return m_lastRunState;
}

const QHash<QUuid, ProjectHealthStatus> &ProjectStatusNotificationService::lastHealth() const
{
    return m_lastHealth;
}

const QHash<QUuid, bool> &ProjectStatusNotificationService::lastFolderMissing() const
{
    return m_lastFolderMissing;
}

QDateTime ProjectStatusNotificationService::lastReadAt() const
{
    return m_lastReadAt;
}

void ProjectStatusNotificationService::setLastReadAt(const QDateTime &time)
{
    if (time == m_lastReadAt)
        return;
    m_lastReadAt = time;
    Q_EMIT lastReadAtChanged();
}

const QSet<QUuid> &ProjectStatusNotificationService::acknowledgedApprovalIDs() const
{
    return m_acknowledgedApprovalIDs;
}

void ProjectStatusNotificationService::setAcknowledgedApprovalIDs(const QSet<QUuid> &ids)
{
    if (ids == m_acknowledgedApprovalIDs)
        return;
    m_acknowledgedApprovalIDs = ids;
    Q_EMIT acknowledgedApprovalIDsChanged();
}

const QSet<QUuid> &ProjectStatusNotificationService::acknowledgedFailedProjectIDs() const
{
    return m_acknowledgedFailedProjectIDs;
}

void ProjectStatusNotificationService::setAcknowledgedFailedProjectIDs(const QSet<QUuid> &ids)
{
    if (ids == m_acknowledgedFailedProjectIDs)
        return;
    m_acknowledgedFailedProjectIDs = ids;
    Q_EMIT acknowledgedFailedProjectIDsChanged();
}

} // namespace tessary
