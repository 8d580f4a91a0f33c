/*
 * Compares each project's folder, health and run state with what the previous pass recorded, and
 * posts a notification for the changes worth telling. The per-project hashes hold that memory: a
 * pass reads the old value, decides, then stores the new one, so an unchanged project posts
 * nothing. The three checks are independent, and one without its source is skipped. The run-state
 * check comes last because it returns early when the project has no state. Posted entries go into
 * a capped list, newest first, and the setters for the bell's read state signal real changes only.
 */
#include "services/activity/ProjectStatusNotificationService.h"

#include "core/SharedInstance.h"
#include "models/Project.h"
#include "platform/UserDefaults.h"
#include "services/health/HealthCheckService.h"
#include "services/projects/ProjectFolderStatusService.h"

namespace tessary {

ProjectStatusNotificationService &ProjectStatusNotificationService::shared()
{
    return SharedInstance<ProjectStatusNotificationService>::get();
}

ProjectStatusNotificationService::ProjectStatusNotificationService(UserDefaults &defaults, QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_lastReadAt(QDateTime::currentDateTimeUtc())
{ }

void ProjectStatusNotificationService::setRunStateSource(const RunStateSource *source)
{
    // The pointer is kept, not owned, and read again on each pass, so the source must outlive its
    // use here or be replaced with null first.
    m_runStates = source;
}

void ProjectStatusNotificationService::setMissingFolders(MissingFolders missingFolders)
{
    // An empty function switches the folder check off, because a pass tests it before calling.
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
    // While off, the recorded states stand still. A project recorded as running that stops
    // meanwhile is therefore reported at the first pass after notifications are turned on, if it
    // is still stopped then.
    if (!isEnabled())
        return;
    // Asked once per pass, so all projects are judged against the same set.
    const QSet<QUuid> missing = m_missingFolders ? m_missingFolders() : QSet<QUuid> {};
    for (const Project *project : projects)
        if (project)
            updateProject(*project, missing);
}

void ProjectStatusNotificationService::updateProject(const Project &project, const QSet<QUuid> &missing)
{
    using Kind = ProjectStatusNotificationKind;
    const QUuid projectId = project.id();

    if (m_missingFolders) {
        // Once per disappearance: a folder already recorded as missing is not reported again.
        const bool folderMissing = missing.contains(projectId);
        const auto wasMissing = m_lastFolderMissing.constFind(projectId);
        const bool knownFolder = wasMissing != m_lastFolderMissing.constEnd();
        // A folder already missing when the project is first seen is reported too, unlike health
        // and run state, whose first pass posts nothing.
        if (folderMissing && !(knownFolder && *wasMissing))
            post(Kind::folderMissing, projectId);
        if (!knownFolder || *wasMissing != folderMissing) {
            // The iterator must not be read after this insert, which can rehash the table and
            // invalidate it.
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
        // The value is stored whether or not anything was posted, so a recovery is remembered and
        // the next drop to needsAttention is posted again.
        if (!known || *previous != status) {
            m_lastHealth.insert(projectId, status);
            Q_EMIT lastHealthChanged();
        }
    }

    // Without a source no project has a state yet, as in a run-state store nothing has written to.
    const std::optional<ProjectRunState> state = m_runStates ? m_runStates->state(projectId) : std::nullopt;
    if (!state)
        return;
    // Leaving the failed state ends the acknowledgement, so the next failure counts as new. A
    // project that stays failed keeps it.
    if (*state != ProjectRunState::failed && m_acknowledgedFailedProjectIds.remove(projectId))
        Q_EMIT acknowledgedFailedProjectIdsChanged();
    const auto previous = m_lastRunState.constFind(projectId);
    const bool known = previous != m_lastRunState.constEnd();
    // The first state seen is a baseline: a server already running at the first pass is not
    // announced as started.
    if (known && *previous != *state) {
        switch (*state) {
        case ProjectRunState::failed:
            post(Kind::runtimeFailed, projectId);
            break;
        case ProjectRunState::running:
            post(Kind::devServerStarted, projectId);
            break;
        case ProjectRunState::stopped:
            // Running, stopping, stopped gives one notification, at the last step. Starting or
            // failed to stopped gives none, since no running server was seen to stop.
            if (*previous == ProjectRunState::running || *previous == ProjectRunState::stopping)
                post(Kind::devServerStopped, projectId);
            break;
        case ProjectRunState::starting:
        case ProjectRunState::stopping:
            break;
        }
    }
    // Starting and stopping are recorded although they post nothing; the stopped case above relies
    // on finding stopping as the previous state.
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
    // Qualified because the member isEnabled() hides the free function. A kind that is off drops
    // the notification here, yet updateProject still records the new state, so turning the kind on
    // later does not bring the old change back.
    if (!tessary::isEnabled(kind, m_defaults))
        return;
    // Newest first, so trimming from the end drops the oldest: the 61st entry pushes out the
    // first.
    m_notifications.prepend({ QUuid::createUuid(), projectId, kind, QDateTime::currentDateTimeUtc() });
    while (m_notifications.size() > maxNotifications)
        m_notifications.removeLast();
    Q_EMIT notificationsChanged();
}

void ProjectStatusNotificationService::clearFailureAcknowledgement(const QUuid &projectId)
{
    if (m_acknowledgedFailedProjectIds.remove(projectId))
        Q_EMIT acknowledgedFailedProjectIdsChanged();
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
    // An equal value ends here without a signal, so a listener that writes the same value back
    // cannot start a loop.
    if (time == m_lastReadAt)
        return;
    m_lastReadAt = time;
    Q_EMIT lastReadAtChanged();
}

const QSet<QUuid> &ProjectStatusNotificationService::acknowledgedApprovalIds() const
{
    return m_acknowledgedApprovalIds;
}

void ProjectStatusNotificationService::setAcknowledgedApprovalIds(const QSet<QUuid> &ids)
{
    if (ids == m_acknowledgedApprovalIds)
        return;
    m_acknowledgedApprovalIds = ids;
    Q_EMIT acknowledgedApprovalIdsChanged();
}

const QSet<QUuid> &ProjectStatusNotificationService::acknowledgedFailedProjectIds() const
{
    return m_acknowledgedFailedProjectIds;
}

void ProjectStatusNotificationService::setAcknowledgedFailedProjectIds(const QSet<QUuid> &ids)
{
    if (ids == m_acknowledgedFailedProjectIds)
        return;
    m_acknowledgedFailedProjectIds = ids;
    Q_EMIT acknowledgedFailedProjectIdsChanged();
}

} // namespace tessary
