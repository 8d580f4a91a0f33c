/*
 * Owns a project's workspace and fills itself with the detail screen built on it, passing the back
 * and open-address callbacks through to that screen.
 */
#include "views/detail/ProjectDetailHost.h"

#include "models/Project.h"
#include "services/ProjectWorkspace.h"
#include "views/detail/ProjectDetailView.h"

#include <QVBoxLayout>

namespace tessary {

ProjectDetailHost::ProjectDetailHost(Project &project, const HealthCheckService *health, std::function<void()> onBack,
    std::function<void(const QString &)> onOpenAddress, QWidget *parent)
    : QWidget(parent)
    , m_identity(identity(project))
    , m_workspace(std::make_unique<ProjectWorkspace>(project, health))
{
    setObjectName(m_identity);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    ProjectDetailView::Actions actions;
    actions.onBack = std::move(onBack);
    actions.onOpenAddress = std::move(onOpenAddress);
    m_detail = new ProjectDetailView(*m_workspace, health, actions, DetailTab::overview, this);
    layout->addWidget(m_detail);
}

// Child widgets are otherwise deleted by ~QWidget, after the members are gone, and the screen
// would then hold a reference to a destroyed workspace.
ProjectDetailHost::~ProjectDetailHost()
{
    // The screen goes before the workspace it shows.
    delete m_detail;
}

QString ProjectDetailHost::identity(const Project &project)
{
    // Only the identifier is upper-cased; the "detail-" prefix stays lower case.
    return QStringLiteral("detail-") + project.id().toString(QUuid::WithoutBraces).toUpper();
}

} // namespace tessary
