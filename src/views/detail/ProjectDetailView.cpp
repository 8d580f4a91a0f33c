/*
 * Shows one project: a header with its buttons, the environment bar, the tab bar and the scrolling
 * content of the selected tab. The selected environment decides which header buttons and tabs
 * exist, and a change of environment or tab replaces the affected widgets rather than updating
 * them. Tab and environment are also written to the shared ProjectDetailPlacement, so that the
 * next screen can continue from them. While shown, the screen refreshes the runtime status and,
 * given a health service, the project's health.
 */
#include "views/detail/ProjectDetailView.h"

#include "core/SharedInstance.h"
#include "models/EnvironmentType.h"
#include "models/Project.h"
#include "models/ProjectEnvironment.h"
#include "services/ProjectWorkspace.h"
#include "services/health/HealthCheckService.h"
#include "services/health/ProjectHealthCoordinator.h"
#include "services/lifecycle/RunningOperations.h"
#include "services/projects/ProjectFolderStatusService.h"
#include "services/runtime/ProjectRuntimeCoordinator.h"
#include "services/runtime/RuntimeProviderRegistry.h"
#include "ui/components/AssetIcon.h"
#include "ui/components/ComponentStyle.h"
#include "ui/components/ScrollViewWithThinIndicator.h"
#include "ui/components/UnderlineTabBar.h"
#include "ui/styles/PrimaryButtonStyle.h"
#include "ui/styles/SecondaryButtonStyle.h"
#include "ui/styles/StyledButton.h"
#include "views/detail/EnvironmentBar.h"
#include "views/detail/ProjectDetailPlacement.h"
#include "views/detail/ProjectHeaderStatusPill.h"
#include "views/detail/ProjectRuntimeControls.h"
#include "views/projects/WorkspaceProjectRowView.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace tessary {

namespace {

// Widest the column gets, in pixels, margins included; a wider window leaves the rest empty.
constexpr int contentMaxWidth = 1120;

// Tries the exact name, then "local", then the first environment; null when the project has none.
// A carried-over "staging" on a project with only "local" and "production" therefore opens
// "local".
ProjectEnvironment *namedOrLocalOrFirst(const Project &project, const std::optional<QString> &name)
{
    const QList<ProjectEnvironment *> environments = project.projectEnvironments();
    if (name)
        for (ProjectEnvironment *environment : environments)
            if (environment->name() == *name)
                return environment;
    for (ProjectEnvironment *environment : environments)
        if (environment->name() == QLatin1String("local"))
            return environment;
    return environments.isEmpty() ? nullptr : environments.first();
}

} // namespace

ProjectDetailView::ProjectDetailView(ProjectWorkspace &workspace, const HealthCheckService *health, Actions actions,
    DetailTab initialTab, QWidget *parent)
    : QWidget(parent)
    , m_workspace(workspace)
    , m_health(health)
    , m_actions(std::move(actions))
{
    setObjectName(QStringLiteral("projectDetail"));
    // The project has to exist during construction. Later methods ask the workspace again and
    // handle null.
    Project &project = *m_workspace.project();

    // The tab and environment to open on: the placement's when the picker is switching to this
    // project, else the given tab and the local (or first) environment.
    const ProjectDetailPlacement &placement = ProjectDetailPlacement::shared();
    // An unset carry-over id equals no project id. The flag is only read here; rememberPlacement()
    // clears it when the screen is shown.
    const bool carryOver = placement.carryOverProjectId == project.id();
    m_selectedTab = carryOver ? placement.tab : initialTab;
    m_selectedEnvironment
        = namedOrLocalOrFirst(project, carryOver ? std::optional<QString>(placement.environmentName) : std::nullopt);

    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 32, 0, 0);
    auto *column = new QWidget(this);
    column->setMaximumWidth(contentMaxWidth);
    auto *columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    columnLayout->setSpacing(2);
    outer->addWidget(column, 1);

    auto *top = new QWidget(column);
    m_top = new QVBoxLayout(top);
    m_top->setContentsMargins(32, 0, 32, 0);
    m_top->setSpacing(16);
    columnLayout->addWidget(top);

    auto *scroll = new ScrollViewWithThinIndicator(Qt::Vertical, true, true, 10, 10, column);
    auto *contentHolder = new QWidget;
    m_contentLayout = new QVBoxLayout(contentHolder);
    m_contentLayout->setContentsMargins(32, 24, 32, 32);
    scroll->setWidget(contentHolder);
    scroll->setWidgetResizable(true);
    columnLayout->addWidget(scroll, 1);

    // The order matters on this first build: header, environment bar and tab bar are appended to
    // m_top in turn, and later rebuilds replace each one in place.
    rebuildHeader();
    rebuildTabs();
    rebuildContent();

    // The installed check comes first because the screen must also work without this service. The
    // signal brings a header rebuild, which updates the enabled state of the remote buttons.
    if (SharedInstance<RunningOperations>::isInstalled())
        connect(&RunningOperations::shared(), &RunningOperations::syncingProjectIdsChanged, this,
            &ProjectDetailView::rebuildHeader);

    // Containers are polled every five seconds while the screen shows and the application is active.
    m_runtimeRefresh = new QTimer(this);
    m_runtimeRefresh->setInterval(5000);
    connect(m_runtimeRefresh, &QTimer::timeout, this, [this] {
        // The timer keeps running in the background and only skips its work, so polling picks up
        // within one interval after the application becomes active again.
        if (QGuiApplication::applicationState() == Qt::ApplicationActive)
            refreshRuntime();
    });
}

