/*
 * Ties a project to the coordinators behind its detail screen, and keeps answering for the
 * project's identity after the project is gone.
 */
#include "services/ProjectWorkspace.h"

#include "models/Project.h"
#include "services/health/HealthCheckService.h"
#include "services/health/ProjectHealthCoordinator.h"
#include "services/runtime/ProjectRuntimeCoordinator.h"

namespace tessary {

ProjectWorkspace::ProjectWorkspace(Project &project, const HealthCheckService *health, QObject *parent)
    : QObject(parent)
    , m_project(&project)
    , m_projectId(project.id())
    , m_runtime(std::make_unique<ProjectRuntimeCoordinator>(project))
    , m_health(std::make_unique<ProjectHealthCoordinator>(health ? health->evaluate(project) : ProjectHealth {}))
{ }

ProjectWorkspace::~ProjectWorkspace() = default;

QUuid ProjectWorkspace::id() const
{
    // The guarded pointer turns null when the project is destroyed; the identifier copied at
    // construction answers from then on.
    return m_project ? m_project->id() : m_projectId;
}

} // namespace tessary
