/*
 * Answers activity questions for one project by passing its id to the activity service, and relays
 * the service's change signal.
 */
#include "services/activity/ProjectActivityCoordinator.h"

#include "models/Project.h"
#include "services/activity/ActivityService.h"

namespace tessary {

ProjectActivityCoordinator::ProjectActivityCoordinator(Project &project, ActivityService *service, QObject *parent)
    : QObject(parent)
    , m_project(&project)
    , m_service(service ? *service : ActivityService::shared())
{
    // The signal is relayed unfiltered, so a change to another project's events also reaches this
    // object's listeners.
    connect(&m_service, &ActivityService::eventsChanged, this, &ProjectActivityCoordinator::eventsChanged);
}

Project *ProjectActivityCoordinator::project() const
{
    return m_project;
}

QList<ActivityEvent> ProjectActivityCoordinator::recentEvents() const
{
    return events(recentLimit, false);
}

QList<ActivityEvent> ProjectActivityCoordinator::allEvents() const
{
    // With the flag true, the service returns the whole list; the limit only fills the parameter
    // and does not cut it to 20.
    return events(recentLimit, true);
}

QList<ActivityEvent> ProjectActivityCoordinator::events(int limit, bool all) const
{
    // A project deleted while its screen is still open has no events left to show.
    if (!m_project)
        return {};
    return m_service.eventsForProject(m_project->id(), limit, all);
}

} // namespace tessary
