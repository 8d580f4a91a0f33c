/*
 * Supplies this machine's identifier when a project is created or its folder changes, so that
 * callers need not look up the key under which the record stores the path.
 */
#include "services/projects/ProjectDevicePaths.h"

#include "models/Project.h"
#include "services/secrets/KeychainService.h"

namespace tessary {

std::unique_ptr<Project> makeProject(
    const QString &name, const QString &path, ProjectType type, ProjectGroup *group, Stack *stack, bool isDraft)
{
    auto project = std::make_unique<Project>(name, path, type, group, stack, isDraft);
    project->setPathForDevice(deviceIdentifier(), path);
    return project;
}

void setPathForThisDevice(Project &project, const std::optional<QString> &folder)
{
    project.setPathForDevice(deviceIdentifier(), folder);
}

} // namespace tessary
