#pragma once

#include "models/ProjectEnvironment.h"
#include "views/detail/DetailTab.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

class QTimer;
class QVBoxLayout;

namespace tessary {

class HealthCheckService;
class ProjectWorkspace;
class UnderlineTabBar;

// The screen of one project: the header row with the site actions, the environment bar and the tab
// bar above the selected tab's content. The tab and environment shown last are remembered in
// ProjectDetailPlacement so the project picker can open the next project on the same ones.
class ProjectDetailView : public QWidget
{
    Q_OBJECT

public:
    struct Actions
    {
        std::function<void()> onBack;
        // A site address to open (the local site, or a remote environment's address).
        std::function<void(const QString &)> onOpenAddress;
        // "No address for …" when a remote environment has none.
        std::function<void(const QString &title, const QString &message)> onInfo;
    };

    ProjectDetailView(ProjectWorkspace &workspace, const HealthCheckService *health, Actions actions,
        DetailTab initialTab = DetailTab::overview, QWidget *parent = nullptr);
    ~ProjectDetailView() override;

    DetailTab selectedTab() const { return m_selectedTab; }
    void setSelectedTab(DetailTab tab);
    ProjectEnvironment *selectedEnvironment() const { return m_selectedEnvironment; }
    void setSelectedEnvironment(ProjectEnvironment *environment);

    bool isRemoteEnvironment() const;
    QList<DetailTab> visibleTabs() const;
    void fitSelectedTab();

    void visitSite();
    // "Promote" for a production environment, else "Deploy"; none while the local one is selected.
    QString pushButtonTitle() const;
    QWidget *headerRow() const { return m_header; }
    UnderlineTabBar *tabBar() const { return m_tabBar; }
    QWidget *tabContent() const { return m_tabContent; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void rebuildHeader();
    void rebuildTabs();
    void rebuildContent();
    void rememberPlacement();
    void refreshRuntime();

    ProjectWorkspace &m_workspace;
    const HealthCheckService *m_health;
    Actions m_actions;
    DetailTab m_selectedTab = DetailTab::overview;
    QPointer<ProjectEnvironment> m_selectedEnvironment;
    QVBoxLayout *m_top = nullptr;
    QWidget *m_header = nullptr;
    QWidget *m_environmentBar = nullptr;
    UnderlineTabBar *m_tabBar = nullptr;
    QVBoxLayout *m_contentLayout = nullptr;
    QWidget *m_tabContent = nullptr;
    QTimer *m_runtimeRefresh = nullptr;
};

} // namespace tessary
