#include "app/window/ContentView.h"

#include "app/lifecycle/CommandCenter.h"
#include "app/lifecycle/WorkspaceCommandRouter.h"
#include "app/terminal/TerminalPanel.h"
#include "app/terminal/TerminalResizeHandle.h"
#include "app/terminal/TerminalSessionStore.h"
#include "app/window/MainToolbar.h"
#include "app/window/TitleBar.h"
#include "app/window/WorkspacePages.h"
#include "app/window/WorkspaceSidebar.h"
#include "core/Log.h"
#include "core/SharedInstance.h"
#include "models/ModelContext.h"
#include "models/Project.h"
#include "platform/UserDefaults.h"
#include "services/activity/SystemNotifier.h"
#include "services/creation/ProjectCreationViewModel.h"
#include "services/projects/ProjectFolderStatusService.h"
#include "services/toasts/ToastService.h"
#include "ui/overlays/AppSheetPresenter.h"
#include "ui/overlays/AppSheetScaffold.h"
#include "ui/overlays/SheetHeader.h"
#include "ui/styles/SecondaryButtonStyle.h"
#include "ui/styles/StyledButton.h"
#include "ui/tokens/Theme.h"
#include "views/detail/ProjectDetailHost.h"
#include "views/projects/WorkspaceProjectsView.h"
#include "views/wizard/ProjectCreationView.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QShowEvent>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace tessary {

namespace {

// Across the main windows of one run, not across launches.
std::optional<WorkspaceDestination> s_lastDestination;
std::optional<QUuid> s_lastSelectedProjectId;

const QString kDestinationKey = QStringLiteral("workspaceDestination");
const QString kPreviousDestinationKey = QStringLiteral("workspacePreviousDestination");
const QString kSidebarCollapsedKey = QStringLiteral("isSidebarCollapsed");
const QString kTerminalVisibleKey = QStringLiteral("terminalPanelVisible");
const QString kTerminalHeightKey = QStringLiteral("terminalPanelHeight");
const QString kSettingsTopCategoryKey = QStringLiteral("workspaceSettingsTopCategory");

WorkspaceDestination storedDestination(const UserDefaults &defaults, const QString &key)
{
    const std::optional<QString> text = defaults.string(key);
    if (!text)
        return WorkspaceDestination::projects;
    return fromRawValue<WorkspaceDestination>(*text).value_or(WorkspaceDestination::projects);
}

} // namespace

