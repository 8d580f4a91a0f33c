#pragma once

#include <QObject>
#include <QPointer>
#include <QUuid>

#include <memory>

namespace tessary {

class HealthCheckService;
class Project;
class ProjectHealthCoordinator;
class ProjectRuntimeCoordinator;

// The per-project facade of the detail screen: the project and the coordinators that serve its tabs
// and controls, made together and released together. It does not own the project (the store does).
// Creation starts no work beyond evaluating the project's health once. GUI thread only.
class ProjectWorkspace : public QObject
{
    Q_OBJECT

public:
    // `health` evaluates the starting health; without one the project starts healthy.
    explicit ProjectWorkspace(Project &project, const HealthCheckService *health = nullptr, QObject *parent = nullptr);
    ~ProjectWorkspace() override;

    Project *project() const { return m_project; }
    ProjectRuntimeCoordinator &runtime() const { return *m_runtime; }
    ProjectHealthCoordinator &health() const { return *m_health; }
    // The project's identifier (two workspaces for one project share it).
    QUuid id() const;

private:
    QPointer<Project> m_project;
    QUuid m_projectId;
    std::unique_ptr<ProjectRuntimeCoordinator> m_runtime;
    std::unique_ptr<ProjectHealthCoordinator> m_health;
};

} // namespace tessary
