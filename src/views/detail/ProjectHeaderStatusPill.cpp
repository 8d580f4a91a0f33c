/*
 * Shows one status word in a chip, taken from one of two sources: the runtime's run state when the
 * provider manages the lifecycle, else the workspace's current health. Changes in either source
 * call refresh(), which chooses the source again each time, so a signal from the source not in use
 * just redraws the same word.
 */
#include "views/detail/ProjectHeaderStatusPill.h"

#include "models/Project.h"
#include "services/ProjectWorkspace.h"
#include "services/health/ProjectHealthCoordinator.h"
#include "services/runtime/ProjectRuntimeCoordinator.h"
#include "services/runtime/RuntimeProviderRegistry.h"
#include "ui/components/Badge.h"
#include "ui/tokens/RunStateColors.h"
#include "views/detail/HealthStatusStyle.h"

#include <QHBoxLayout>

namespace tessary {

ProjectHeaderStatusPill::ProjectHeaderStatusPill(ProjectWorkspace &workspace, QWidget *parent)
    : QWidget(parent)
    , m_workspace(workspace)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    connect(
        &m_workspace.runtime(), &ProjectRuntimeCoordinator::runStateChanged, this, &ProjectHeaderStatusPill::refresh);
    connect(&m_workspace.health(), &ProjectHealthCoordinator::currentChanged, this, &ProjectHeaderStatusPill::refresh);
    refresh();
}

void ProjectHeaderStatusPill::refresh()
{
    Project *project = m_workspace.project();
    if (!project)
        return;
    QColor color;
    if (RuntimeProviderRegistry::shared().providerForProject(*project).managesLifecycle()) {
        const ProjectRunState state = m_workspace.runtime().runState();
        m_text = title(state);
        color = Theme::runStateColor(state);
    } else {
        const ProjectHealthStatus status = m_workspace.health().current().status;
        m_text = HealthStatusStyle::title(status);
        color = HealthStatusStyle::color(status);
    }
    // The chip is replaced, not updated. Deleting the old one also takes it out of the layout, so
    // one chip is left; on the first call m_badge is null and the delete does nothing.
    delete m_badge;
    m_badge = Badge::statusChip(m_text, color, this);
    layout()->addWidget(m_badge);
}

} // namespace tessary
