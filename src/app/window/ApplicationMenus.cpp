#include "app/window/ApplicationMenus.h"

#include "app/lifecycle/CommandCenter.h"
#include "app/lifecycle/CrashReporterService.h"
#include "app/lifecycle/QuitController.h"
#include "app/lifecycle/WorkspaceCommandRouter.h"
#include "app/window/MainWindow.h"
#include "app/window/WorkspaceDestination.h"

#include <QAction>
#include <QDesktopServices>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QUrl>

namespace tessary {

namespace {

// The release repository: the crash reporter's issue page and its change log.
QString releasesRepository()
{
    return QStringLiteral("https://github.com/") + CrashReporterService::issueOwner() + QLatin1Char('/')
        + CrashReporterService::issueRepo();
}

QAction *addItem(QMenu *menu, const QString &title, const QKeySequence &shortcut, const QString &name,
    const std::function<void()> &action, bool needsOnboarding = true)
{
    QAction *item = menu->addAction(title);
    item->setObjectName(name);
    if (!shortcut.isEmpty())
        item->setShortcut(shortcut);
    item->setShortcutContext(Qt::ApplicationShortcut);
    // Items that need a finished onboarding are greyed until then; their shortcuts go with them.
    QObject::connect(menu, &QMenu::aboutToShow, item,
        [item, needsOnboarding] { item->setEnabled(!needsOnboarding || MainWindow::hasCompletedOnboarding()); });
    item->setEnabled(!needsOnboarding || MainWindow::hasCompletedOnboarding());
    QObject::connect(item, &QAction::triggered, item, [action] { action(); });
    return item;
}

} // namespace

void ApplicationMenus::install(QMainWindow &window)
{
    QPointer<QMainWindow> target(&window);
    // The router's fallback: with no main window on screen, show this one again.
    const auto openMainWindow = [target] {
        if (target) {
            target->show();
            target->raise();
            target->activateWindow();
        }
    };
    const auto route = [openMainWindow](CommandName name, QVariant object = {}) {
        return [openMainWindow, name, object] { WorkspaceCommandRouter::shared().route(name, openMainWindow, object); };
    };
    const auto post = [](CommandName name) { return [name] { CommandCenter::shared().post(name); }; };
    const auto openPage = [](const QString &address) {
        return [address] {
            const QUrl url(address);
            if (url.isValid())
                QDesktopServices::openUrl(url);
        };
    };

    QMenuBar *bar = window.menuBar();
    bar->setObjectName(QStringLiteral("menuBar"));

    QMenu *file = bar->addMenu(QStringLiteral("&File"));
    addItem(file, QStringLiteral("New Project"), QKeySequence(QStringLiteral("Ctrl+N")), QStringLiteral("newProject"),
        route(CommandName::openNewProjectSheet));
    addItem(file, QStringLiteral("Import Project…"), QKeySequence(QStringLiteral("Ctrl+O")),
        QStringLiteral("importProject"), route(CommandName::openImportProject));
    addItem(file, QStringLiteral("Import Directory…"), QKeySequence(QStringLiteral("Shift+Ctrl+O")),
        QStringLiteral("importDirectory"), route(CommandName::openImportDirectory));
    file->addSeparator();
    addItem(
        file, QStringLiteral("Quit"), QKeySequence(QStringLiteral("Ctrl+Q")), QStringLiteral("quit"),
        [] { QuitController::shared().requestQuit(); }, false);

    QMenu *edit = bar->addMenu(QStringLiteral("&Edit"));
    addItem(edit, QStringLiteral("Command Palette"), QKeySequence(QStringLiteral("Ctrl+K")),
        QStringLiteral("commandPalette"), route(CommandName::toggleCommandPalette));
    edit->addSeparator();
    addItem(edit, QStringLiteral("Settings…"), QKeySequence(QStringLiteral("Ctrl+,")), QStringLiteral("settings"),
        route(CommandName::toggleSettings));
    addItem(edit, QStringLiteral("Search Settings…"), QKeySequence(QStringLiteral("Ctrl+/")),
        QStringLiteral("searchSettings"), route(CommandName::searchSettings));

    QMenu *view = bar->addMenu(QStringLiteral("&View"));
    addItem(view, QStringLiteral("Toggle Sidebar"), QKeySequence(QStringLiteral("Ctrl+B")),
        QStringLiteral("toggleSidebar"), route(CommandName::toggleSidebar));
    // Ctrl with the grave accent: no Ctrl shortcut of the menus takes that key.
    addItem(view, QStringLiteral("Toggle Terminal"), QKeySequence(QStringLiteral("Ctrl+`")),
        QStringLiteral("toggleTerminal"), route(CommandName::toggleTerminal));
    view->addSeparator();
    for (WorkspaceDestination destination : { WorkspaceDestination::projects, WorkspaceDestination::stacks,
             WorkspaceDestination::agents, WorkspaceDestination::backups, WorkspaceDestination::ports,
             WorkspaceDestination::tools, WorkspaceDestination::activity }) {
        addItem(view, WorkspaceDestinationInfo::title(destination), WorkspaceDestinationInfo::shortcut(destination),
            QStringLiteral("destination-") + rawValue(destination),
            route(CommandName::selectWorkspaceDestination, QVariant::fromValue(destination)));
    }
    view->addSeparator();
    addItem(view, QStringLiteral("Back"), QKeySequence(QStringLiteral("Ctrl+[")), QStringLiteral("back"),
        post(CommandName::navigateBack));
    addItem(view, QStringLiteral("Forward"), QKeySequence(QStringLiteral("Ctrl+]")), QStringLiteral("forward"),
        post(CommandName::navigateForward));
    view->addSeparator();
    addItem(view, QStringLiteral("Refresh Health"), QKeySequence(QStringLiteral("Ctrl+R")),
        QStringLiteral("refreshHealth"), route(CommandName::refreshProjectsHealth));

    QMenu *help = bar->addMenu(QStringLiteral("&Help"));
    addItem(help, QStringLiteral("Report an Issue…"), {}, QStringLiteral("reportIssue"),
        openPage(CrashReporterService::newIssuePage().toString()), false);
    addItem(help, QStringLiteral("Release Notes"), {}, QStringLiteral("releaseNotes"),
        openPage(releasesRepository() + QStringLiteral("/blob/main/CHANGELOG.md")), false);
}

} // namespace tessary