ProjectDetailView::~ProjectDetailView() = default;

// No environment counts as local. A true result thus also guarantees that m_selectedEnvironment is
// not null, which pushButtonTitle() and visitSite() rely on.
bool ProjectDetailView::isRemoteEnvironment() const
{
    return m_selectedEnvironment && m_selectedEnvironment->name() != QLatin1String("local");
}

// The list order is the order on the tab bar. The .env tab is never in this list; rebuildTabs()
// appends it.
QList<DetailTab> ProjectDetailView::visibleTabs() const
{
    if (isRemoteEnvironment())
        return { DetailTab::deploys, DetailTab::commands, DetailTab::variables, DetailTab::backups };
    QList<DetailTab> tabs { DetailTab::overview, DetailTab::activity, DetailTab::agents, DetailTab::commands };
    // Without a project the type falls back to laravel, which includes the logs tab.
    const ProjectType type = m_workspace.project() ? m_workspace.project()->type() : ProjectType::laravel;
    if (type == ProjectType::laravel || type == ProjectType::tall)
        tabs.append(DetailTab::logs);
    tabs.append({ DetailTab::dependencies, DetailTab::variables, DetailTab::backups });
    return tabs;
}

// Moves to a default tab when the current one does not exist for this environment or project type.
// Going from "local" to a remote environment, overview becomes deploys while variables stays. The
// .env tab is exempt because every tab bar has it.
void ProjectDetailView::fitSelectedTab()
{
    if (m_selectedTab == DetailTab::envFile || visibleTabs().contains(m_selectedTab))
        return;
    setSelectedTab(isRemoteEnvironment() ? DetailTab::deploys : DetailTab::overview);
}

// Keeps member, placement, tab bar and content in step. The early return also stops a selection
// that the tab bar reports back unchanged.
void ProjectDetailView::setSelectedTab(DetailTab tab)
{
    if (tab == m_selectedTab)
        return;
    m_selectedTab = tab;
    ProjectDetailPlacement::shared().tab = tab;
    if (m_tabBar)
        m_tabBar->setSelection(rawValue(tab));
    rebuildContent();
}

void ProjectDetailView::setSelectedEnvironment(ProjectEnvironment *environment)
{
    if (environment == m_selectedEnvironment)
        return;
    // Has to be set before the calls below, since the header, the tab list and the fitting all
    // read it.
    m_selectedEnvironment = environment;
    rebuildHeader();
    rebuildTabs();
    // Follows rebuildTabs() so that a forced tab change is applied to the new bar, not to the one
    // being discarded.
    fitSelectedTab();
    ProjectDetailPlacement::shared().environmentName = environment ? environment->name() : QStringLiteral("local");
    // Needed even when the tab stays the same, because setSelectedTab() returns early then and
    // would leave the old environment's content in place.
    rebuildContent();
}

// Makes the placement describe this screen. A carry-over meant for this project is used up here,
// so it applies once, and the carried tab is then checked: logs carried to a type without that tab
// falls back to overview or deploys.
void ProjectDetailView::rememberPlacement()
{
    ProjectDetailPlacement &placement = ProjectDetailPlacement::shared();
    if (placement.carryOverProjectId == m_workspace.id()) {
        placement.carryOverProjectId.reset();
        fitSelectedTab();
    }
    placement.tab = m_selectedTab;
    placement.environmentName = m_selectedEnvironment ? m_selectedEnvironment->name() : QStringLiteral("local");
}

