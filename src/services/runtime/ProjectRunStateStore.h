#pragma once

#include "models/ProjectRunState.h"
#include "services/activity/ProjectStatusNotificationService.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QUuid>

#include <optional>

namespace tessary {

// Each project's run state, status message and served reachability while the application runs.
// Nothing here is stored; the runtime providers and the dev-server slot write, views observe.
// A write that changes nothing announces nothing. The status notifications read it as their run-state
// source. Main thread only.
class ProjectRunStateStore : public QObject, public ProjectStatusNotificationService::RunStateSource
{
    Q_OBJECT

public:
    using StateMap = QHash<QUuid, ProjectRunState>;
    using ReachabilityMap = QHash<QUuid, bool>;
    using MessageMap = QHash<QUuid, QString>;

    // The process-wide store, the shared status notifications' run-state source.
    static ProjectRunStateStore &shared();

    // `notifications` learns of every change to a state other than failed.
    explicit ProjectRunStateStore(ProjectStatusNotificationService &notifications, QObject *parent = nullptr);

    const StateMap &states() const;
    const ReachabilityMap &servedReachability() const;
    const MessageMap &statusMessages() const;

    // Whole-map replacement; announces only when the new map differs.
    void setStates(const StateMap &states);
    void setServedReachabilityMap(const ReachabilityMap &reachability);
    void setStatusMessages(const MessageMap &messages);

    // Nothing when the project has no state yet.
    std::optional<ProjectRunState> state(const QUuid &projectId) const override;
    // Any state but failed also drops the project's message (even when the state is unchanged).
    void setState(ProjectRunState state, const QUuid &projectId);

    std::optional<QString> statusMessage(const QUuid &projectId) const;
    void setStatusMessage(const std::optional<QString> &message, const QUuid &projectId);

    // Nothing when never probed; false is a stored answer.
    std::optional<bool> reachability(const QUuid &projectId) const;
    void setServedReachability(std::optional<bool> reachable, const QUuid &projectId);

Q_SIGNALS:
    void statesChanged();
    void servedReachabilityChanged();
    void statusMessagesChanged();

private:
    ProjectStatusNotificationService &m_notifications;
    StateMap m_states;
    ReachabilityMap m_reachability;
    MessageMap m_messages;
};

} // namespace tessary