ContentView::ContentView(ModelContext *store, QWidget *parent)
    : QWidget(parent)
    , m_store(store)
    , m_defaults(UserDefaults::standard())
    , m_destination(s_lastDestination.value_or(storedDestination(m_defaults, kDestinationKey)))
    , m_previousDestination(storedDestination(m_defaults, kPreviousDestinationKey))
    , m_isSidebarCollapsed(m_defaults.storedBool(kSidebarCollapsedKey).value_or(false))
    , m_showTerminalPanel(m_defaults.storedBool(kTerminalVisibleKey).value_or(false))
    , m_terminalPanelHeight(m_defaults.number(kTerminalHeightKey).value_or(220))
{
    setObjectName(QStringLiteral("contentView"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_sidebar = new WorkspaceSidebar(*this, this);
    row->addWidget(m_sidebar);

    auto *detail = new QWidget(this);
    detail->setObjectName(QStringLiteral("detailColumn"));
    auto *column = new QVBoxLayout(detail);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_titleBar = new TitleBar(*this, detail);
    column->addWidget(m_titleBar);
    auto *pageArea = new QWidget(detail);
    pageArea->setObjectName(QStringLiteral("pageArea"));
    m_pageHolder = new QVBoxLayout(pageArea);
    m_pageHolder->setContentsMargins(0, 0, 0, 0);
    column->addWidget(pageArea, 1);
    // The terminal panel goes here, below the page, across the whole width.
    m_terminalSlot = new QWidget(detail);
    m_terminalSlot->setObjectName(QStringLiteral("terminalPanelSlot"));
    m_terminalSlot->setFixedHeight(int(m_terminalPanelHeight));
    m_terminalSlot->setVisible(m_showTerminalPanel);
    auto *slotLayout = new QVBoxLayout(m_terminalSlot);
    slotLayout->setContentsMargins(8, 0, 8, 8);
    slotLayout->setSpacing(0);
    column->addWidget(m_terminalSlot);
    if (m_showTerminalPanel)
        ensureTerminalPanel();
    row->addWidget(detail, 1);

    m_sidebar->setVisible(!m_isSidebarCollapsed);
    row->setContentsMargins(m_isSidebarCollapsed ? 0 : 4, 0, 0, 0);

    connect(&CommandCenter::shared(), &CommandCenter::posted, this, [this](const WorkspaceCommand &command) {
        if (m_mounted)
            handle(command);
    });
    connect(&m_defaults, &UserDefaults::changed, this, [this](const QString &key) {
        if (key == QStringLiteral("dockBadgeEnabled"))
            SystemNotifier::shared().updateDockBadge();
        if (key == kTerminalHeightKey) {
            m_terminalPanelHeight = m_defaults.number(kTerminalHeightKey).value_or(220);
            m_terminalSlot->setFixedHeight(int(m_terminalPanelHeight));
        }
    });
    if (m_store)
        connect(m_store, &ModelContext::recordsChanged, this, [this] { refreshChrome(); });
    rebuildPage();
}

ContentView::~ContentView()
{
    // The presenter outlives this view; its entries must not call back into it.
    for (const QUuid &id : std::as_const(m_sheetIds))
        AppSheetPresenter::shared().dismiss(id);
    if (m_mounted)
        WorkspaceCommandRouter::shared().unmount();
}

QString ContentView::sheetTitle(Sheet sheet)
{
    switch (sheet) {
    case Sheet::projectCreation:
        return QStringLiteral("New Project");
    case Sheet::stackCreation:
        return QStringLiteral("New Stack");
    case Sheet::newFilter:
        return QStringLiteral("New Filter");
    case Sheet::importProject:
        return QStringLiteral("Import Project");
    case Sheet::importDirectory:
        return QStringLiteral("Import Directory");
    case Sheet::createSnapshot:
        return QStringLiteral("Take Snapshot");
    case Sheet::workspaceNewBackup:
        return QStringLiteral("New Backup");
    case Sheet::workspaceBackupSchedule:
        return QStringLiteral("Backup Schedule");
    case Sheet::newAgentTask:
        return QStringLiteral("New Agent Task");
    case Sheet::projectSync:
        return QStringLiteral("Sync");
    case Sheet::configureProject:
        return QStringLiteral("Configure Project");
    }
    return {};
}

void ContentView::forgetRememberedPlace()
{
    s_lastDestination.reset();
    s_lastSelectedProjectId.reset();
}

bool ContentView::isShowingProjectsList() const
{
    return m_destination == WorkspaceDestination::projects && !m_selectedProjectId;
}

bool ContentView::isShowingProjectDetail() const
{
    return m_destination == WorkspaceDestination::projects && m_selectedProjectId.has_value();
}

QList<Project *> ContentView::projects() const
{
    if (!m_store)
        return {};
    auto fetched = m_store->fetch<Project>();
    if (!fetched) {
        Log::warning(QStringLiteral("Main UI"),
            QStringLiteral("Projects could not be listed: %1").arg(fetched.error().message()));
        return {};
    }
    QList<Project *> listed;
    for (Project *project : *fetched)
        if (!project->isDraft())
            listed.append(project);
    return listed;
}

QList<ContentView::Sheet> ContentView::presentedSheets() const
{
    return m_sheets;
}

void ContentView::setDestination(WorkspaceDestination destination)
{
    if (destination == m_destination)
        return;
    m_destination = destination;
    s_lastDestination = destination;
    m_defaults.setString(kDestinationKey, rawValue(destination));
    if (!m_isNavigatingViaHistory)
        recordNavigation();
    rebuildPage();
    Q_EMIT destinationChanged(destination);
}

void ContentView::selectProject(std::optional<QUuid> projectId)
{
    if (projectId == m_selectedProjectId)
        return;
    m_selectedProjectId = projectId;
    s_lastSelectedProjectId = projectId;
    if (!m_isNavigatingViaHistory)
        recordNavigation();
    rebuildPage();
    Q_EMIT selectedProjectChanged();
}

void ContentView::setSidebarCollapsed(bool collapsed)
{
    if (collapsed == m_isSidebarCollapsed)
        return;
    m_isSidebarCollapsed = collapsed;
    m_defaults.setBool(kSidebarCollapsedKey, collapsed);
    m_sidebar->setVisible(!collapsed);
    layout()->setContentsMargins(collapsed ? 0 : 4, 0, 0, 0);
}

void ContentView::setTerminalPanelVisible(bool visible)
{
    if (visible == m_showTerminalPanel)
        return;
    m_showTerminalPanel = visible;
    m_defaults.setBool(kTerminalVisibleKey, visible);
    if (visible)
        ensureTerminalPanel();
    m_terminalSlot->setVisible(visible);
}

void ContentView::recordNavigation()
{
    m_history.record(NavigationState { m_destination, m_selectedProjectId });
    Q_EMIT navigationChanged();
    refreshChrome();
}

void ContentView::endHistoryStepLater()
{
    // Cleared once the changes the step caused have been handled, so they record nothing.
    QTimer::singleShot(0, this, [this] { m_isNavigatingViaHistory = false; });
}

void ContentView::goBack()
{
    stepThroughHistory(m_history.goBack());
}

void ContentView::goForward()
{
    stepThroughHistory(m_history.goForward());
}

void ContentView::stepThroughHistory(const std::optional<NavigationState> &state)
{
    if (!state)
        return;
    m_isNavigatingViaHistory = true;
    applyNavigationState(*state);
    endHistoryStepLater();
    Q_EMIT navigationChanged();
    refreshChrome();
}

void ContentView::applyNavigationState(const NavigationState &state)
{
    setDestination(state.destination);
    std::optional<QUuid> project;
    if (state.projectId) {
        for (const Project *candidate : projects())
            if (candidate->id() == *state.projectId)
                project = candidate->id();
    }
    selectProject(project);
}

void ContentView::openSettings()
{
    m_previousDestination = m_destination;
    m_defaults.setString(kPreviousDestinationKey, rawValue(m_destination));
    setDestination(WorkspaceDestination::settings);
}

void ContentView::toggleSettings()
{
    if (m_destination == WorkspaceDestination::settings)
        setDestination(m_previousDestination);
    else
        openSettings();
}

void ContentView::openSettingsSection(const QString &section)
{
    AppSheetPresenter::shared().dismissAll();
    m_defaults.setString(kSettingsTopCategoryKey, section);
    if (m_destination != WorkspaceDestination::settings)
        openSettings();
}

void ContentView::focusSettingsSearch()
{
    if (!AppSheetPresenter::shared().stack().isEmpty() || m_destination == WorkspaceDestination::settings)
        return;
    WorkspacePages::setSettingsSearchFocusPending(true);
    openSettings();
}

void ContentView::openNewProjectSheet()
{
    // A fresh presentation every time, replacing one on show.
    dismissSheet(Sheet::projectCreation);
    presentSheet(Sheet::projectCreation);
}

void ContentView::openImportProject(std::optional<QUrl> folder)
{
    m_importProjectFolder = std::move(folder);
    presentSheet(Sheet::importProject);
}

void ContentView::openImportDirectory()
{
    presentSheet(Sheet::importDirectory);
}

void ContentView::presentSheet(Sheet sheet)
{
    if (m_sheets.contains(sheet))
        return;
    struct Flags
    {
        bool sizesToContent;
        bool scrollsItsOwnContent;
    };
    const Flags flags = [sheet]() -> Flags {
        switch (sheet) {
        case Sheet::projectCreation:
        case Sheet::stackCreation:
        case Sheet::configureProject:
            return { true, true };
        case Sheet::workspaceBackupSchedule:
            return { true, false };
        default:
            return { false, false };
        }
    }();
    const QUuid id = QUuid::createUuid();
    m_sheets.append(sheet);
    m_sheetIds.insert(sheet, id);
    // Dismissing through the presenter (its close button, Escape, another view) clears the trigger.
    AppSheetPresenter::shared().present(
        id,
        [this, sheet] {
            // A click beside the wizard or Escape never ends a running build: its own buttons decide.
            if (sheet == Sheet::projectCreation && m_creationView
                && static_cast<ProjectCreationView *>(m_creationView.data())->viewModel().buildState().which()
                    == BuildState::Case::building)
                return;
            dismissSheet(sheet);
        },
        flags.sizesToContent, flags.scrollsItsOwnContent, [this, sheet] { return makeSheet(sheet); });
    Q_EMIT sheetsChanged();
}

void ContentView::dismissSheet(Sheet sheet)
{
    if (m_sheets.removeAll(sheet) == 0)
        return;
    if (sheet == Sheet::importProject)
        m_importProjectFolder.reset();
    AppSheetPresenter::shared().dismiss(m_sheetIds.take(sheet));
    Q_EMIT sheetsChanged();
}

QWidget *ContentView::makeSheet(Sheet sheet)
{
    const auto close = [this, sheet] { dismissSheet(sheet); };
    if (sheet == Sheet::projectCreation && m_store) {
        auto *wizard = new ProjectCreationView(*m_store, nullptr, nullptr, close);
        wizard->setObjectName(QStringLiteral("sheet-") + sheetTitle(sheet));
        m_creationView = wizard;
        return wizard;
    }
    // The other sheets' own screens come with their features; until then each says so and closes.
    auto *header = new SheetHeader(
        { .title = sheetTitle(sheet), .subtitle = {}, .icon = {}, .iconColor = {}, .onDismiss = close });
    auto *body = new QLabel(QStringLiteral("This part of Tessary is not available in this version yet."));
    body->setObjectName(QStringLiteral("sheetPlaceholder"));
    body->setWordWrap(true);
    body->setContentsMargins(20, 16, 20, 16);
    auto *footer = new QWidget;
    auto *buttons = new QHBoxLayout(footer);
    buttons->setContentsMargins(20, 12, 20, 16);
    buttons->addStretch(1);
    auto *done = new StyledButton(QStringLiteral("Close"), SecondaryButtonStyle(false));
    done->setObjectName(QStringLiteral("sheetCloseButton"));
    connect(done, &QPushButton::clicked, this, close);
    buttons->addWidget(done);
    auto *scaffold = new AppSheetScaffold(header, body, footer);
    scaffold->setObjectName(QStringLiteral("sheet-") + sheetTitle(sheet));
    return scaffold;
}

void ContentView::refreshPorts()
{
    // Port-conflict detection belongs to the ports engine; its page is not there yet.
    Log::debug(QStringLiteral("Main UI"), QStringLiteral("No port engine to refresh yet"));
}

void ContentView::openFolders(const QVariant &object)
{
    QStringList folders;
    const QList<QUrl> urls = object.value<QList<QUrl>>();
    for (const QUrl &url : urls)
        if (url.isLocalFile() && QFileInfo(url.toLocalFile()).isDir())
            folders.append(url.toLocalFile());
    if (folders.size() == 1) {
        openImportProject(QUrl::fromLocalFile(folders.first()));
    } else if (folders.size() > 1) {
        ToastService::shared().show(Toast(QStringLiteral("Drop one folder at a time"),
            QStringLiteral("For a folder full of projects, use Import Directory."), ToastStyle::warning()));
    }
}

void ContentView::handle(const WorkspaceCommand &command)
{
    switch (command.name) {
    case CommandName::selectProject: {
        const QVariant value = command.userInfo.value(QStringLiteral("projectID"));
        const QUuid id = value.canConvert<QUuid>() ? value.toUuid() : QUuid();
        if (id.isNull())
            return;
        for (const Project *project : projects()) {
            if (project->id() == id) {
                selectProject(id);
                setDestination(WorkspaceDestination::projects);
                return;
            }
        }
        return;
    }
    case CommandName::restoreProjectCreation:
    case CommandName::openNewProjectSheet:
        openNewProjectSheet();
        return;
    case CommandName::toggleSettings:
        toggleSettings();
        return;
    case CommandName::toggleSidebar:
        setSidebarCollapsed(!m_isSidebarCollapsed);
        return;
    case CommandName::toggleTerminal:
        setTerminalPanelVisible(!m_showTerminalPanel);
        return;
    case CommandName::showTerminal:
        setTerminalPanelVisible(true);
        return;
    case CommandName::selectWorkspaceDestination: {
        if (!command.object.canConvert<WorkspaceDestination>()
            || command.object.metaType() != QMetaType::fromType<WorkspaceDestination>())
            return;
        const auto destination = command.object.value<WorkspaceDestination>();
        if (destination == WorkspaceDestination::projects)
            selectProject(std::nullopt);
        setDestination(destination);
        return;
    }
    case CommandName::refreshProjectsHealth:
        // The health engine refreshes the list's projects once it is part of the program.
        if (isShowingProjectsList())
            Log::debug(QStringLiteral("Main UI"),
                QStringLiteral("Health refresh asked for %1 projects").arg(projects().size()));
        return;
    case CommandName::navigateBack:
        goBack();
        return;
    case CommandName::navigateForward:
        goForward();
        return;
    case CommandName::openSettingsSection:
        if (command.object.metaType() == QMetaType::fromType<QString>())
            openSettingsSection(command.object.toString());
        return;
    case CommandName::searchSettings:
        focusSettingsSearch();
        return;
    case CommandName::presentProjectSync:
        presentSheet(Sheet::projectSync);
        return;
    case CommandName::openImportProject:
        openImportProject();
        return;
    case CommandName::openImportDirectory:
        openImportDirectory();
        return;
    case CommandName::openFolders:
        openFolders(command.object);
        return;
    case CommandName::importHerdSites:
    case CommandName::toggleCommandPalette:
        // Their receivers (the Herd import and the command palette) come with those features.
        return;
    }
}

void ContentView::rebuildPage()
{
    if (m_page) {
        // Gone from sight at once; deleted later, as the change may come from a control on it.
        m_pageHolder->removeWidget(m_page);
        m_page->hide();
        m_page->setParent(nullptr);
        m_page->deleteLater();
    }
    QString projectName;
    Project *selected = nullptr;
    if (isShowingProjectDetail())
        for (Project *project : projects())
            if (project->id() == m_selectedProjectId) {
                projectName = project->name();
                selected = project;
            }
    if (m_terminalPanel)
        static_cast<TerminalPanel *>(m_terminalPanel)->setProject(selected);
    if (m_destination == WorkspaceDestination::projects && m_store && selected) {
        m_page = new ProjectDetailHost(
            *selected, nullptr, [this] { QTimer::singleShot(0, this, [this] { selectProject(std::nullopt); }); },
            [](const QString &address) { QDesktopServices::openUrl(QUrl(address)); }, m_pageHolder->parentWidget());
        m_page->setObjectName(WorkspacePages::pageName(WorkspaceDestination::projects, true));
    } else if (m_destination == WorkspaceDestination::projects && m_store && !m_selectedProjectId) {
        m_page = makeProjectsPage(m_pageHolder->parentWidget());
    } else {
        m_page = WorkspacePages::make(
            m_destination, m_selectedProjectId.has_value(), projectName, m_pageHolder->parentWidget());
    }
    m_pageHolder->addWidget(m_page);
    refreshChrome();
}

QWidget *ContentView::makeProjectsPage(QWidget *parent)
{
    WorkspaceProjectsView::Inputs inputs;
    inputs.onSelectProject = [this](Project *project) {
        const QUuid id = project->id();
        QTimer::singleShot(0, this, [this, id] { selectProject(id); });
    };
    inputs.onNewProject = [this] { openNewProjectSheet(); };
    inputs.onImportProject = [this] { openImportProject(std::nullopt); };
    auto *page = new WorkspaceProjectsView(*m_store, m_defaults, inputs, parent);
    page->setObjectName(WorkspacePages::pageName(WorkspaceDestination::projects, false));
    return page;
}

void ContentView::ensureTerminalPanel()
{
    if (m_terminalPanel || !SharedInstance<TerminalSessionStore>::isInstalled())
        return;
    auto *handle = new TerminalResizeHandle(m_terminalSlot);
    handle->setStoredHeight(m_terminalPanelHeight);
    connect(handle, &TerminalResizeHandle::dragHeightChanged, this,
        [this](double height) { m_terminalSlot->setFixedHeight(int(height)); });
    connect(handle, &TerminalResizeHandle::dragFinished, this,
        [this](double height) { m_defaults.setDouble(kTerminalHeightKey, height); });
    auto *panel = new TerminalPanel(
        TerminalSessionStore::shared(), [this] { setTerminalPanelVisible(false); }, m_terminalSlot);
    m_terminalSlot->layout()->addWidget(handle);
    m_terminalSlot->layout()->addWidget(panel);
    m_terminalPanel = panel;
}

void ContentView::refreshChrome()
{
    m_titleBar->refresh();
    m_sidebar->refresh();
}

void ContentView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_mounted)
        return;
    m_mounted = true;
    WorkspaceCommandRouter::shared().mount();
    runStartupRepairs();
    if (s_lastDestination && *s_lastDestination != m_destination)
        setDestination(*s_lastDestination);
    if (!m_selectedProjectId && s_lastSelectedProjectId) {
        for (const Project *project : projects())
            if (project->id() == *s_lastSelectedProjectId)
                selectProject(project->id());
    }
}

void ContentView::runStartupRepairs()
{
    // After the appearance itself, on each appearance; the steps guard their own repetition.
    QTimer::singleShot(0, this, [this] {
        if (!m_mounted)
            return;
        if (m_store)
            ProjectFolderStatusService::shared().migrateLegacyProjectFields(*m_store);
        SystemNotifier::shared().updateDockBadge();
    });
}

void ContentView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Minimising hides spontaneously; the content is still the window's.
    if (event->spontaneous() || !m_mounted)
        return;
    m_mounted = false;
    WorkspaceCommandRouter::shared().unmount();
}

void ContentView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Theme::windowBackground());
}

void ContentView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        update();
}

} // namespace tessary