// One polling step. The run state is asked for only where the provider tracks it, while health is
// evaluated whenever a service was given.
void ProjectDetailView::refreshRuntime()
{
    Project *project = m_workspace.project();
    if (!project)
        return;
    if (RuntimeProviderRegistry::shared().providerForProject(*project).tracksRunState())
        m_workspace.runtime().refreshStatus();
    if (m_health)
        m_workspace.health().setCurrent(m_health->evaluate(*project));
}

void ProjectDetailView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Recorded before the project check, so the placement is updated even when the project is
    // gone.
    rememberPlacement();
    Project *project = m_workspace.project();
    if (!project)
        return;
    m_workspace.runtime().refreshStatus();
    if (m_health)
        m_workspace.health().setCurrent(m_health->evaluate(*project));
    if (SharedInstance<ProjectFolderStatusService>::isInstalled())
        ProjectFolderStatusService::shared().refreshProject(*project);
    // Only projects whose provider manages their lifecycle are polled; the others get the single
    // refresh above on each show.
    if (RuntimeProviderRegistry::shared().providerForProject(*project).managesLifecycle())
        m_runtimeRefresh->start();
}

void ProjectDetailView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // The next showEvent() starts it again where needed.
    m_runtimeRefresh->stop();
}

// Empty for the local environment, whose header has no such button. The choice between the two
// titles rests on the type inferred from the environment's name.
QString ProjectDetailView::pushButtonTitle() const
{
    if (!isRemoteEnvironment())
        return {};
    return inferEnvironmentType(m_selectedEnvironment->name()) == EnvironmentType::production ? tr("Promote")
                                                                                              : tr("Deploy");
}

// Local and remote environments take their address from different places: the project's browsable
// address, or the environment's own remote URL. Either way an empty address leads to an
// information message instead of an attempt to open it.
void ProjectDetailView::visitSite()
{
    Project *project = m_workspace.project();
    if (!project)
        return;
    if (!isRemoteEnvironment()) {
        const QString address = WorkspaceProjectRowView::browsableAddress(*project);
        if (address.isEmpty()) {
            if (m_actions.onInfo)
                m_actions.onInfo(tr("No address for %1").arg(project->name()),
                    tr("Add its site URL in the environment's settings."));
        } else if (m_actions.onOpenAddress) {
            m_actions.onOpenAddress(address);
        }
        return;
    }
    // A missing URL becomes an empty string and so ends in the same message as a blank one.
    QString address = m_selectedEnvironment->remoteUrl().value_or(QString());
    // Spaces and tabs only: a line break is not trimmed away.
    while (!address.isEmpty() && (address.front() == QLatin1Char(' ') || address.front() == QLatin1Char('\t')))
        address.remove(0, 1);
    while (!address.isEmpty() && (address.back() == QLatin1Char(' ') || address.back() == QLatin1Char('\t')))
        address.chop(1);
    if (address.isEmpty()) {
        if (m_actions.onInfo)
            m_actions.onInfo(tr("No address for %1").arg(m_selectedEnvironment->displayTitle()),
                tr("Add its site URL in the environment's settings."));
        return;
    }
    if (!address.startsWith(QLatin1String("http")))
        address.prepend(QStringLiteral("https://"));
    if (m_actions.onOpenAddress)
        m_actions.onOpenAddress(address);
}

