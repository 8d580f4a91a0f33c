#pragma once

#include <QWidget>

class QVBoxLayout;

namespace tessary {

class HealthCheckService;
class ProjectWorkspace;

// The Overview's read-only "Runtime" panel for a project its runtime runs: state, the provider's
// message, the health detail while running, the local address and the ports.
class ProjectRuntimeControls : public QWidget
{
    Q_OBJECT

public:
    ProjectRuntimeControls(ProjectWorkspace &workspace, const HealthCheckService *health, QWidget *parent = nullptr);

    // The lines as drawn, for tests: "Status: Running", "URL: http://…", "Container Port: 80" …
    QStringList lines() const { return m_lines; }
    void refresh();

private:
    ProjectWorkspace &m_workspace;
    const HealthCheckService *m_health;
    QVBoxLayout *m_rows = nullptr;
    QStringList m_lines;
};

} // namespace tessary
