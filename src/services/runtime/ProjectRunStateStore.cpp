/*
 * Keeps three hashes keyed by project id, for run states, status messages and served reachability,
 * with one change signal for each. Setters compare first, then store, then emit, so a directly
 * connected slot already reads the new value. The hashes are independent except in setState, which
 * may also drop the project's message and clear its failure acknowledgement; setStates replaces
 * the state hash and does neither.
 */
#include "services/runtime/ProjectRunStateStore.h"

#include "core/SharedInstance.h"

namespace tessary {

ProjectRunStateStore &ProjectRunStateStore::shared()
{
    return SharedInstance<ProjectRunStateStore>::get();
}

// The service is held by reference, so it must outlive the store.
ProjectRunStateStore::ProjectRunStateStore(ProjectStatusNotificationService &notifications, QObject *parent)
    : QObject(parent)
    , m_notifications(notifications)
{ }

// The reference shows later writes as well; a caller that compares before and after needs its own
// copy.
const ProjectRunStateStore::StateMap &ProjectRunStateStore::states() const
{
    return m_states;
}

const ProjectRunStateStore::ReachabilityMap &ProjectRunStateStore::servedReachability() const
{
    return m_reachability;
}

const ProjectRunStateStore::MessageMap &ProjectRunStateStore::statusMessages() const
{
    return m_messages;
}

void ProjectRunStateStore::setStates(const StateMap &states)
{
    if (states == m_states)
        return;
    m_states = states;
    Q_EMIT statesChanged();
}

void ProjectRunStateStore::setServedReachabilityMap(const ReachabilityMap &reachability)
{
    if (reachability == m_reachability)
        return;
    m_reachability = reachability;
    Q_EMIT servedReachabilityChanged();
}

void ProjectRunStateStore::setStatusMessages(const MessageMap &messages)
{
    if (messages == m_messages)
        return;
    m_messages = messages;
    Q_EMIT statusMessagesChanged();
}

std::optional<ProjectRunState> ProjectRunStateStore::state(const QUuid &projectId) const
{
    const auto found = m_states.constFind(projectId);
    if (found == m_states.constEnd())
        return std::nullopt;
    return *found;
}

void ProjectRunStateStore::setState(ProjectRunState state, const QUuid &projectId)
{
    // A failure keeps its message: the writer of a failure sets the reason right after the state.
    if (state != ProjectRunState::failed && m_messages.remove(projectId) > 0)
        Q_EMIT statusMessagesChanged();
    // Looked up only after the message signal: a connected slot may write states, which could
    // invalidate an iterator taken earlier.
    const auto found = m_states.constFind(projectId);
    // Setting running on a running project stops here, with no signal and no call to the
    // notifications. A project without an entry differs from a stopped one, so its first stopped
    // is stored and announced.
    if (found != m_states.constEnd() && *found == state)
        return;
    m_states.insert(projectId, state);
    Q_EMIT statesChanged();
    // So that a later failure of the project shows on the bell again.
    if (state != ProjectRunState::failed)
        m_notifications.clearFailureAcknowledgement(projectId);
}

std::optional<QString> ProjectRunStateStore::statusMessage(const QUuid &projectId) const
{
    const auto found = m_messages.constFind(projectId);
    if (found == m_messages.constEnd())
        return std::nullopt;
    return *found;
}

void ProjectRunStateStore::setStatusMessage(const std::optional<QString> &message, const QUuid &projectId)
{
    // Clearing a message that is not there is silent, as nothing equals nothing. An empty string
    // is still a message and differs from none.
    if (statusMessage(projectId) == message)
        return;
    if (message)
        m_messages.insert(projectId, *message);
    else
        m_messages.remove(projectId);
    Q_EMIT statusMessagesChanged();
}

std::optional<bool> ProjectRunStateStore::reachability(const QUuid &projectId) const
{
    const auto found = m_reachability.constFind(projectId);
    if (found == m_reachability.constEnd())
        return std::nullopt;
    return *found;
}

void ProjectRunStateStore::setServedReachability(std::optional<bool> reachable, const QUuid &projectId)
{
    // Three answers are told apart: going from nothing to false emits, false to false does not,
    // and passing nothing removes the entry.
    if (reachability(projectId) == reachable)
        return;
    if (reachable)
        m_reachability.insert(projectId, *reachable);
    else
        m_reachability.remove(projectId);
    Q_EMIT servedReachabilityChanged();
}

} // namespace tessary
