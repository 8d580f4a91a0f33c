#pragma once

#include "app/lifecycle/CommandName.h"
#include "app/window/NavigationHistory.h"
#include "app/window/WorkspaceDestination.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QUrl>
#include <QUuid>
#include <QWidget>

#include <optional>

class QVBoxLayout;

namespace tessary {

class MainToolbar;
class ModelContext;
class Project;
class TitleBar;
class UserDefaults;
class WorkspaceSidebar;

// The main window's content: sidebar, title bar with its toolbar, the page of the current
// destination, the place of the terminal panel, and the handling of every command the menus and
// other windows send it. Its remembered state lives in the user defaults.
class ContentView : public QWidget
{
    Q_OBJECT

public:
    // `store` may be null (no projects to list).
    explicit ContentView(ModelContext *store, QWidget *parent = nullptr);
    ~ContentView() override;

    // What the sheets of this window are presented for.
    enum class Sheet {
        projectCreation,
        stackCreation,
        newFilter,
        importProject,
        importDirectory,
        createSnapshot,
        workspaceNewBackup,
        workspaceBackupSchedule,
        newAgentTask,
        projectSync,
        configureProject,
    };
    static QString sheetTitle(Sheet sheet);

    // The process-wide memory of the last destination and project, across windows of one run.
    static void forgetRememberedPlace();

    WorkspaceDestination destination() const { return m_destination; }
    WorkspaceDestination previousDestination() const { return m_previousDestination; }
    std::optional<QUuid> selectedProjectId() const { return m_selectedProjectId; }
    bool isSidebarCollapsed() const { return m_isSidebarCollapsed; }
    bool isTerminalPanelVisible() const { return m_showTerminalPanel; }
    double terminalPanelHeight() const { return m_terminalPanelHeight; }
    bool activityShowArchived() const { return m_activityShowArchived; }
    bool isShowingProjectsList() const;
    bool isShowingProjectDetail() const;
    const NavigationHistory &history() const { return m_history; }
    // The non-draft projects of the store.
    QList<Project *> projects() const;
    // The sheets presented, oldest first (until they are dismissed).
    QList<Sheet> presentedSheets() const;

    // The page on show and the place the terminal panel goes.
    QWidget *currentPage() const { return m_page; }
    QWidget *terminalPanelSlot() const { return m_terminalSlot; }
    TitleBar *titleBar() const { return m_titleBar; }

    void setDestination(WorkspaceDestination destination);
    void selectProject(std::optional<QUuid> projectId);
    void setSidebarCollapsed(bool collapsed);
    void setTerminalPanelVisible(bool visible);
    void goBack();
    void goForward();
    void openSettings();
    void toggleSettings();
    void openSettingsSection(const QString &section);
    void focusSettingsSearch();

    void openNewProjectSheet();
    void openImportProject(std::optional<QUrl> folder = std::nullopt);
    void openImportDirectory();
    void presentSheet(Sheet sheet);
    void dismissSheet(Sheet sheet);
    void refreshPorts();

    // What a command does here.
    void handle(const WorkspaceCommand &command);

Q_SIGNALS:
    void destinationChanged(tessary::WorkspaceDestination destination);
    void selectedProjectChanged();
    void navigationChanged();
    void sheetsChanged();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void applyNavigationState(const NavigationState &state);
    void stepThroughHistory(const std::optional<NavigationState> &state);
    void recordNavigation();
    void rebuildPage();
    QWidget *makeProjectsPage(QWidget *parent);
    void ensureTerminalPanel();
    void refreshChrome();
    void openFolders(const QVariant &object);
    void endHistoryStepLater();
    // The legacy project-field repair and the launcher badge, each time the content is shown.
    void runStartupRepairs();
    QWidget *makeSheet(Sheet sheet);

    ModelContext *m_store;
    UserDefaults &m_defaults;
    WorkspaceDestination m_destination;
    WorkspaceDestination m_previousDestination;
    std::optional<QUuid> m_selectedProjectId;
    bool m_isSidebarCollapsed;
    bool m_showTerminalPanel;
    double m_terminalPanelHeight;
    bool m_activityShowArchived = false;
    std::optional<QUrl> m_importProjectFolder;
    NavigationHistory m_history;
    bool m_isNavigatingViaHistory = false;
    bool m_mounted = false;
    // The sheets this view presented, oldest first, and the presentation each is shown under.
    QList<Sheet> m_sheets;
    QHash<Sheet, QUuid> m_sheetIds;

    WorkspaceSidebar *m_sidebar;
    TitleBar *m_titleBar;
    QVBoxLayout *m_pageHolder;
    QWidget *m_page = nullptr;
    QWidget *m_terminalSlot;
    // Made the first time the panel shows, then kept: hiding it leaves the shells running.
    QWidget *m_terminalPanel = nullptr;
    QPointer<QWidget> m_creationView; // the wizard sheet on show, if any
};

} // namespace tessary