// Builds a new header and environment bar from the current state and swaps them for the old pair.
// Without a project the old ones stay.
void ProjectDetailView::rebuildHeader()
{
    Project *project = m_workspace.project();
    if (!project)
        return;
    // The installed check short-circuits, so shared() is not called without the service. Both
    // remote buttons are disabled while this is true.
    const bool syncing = SharedInstance<RunningOperations>::isInstalled()
        && RunningOperations::shared().syncingProjectIds().contains(project->id());
    auto *header = new QWidget(this);
    header->setObjectName(QStringLiteral("detailHeader"));
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    row->addWidget(AssetIcon::project(project->type(), 32, std::nullopt, header));
    auto *name = new QLabel(project->name(), header);
    // Plain text keeps a name such as "<b>" from being interpreted as markup.
    name->setTextFormat(Qt::PlainText);
    name->setFont(ComponentStyle::font(20, QFont::Normal));
    row->addWidget(name);
    row->addWidget(new ProjectHeaderStatusPill(m_workspace, header));
    row->addStretch(1);
    row->addSpacing(12);
    auto *visit = new StyledButton(tr("Visit"), SecondaryButtonStyle(true), header);
    visit->setSymbol(QStringLiteral("globe"), 12);
    connect(visit, &QAbstractButton::clicked, this, &ProjectDetailView::visitSite);
    row->addWidget(visit);
    if (isRemoteEnvironment()) {
        auto *pull = new StyledButton(tr("Pull DB"), SecondaryButtonStyle(true), header);
        pull->setSymbol(QStringLiteral("arrow.down.to.line"), 12);
        pull->setEnabled(!syncing);
        row->addWidget(pull);
        auto *push = new StyledButton(pushButtonTitle(), PrimaryButtonStyle(true), header);
        push->setObjectName(QStringLiteral("pushButton"));
        push->setSymbol(QStringLiteral("tray.and.arrow.up"), 12);
        push->setEnabled(!syncing);
        row->addWidget(push);
    }

    EnvironmentBar::Actions actions;
    actions.onSelect = [this](ProjectEnvironment *environment) {
        // Waits for the next event loop turn, because selecting replaces the very bar whose pill
        // is still handling its click. With this as context, the call is dropped if the screen is
        // destroyed first.
        QTimer::singleShot(0, this, [this, environment] { setSelectedEnvironment(environment); });
    };
    auto *bar = new EnvironmentBar(project->projectEnvironments(), m_selectedEnvironment, actions, this);

    // Header and bar are always set together, so one check covers both.
    if (m_header) {
        m_top->replaceWidget(m_header, header);
        // Deletion happens only when control returns to the event loop; until then the old widget
        // is out of the layout but still a child, and would remain visible if not hidden.
        m_header->hide();
        m_header->deleteLater();
        m_top->replaceWidget(m_environmentBar, bar);
        m_environmentBar->hide();
        m_environmentBar->deleteLater();
    } else {
        m_top->addWidget(header);
        m_top->addWidget(bar);
    }
    m_header = header;
    m_environmentBar = bar;
}

// Needed whenever the environment changes, since that decides the tabs. Items are identified by
// raw value, so translated titles never take part in selection.
void ProjectDetailView::rebuildTabs()
{
    QList<UnderlineTabBar::Item> items;
    for (const DetailTab tab : visibleTabs())
        items.append({ rawValue(tab), title(tab), QString(), 0, false, false });
    items.append({ rawValue(DetailTab::envFile), title(DetailTab::envFile), QString(), 0, true, true });
    auto *bar = new UnderlineTabBar(items, rawValue(m_selectedTab), 24, true, 0, this);
    connect(bar, &UnderlineTabBar::selectionWritten, this, [this](const QString &value) {
        // A value that matches no tab gives an empty result and is ignored.
        if (const auto tab = fromRawValue<DetailTab>(value))
            setSelectedTab(*tab);
    });
    if (m_tabBar) {
        m_top->replaceWidget(m_tabBar, bar);
        m_tabBar->hide();
        m_tabBar->deleteLater();
    } else {
        m_top->addWidget(bar);
    }
    m_tabBar = bar;
}

// Replaces the whole content widget, so nothing typed or scrolled inside the old tab survives a
// rebuild. The old widget is deleted later, which lets a signal from inside it trigger this
// method.
void ProjectDetailView::rebuildContent()
{
    if (m_tabContent) {
        m_contentLayout->removeWidget(m_tabContent);
        m_tabContent->hide();
        m_tabContent->deleteLater();
    }
    m_tabContent = new QWidget;
    // For example "tab-overview"; the name follows the raw value, not the visible title.
    m_tabContent->setObjectName(QStringLiteral("tab-") + rawValue(m_selectedTab));
    auto *column = new QVBoxLayout(m_tabContent);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(24);
    Project *project = m_workspace.project();
    // The Overview's runtime panel, for a project its runtime runs; the tabs' other contents are
    // built with their own subsystems.
    if (m_selectedTab == DetailTab::overview && project
        && RuntimeProviderRegistry::shared().providerForProject(*project).managesLifecycle())
        column->addWidget(new ProjectRuntimeControls(m_workspace, m_health, m_tabContent));
    // Pushes the content to the top when it is shorter than the viewport.
    column->addStretch(1);
    m_contentLayout->addWidget(m_tabContent);
}

} // namespace tessary
