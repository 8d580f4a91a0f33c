#pragma once

#include <QWidget>

#include <functional>
#include <memory>

namespace tessary {

class HealthCheckService;
class Project;
class ProjectDetailView;
class ProjectWorkspace;

// What the main window shows for the selected project: it makes the project's workspace once and
// keeps it as long as it lives, and shows the detail screen built from it. Its identity is
// "detail-" and the project's identifier: another project means another host.
class ProjectDetailHost : public QWidget
{
    Q_OBJECT

public:
    ProjectDetailHost(Project &project, const HealthCheckService *health, std::function<void()> onBack,
        std::function<void(const QString &)> onOpenAddress, QWidget *parent = nullptr);
    ~ProjectDetailHost() override;

    static QString identity(const Project &project);
    QString identity() const { return m_identity; }
    ProjectWorkspace &workspace() const { return *m_workspace; }
    ProjectDetailView *detail() const { return m_detail; }

private:
    QString m_identity;
    std::unique_ptr<ProjectWorkspace> m_workspace;
    ProjectDetailView *m_detail = nullptr;
};

} // namespace tessary
