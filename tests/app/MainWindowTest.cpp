/*
 * Drives the main window through its buttons, its menu and posted commands, then checks what the
 * content view shows, records in its history and writes to the stored settings. A window case
 * calls launch before it touches the window, and settings meant to be read at start are written
 * before that call. While the window is shown, a posted command has taken effect by the time post
 * returns, so many checks follow it directly; elsewhere the event loop is run first to let widgets
 * catch up. One case builds its own command center and router, with no window, to check queuing
 * alone.
 */
#include "AppFixture.h"
#include "TestSupport.h"

#include "app/lifecycle/CommandCenter.h"
#include "app/lifecycle/WorkspaceCommandRouter.h"
#include "app/terminal/TerminalEmulatorView.h"
#include "app/terminal/TerminalPanel.h"
#include "app/terminal/TerminalSessionStore.h"
#include "app/window/MainToolbar.h"
#include "app/window/TitleBar.h"
#include "models/ModelContext.h"
#include "models/Project.h"
#include "services/ProjectWorkspace.h"
#include "services/terminal/Terminal.h"
#include "services/toasts/ToastService.h"
#include "ui/overlays/AppSheetPresenter.h"
#include "ui/styles/StyledButton.h"
#include "ui/terminal/TerminalView.h"
#include "views/detail/ProjectDetailHost.h"
#include "views/projects/WorkspaceProjectRowView.h"
#include "views/projects/WorkspaceProjectsView.h"

#include <QAction>
#include <QDir>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace tessary {
namespace {

using MainWindowTest = test::AppFixture;

TEST_F(MainWindowTest, OpensWithItsToolbarSidebarAndTheProjectsPage)
{
    launch();
    EXPECT_EQ(window().objectName(), QStringLiteral("main"));
    EXPECT_EQ(window().size(), QSize(1280, 800));
    for (const char *name : { "titleBar", "mainToolbar", "sidebar", "importButton", "newProjectButton",
             "notificationsBellSlot", "backButton", "forwardButton", "terminalPanelSlot" })
        EXPECT_TRUE(find(QString::fromLatin1(name))) << name;
    EXPECT_EQ(pageName(), QStringLiteral("page-projects"));
    EXPECT_TRUE(find(QStringLiteral("sidebar"))->isVisible()) << "docked when nothing is stored";
    EXPECT_FALSE(content().terminalPanelSlot()->isVisible());
    // The height is kept apart from visibility: it is already 220 while the panel is hidden.
    EXPECT_EQ(content().terminalPanelHeight(), 220);
    EXPECT_FALSE(find(QStringLiteral("backButton"))->isEnabled());
    EXPECT_FALSE(find(QStringLiteral("forwardButton"))->isEnabled());
}

// Walks one window through the destinations and compares page, buttons and stored value after each
// move. The same window is used throughout, so a button left over from the previous destination
// would show up as an extra name in the list.
TEST_F(MainWindowTest, EachDestinationHasItsPageAndToolbar)
{
    launch();
    struct Case
    {
        WorkspaceDestination destination;
        QStringList buttons; // besides the bell slot, in order
        // A button named here must still be shown, only disabled: Backups lists both of its
        // buttons twice.
        QStringList disabled; // with no projects
    };
    // The window opens on Projects, so with Projects last every entry is a real move and not a
    // repeat of the current place.
    const std::vector<Case> cases = {
        { WorkspaceDestination::stacks, { "newStackButton" }, {} },
        { WorkspaceDestination::backups, { "scheduleButton", "newBackupButton" },
            { "scheduleButton", "newBackupButton" } },
        { WorkspaceDestination::agents, { "newTaskButton" }, { "newTaskButton" } },
        { WorkspaceDestination::ports, { "refreshPortsButton" }, {} },
        { WorkspaceDestination::activity, { "clearActivityButton" }, { "clearActivityButton" } }, // no events yet
        { WorkspaceDestination::tools, {}, {} },
        { WorkspaceDestination::settings, {}, {} },
        { WorkspaceDestination::projects, { "importButton", "newProjectButton" }, {} },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(rawValue(c.destination).toStdString());
        content().setDestination(c.destination);
        QApplication::processEvents();
        EXPECT_EQ(pageName(), QStringLiteral("page-") + rawValue(c.destination));
        // The page left behind is gone from the window at once, not drawn under the new one.
        EXPECT_EQ(
            find(QStringLiteral("pageArea"))
                ->findChildren<QWidget *>(QRegularExpression(QStringLiteral("^page-")), Qt::FindDirectChildrenOnly)
                .size(),
            1);
        QStringList shown;
        // Only direct children count, so buttons nested deeper are left out. findChildren goes
        // through children in the order they were added, and that is the order compared with the
        // case, not their positions in the layout.
        const QList<StyledButton *> buttons
            = content().titleBar()->toolbar()->findChildren<StyledButton *>(QString(), Qt::FindDirectChildrenOnly);
        for (StyledButton *button : buttons) {
            shown.append(button->objectName());
            // This checks both ways: a button missing from the disabled list has to be enabled.
            EXPECT_EQ(button->isEnabled(), !c.disabled.contains(button->objectName()))
                << button->objectName().toStdString();
        }
        EXPECT_EQ(shown, c.buttons);
        EXPECT_TRUE(content().titleBar()->toolbar()->bellSlot()) << "the bell slot is always last";
        // Each move is written to the settings at once, under the key that the next launch reads
        // its destination from.
        EXPECT_EQ(UserDefaults::standard().string(QStringLiteral("workspaceDestination")), rawValue(c.destination));
    }
}

// Follows the history as a list with a current place. It grows to Stacks, Agents; a step back and
// a step forward move within it without changing its size; after another step back, Ports takes
// the place of Agents.
TEST_F(MainWindowTest, NavigationHistoryGoesBackAndForth)
{
    launch();
    auto *back = find<StyledButton>(QStringLiteral("backButton"));
    auto *forward = find<StyledButton>(QStringLiteral("forwardButton"));

    // Projects, where the window opens, gets no entry of its own, so one step back from Agents
    // reaches Stacks and there is nothing before it.
    content().setDestination(WorkspaceDestination::stacks);
    content().setDestination(WorkspaceDestination::agents);
    EXPECT_EQ(content().history().entries().size(), 2) << "the starting place is not recorded";
    EXPECT_TRUE(back->isEnabled());

    // This is a real mouse click and not a call to goBack, so it also needs the button to be
    // enabled: a disabled one ignores the mouse.
    QTest::mouseClick(back, Qt::LeftButton);
    EXPECT_EQ(content().destination(), WorkspaceDestination::stacks);
    EXPECT_EQ(pageName(), QStringLiteral("page-stacks"));
    EXPECT_FALSE(back->isEnabled()) << "Stacks was the first place moved to";
    EXPECT_TRUE(forward->isEnabled());
    QApplication::processEvents();

    // Forward through the command the menu posts.
    CommandCenter::shared().post(CommandName::navigateForward);
    EXPECT_EQ(content().destination(), WorkspaceDestination::agents);
    EXPECT_EQ(content().history().entries().size(), 2) << "a step never adds an entry";
    QApplication::processEvents();

    // Moving somewhere new after a step back drops the entries ahead.
    content().goBack();
    QApplication::processEvents();
    content().setDestination(WorkspaceDestination::ports);
    // An entry pairs a destination with an optional project; both are empty of a project here
    // because no detail was opened.
    const QList<NavigationState> expected
        = { { WorkspaceDestination::stacks, std::nullopt }, { WorkspaceDestination::ports, std::nullopt } };
    EXPECT_EQ(content().history().entries(), expected);
    EXPECT_FALSE(forward->isEnabled());

    // The same place twice in a row is recorded once.
    content().setDestination(WorkspaceDestination::ports);
    EXPECT_EQ(content().history().entries().size(), 2);
}

// Follows one project from unknown, to open, to deleted. The history grows on the way, and its
// middle entry is the one whose project later disappears.
TEST_F(MainWindowTest, ProjectsOpenTheirDetailAndHistoryForgetsDeletedOnes)
{
    launch();
    auto *project = new Project(QStringLiteral("shop"), QStringLiteral("/tmp/shop"), ProjectType {});
    root->store().insert(project);
    ASSERT_TRUE(root->store().save());
    const QUuid id = project->id();

    // A freshly made id matches no stored project, so the command has to be ignored.
    CommandCenter::shared().post(
        CommandName::selectProject, {}, { { QStringLiteral("projectID"), QUuid::createUuid() } });
    EXPECT_EQ(pageName(), QStringLiteral("page-projects")) << "an unknown project changes nothing";

    // Leaving Projects first means the next command has to change the destination as well as open
    // the detail.
    content().setDestination(WorkspaceDestination::stacks);
    CommandCenter::shared().post(CommandName::selectProject, {}, { { QStringLiteral("projectID"), id } });
    EXPECT_EQ(content().destination(), WorkspaceDestination::projects);
    EXPECT_EQ(pageName(), QStringLiteral("page-projectDetail"));
    EXPECT_TRUE(content().isShowingProjectDetail());

    // Choosing Projects from the menu leaves the detail for the list.
    CommandCenter::shared().post(
        CommandName::selectWorkspaceDestination, QVariant::fromValue(WorkspaceDestination::projects));
    EXPECT_TRUE(content().isShowingProjectsList());

    root->store().remove(project);
    ASSERT_TRUE(root->store().save());
    // The history now holds Stacks, the shop detail and the projects list, so one step back meets
    // the detail entry whose project is gone. Skipping on to Stacks would fail the check below as
    // much as an empty detail would.
    content().goBack();
    QApplication::processEvents();
    EXPECT_TRUE(content().isShowingProjectsList()) << "a deleted project's entry shows the list";
}

TEST_F(MainWindowTest, SettingsToggleReturnsAndStoredStateIsReadBack)
{
    // These go in before launch because the content view takes its starting state from them;
    // written later, they would not shape how the window opens.
    UserDefaults::standard().setString(QStringLiteral("workspaceDestination"), QStringLiteral("nonsense"));
    UserDefaults::standard().setBool(QStringLiteral("isSidebarCollapsed"), true);
    UserDefaults::standard().setBool(QStringLiteral("terminalPanelVisible"), true);
    launch();
    EXPECT_EQ(content().destination(), WorkspaceDestination::projects) << "an unknown stored value opens on Projects";
    EXPECT_FALSE(find(QStringLiteral("sidebar"))->isVisible());
    EXPECT_TRUE(content().terminalPanelSlot()->isVisible());

    // Backups differs from the fallback destination, so coming back to it shows that the previous
    // place was remembered and not just reset to Projects.
    content().setDestination(WorkspaceDestination::backups);
    CommandCenter::shared().post(CommandName::toggleSettings);
    EXPECT_EQ(content().destination(), WorkspaceDestination::settings);
    EXPECT_EQ(
        UserDefaults::standard().string(QStringLiteral("workspacePreviousDestination")), QStringLiteral("backups"));
    CommandCenter::shared().post(CommandName::toggleSettings);
    EXPECT_EQ(content().destination(), WorkspaceDestination::backups);

    // Both settings were stored as true, so one toggle each has to leave false: the sidebar comes
    // back and the panel closes.
    CommandCenter::shared().post(CommandName::toggleSidebar);
    CommandCenter::shared().post(CommandName::toggleTerminal);
    EXPECT_EQ(UserDefaults::standard().storedBool(QStringLiteral("isSidebarCollapsed")), false);
    EXPECT_EQ(UserDefaults::standard().storedBool(QStringLiteral("terminalPanelVisible")), false);
    EXPECT_TRUE(find(QStringLiteral("sidebar"))->isVisible());
}

// Checks the shortcut and the effect apart: the key sequence is compared as a value, and the
// action is triggered directly. No key press is sent, so the case doesn't depend on the window
// having keyboard focus.
TEST_F(MainWindowTest, MenuShortcutsReachTheContent)
{
    launch();
    struct Case
    {
        const char *action;
        const char *keys;
        WorkspaceDestination destination;
    };
    // Activity is listed third but takes 7; 3 goes to Agents.
    const std::vector<Case> cases = {
        { "destination-activity", "Ctrl+7", WorkspaceDestination::activity },
        { "destination-agents", "Ctrl+3", WorkspaceDestination::agents },
        { "destination-projects", "Ctrl+1", WorkspaceDestination::projects },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.action);
        auto *action = window().menuBar()->findChild<QAction *>(QString::fromLatin1(c.action));
        // This has to stop the case and not just record a failure, as the pointer is used on the
        // next lines.
        ASSERT_TRUE(action);
        // In a QKeySequence, Ctrl means the Command key on macOS, so one spelling serves there
        // too.
        EXPECT_EQ(action->shortcut(), QKeySequence(QString::fromLatin1(c.keys)));
        action->trigger();
        EXPECT_EQ(content().destination(), c.destination);
    }
    window().menuBar()->findChild<QAction *>(QStringLiteral("newProject"))->trigger();
    EXPECT_EQ(content().presentedSheets(), QList { ContentView::Sheet::projectCreation });
}

// An open sheet is recorded twice: in the presenter's stack, which decides what is drawn, and in
// the content view's presentedSheets, its trigger. Both have to be empty after a close, whether a
// command or the sheet's own button caused it; a trigger left set would claim a sheet that is no
// longer on show.
TEST_F(MainWindowTest, SheetsAreDrawnOverTheWindowAndClearTheirTriggerWhenClosed)
{
    launch();
    AppSheetPresenter &presenter = AppSheetPresenter::shared();
    CommandCenter::shared().post(CommandName::openNewProjectSheet);
    ASSERT_EQ(presenter.stack().size(), 1);
    // The id is copied because the stack changes below; comparing ids tells a fresh sheet from the
    // old one kept up.
    const QUuid first = presenter.stack().first().id;
    QApplication::processEvents();
    EXPECT_TRUE(find(QStringLiteral("sheet-New Project"))) << "the window's sheet host draws it";

    // Asked again: a fresh sheet replaces the one on show.
    CommandCenter::shared().post(CommandName::openNewProjectSheet);
    // The id is optional and is dereferenced on the next line, so an empty one must end the case
    // here.
    ASSERT_TRUE(presenter.topSheetId());
    EXPECT_NE(*presenter.topSheetId(), first);

    // While a sheet is up, searching settings does nothing; opening a section closes the sheet first.
    CommandCenter::shared().post(CommandName::searchSettings);
    EXPECT_EQ(content().destination(), WorkspaceDestination::projects);
    CommandCenter::shared().post(CommandName::openSettingsSection, QStringLiteral("security"));
    EXPECT_FALSE(presenter.hasActiveSheet());
    EXPECT_TRUE(content().presentedSheets().isEmpty());
    EXPECT_EQ(content().destination(), WorkspaceDestination::settings);
    EXPECT_EQ(
        UserDefaults::standard().string(QStringLiteral("workspaceSettingsTopCategory")), QStringLiteral("security"));

    // The sheet's own close button clears its trigger.
    content().setDestination(WorkspaceDestination::projects);
    CommandCenter::shared().post(CommandName::openImportDirectory);
    // The sheet's widgets are looked up only after the event loop has run, which gives the sheet
    // host its turn to draw them.
    QApplication::processEvents();
    QWidget *sheet = find(QStringLiteral("sheet-Import Directory"));
    ASSERT_TRUE(sheet);
    // Searched for within this sheet, so a close button elsewhere in the window can't be picked
    // up.
    auto *close = sheet->findChild<QPushButton *>(QStringLiteral("sheetCloseButton"));
    ASSERT_TRUE(close);
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_TRUE(content().presentedSheets().isEmpty());
    EXPECT_FALSE(presenter.hasActiveSheet());
}

// Real folders are needed because folders that don't exist are dropped before the rest are
// counted. One left over opens the import sheet; two bring a toast and no sheet.
TEST_F(MainWindowTest, FoldersOpenedWithTheProgramImportOneAtATime)
{
    launch();
    QTemporaryDir folders;
    ASSERT_TRUE(QDir(folders.path()).mkpath(QStringLiteral("a")) && QDir(folders.path()).mkpath(QStringLiteral("b")));
    const QUrl a = QUrl::fromLocalFile(folders.path() + QStringLiteral("/a"));
    const QUrl b = QUrl::fromLocalFile(folders.path() + QStringLiteral("/b"));
    const QUrl missing = QUrl::fromLocalFile(folders.path() + QStringLiteral("/missing"));

    // Both a and b exist, so the count is two and the request is turned down.
    CommandCenter::shared().post(CommandName::openFolders, QVariant::fromValue(QList<QUrl> { a, b }));
    EXPECT_TRUE(content().presentedSheets().isEmpty());
    ASSERT_FALSE(ToastService::shared().toasts().isEmpty());
    EXPECT_EQ(ToastService::shared().toasts().first().title, QStringLiteral("Drop one folder at a time"));
    EXPECT_EQ(ToastService::shared().toasts().first().message,
        QStringLiteral("For a folder full of projects, use Import Directory."));

    // Two addresses again, but missing is dropped and only a is left, so the import goes ahead.
    CommandCenter::shared().post(CommandName::openFolders, QVariant::fromValue(QList<QUrl> { missing, a }));
    EXPECT_EQ(content().presentedSheets(), QList { ContentView::Sheet::importProject })
        << "only existing folders count";
}

// Contrasts the two ways to send a command. post hands it to whoever is listening now, so it is
// lost while the window is hidden; route makes sure that a content view is shown first.
TEST_F(MainWindowTest, ARoutedCommandBringsAHiddenWindowBackAndArrives)
{
    launch();
    WorkspaceCommandRouter &router = WorkspaceCommandRouter::shared();
    EXPECT_EQ(router.mountedWorkspaces(), 1);
    window().hide();
    // The count follows visibility and not existence: the hidden window is still there but no
    // longer counts.
    EXPECT_EQ(router.mountedWorkspaces(), 0);
    CommandCenter::shared().post(CommandName::toggleSettings);
    EXPECT_EQ(content().destination(), WorkspaceDestination::projects) << "nothing is shown: a direct command is lost";

    int opened = 0;
    // The callback is the way to open another window. A hidden main window is shown again instead,
    // so it isn't called, and the command has arrived by the time route returns.
    router.route(
        CommandName::selectWorkspaceDestination, [&] { ++opened; }, QVariant::fromValue(WorkspaceDestination::stacks));
    EXPECT_EQ(opened, 0) << "the main window is brought back instead of another opened";
    EXPECT_TRUE(window().isVisible());
    EXPECT_EQ(router.mountedWorkspaces(), 1);
    EXPECT_EQ(content().destination(), WorkspaceDestination::stacks);
}

// Without any window: commands wait, a window is asked for, and they arrive oldest first once a
// content view is shown.
TEST(WorkspaceCommandRouter, QueuesUntilMountedAndNeverCountsBelowZero)
{
    // A center of its own keeps these commands from the shared listeners. It is declared before
    // the router that is given it, so it is destroyed after it.
    CommandCenter center;
    WorkspaceCommandRouter router(center);
    QList<WorkspaceCommand> received;
    QObject::connect(
        &center, &CommandCenter::posted, [&](const WorkspaceCommand &command) { received.append(command); });
    int opened = 0;
    router.route(CommandName::openNewProjectSheet, [&] { ++opened; });
    router.route(
        CommandName::selectWorkspaceDestination, [&] { ++opened; }, QVariant::fromValue(WorkspaceDestination::tools));
    // Each call made while nothing is mounted asks for a window again, so two waiting commands
    // make two requests.
    EXPECT_EQ(opened, 2);
    EXPECT_TRUE(received.isEmpty());

    router.mount();
    EXPECT_TRUE(received.isEmpty()) << "delivered after the appearing view's own work";
    // Mounting only schedules the delivery; this turn of the event loop carries it out, in the
    // order the commands were routed.
    QApplication::processEvents();
    ASSERT_EQ(received.size(), 2);
    EXPECT_EQ(received[0].name, CommandName::openNewProjectSheet);
    EXPECT_EQ(received[1].object.value<WorkspaceDestination>(), WorkspaceDestination::tools);

    router.route(CommandName::toggleSidebar, [&] { ++opened; });
    EXPECT_EQ(received.size(), 3) << "posted at once while mounted";
    // The second call finds the count at 0 and must leave it there. At -1, the next mount would
    // bring it to 0 and a shown window would look like none.
    router.unmount();
    router.unmount();
    EXPECT_EQ(router.mountedWorkspaces(), 0);
}

} // namespace
} // namespace tessary

namespace tessary {
namespace {

using MainWindowContentTest = test::AppFixture;

// The real window: stored projects show as rows of the Projects page, and a row opens its detail.
TEST_F(MainWindowContentTest, StoredProjectsAreRowsAndARowOpensItsDetail)
{
    launch();
    for (const char *name : { "shop", "api" }) {
        auto *project = new Project(QString::fromLatin1(name), QStringLiteral("/tmp/") + name, ProjectType::laravel);
        root->store().insert(project);
    }
    ASSERT_TRUE(root->store().save());
    QApplication::processEvents();
    auto *list = qobject_cast<WorkspaceProjectsView *>(content().currentPage());
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->rowViews().size(), 2);
    // shop was inserted first, yet api leads, so the rows are not simply in insertion order.
    EXPECT_EQ(list->rowViews().first()->inputs().project->name(), QStringLiteral("api"));

    WorkspaceProjectRowView *row = list->rowViews().first();
    // A click without a position goes to the middle of the widget; this one names x 300 at half
    // the row's height, so it depends on that spot of the row opening the detail.
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(300, row->height() / 2));
    QApplication::processEvents();
    EXPECT_TRUE(content().isShowingProjectDetail());
    // The cast gives null for any other kind of page, and the assertion below then ends the case.
    auto *host = qobject_cast<ProjectDetailHost *>(content().currentPage());
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->workspace().project()->name(), QStringLiteral("api"));
}

// Toggle Terminal shows the panel under the page with a real shell in the selected project's folder.
TEST_F(MainWindowContentTest, TheTerminalPanelRunsAShellAndShowsWhatItPrints)
{
    qputenv("SHELL", "/bin/zsh");
    launch();
    CommandCenter::shared().post(CommandName::toggleTerminal);
    QApplication::processEvents();
    ASSERT_TRUE(content().terminalPanelSlot()->isVisible());
    auto *panel = content().terminalPanelSlot()->findChild<TerminalPanel *>();
    ASSERT_NE(panel, nullptr);
    TerminalSessionStore &store = TerminalSessionStore::shared();
    // Opening the panel for the first time has to create one tab by itself; nothing here adds one.
    ASSERT_EQ(store.tabs().size(), 1);
    TerminalEmulatorView *host = panel->hostOf(store.tabs().first().id);
    ASSERT_NE(host, nullptr);
    TerminalView *view = host->terminalView();
    // The shell starts in its own time, so text is sent only once its process is running.
    ASSERT_TRUE(test::waitUntil([&] { return view->terminal()->isProcessRunning(); }));
    // The carriage return acts as Enter. The word panel is filled in by printf, so the echoed
    // command line never reads "in the panel"; only the shell's output does.
    view->terminal()->send(QStringLiteral("printf 'in the %s\\n' panel\r"));
    EXPECT_TRUE(test::waitUntil(
        [&] {
            // The whole screen is searched on each try, since the row the output lands on depends
            // on the prompt. A line has to match in full.
            for (int row = 0; row < view->terminal()->screen().rows(); ++row)
                if (view->terminal()->screen().lineText(row) == QLatin1String("in the panel"))
                    return true;
            return false;
        },
        10000));
    CommandCenter::shared().post(CommandName::toggleTerminal);
    QApplication::processEvents();
    EXPECT_FALSE(content().terminalPanelSlot()->isVisible());
    // The view is still used after the panel is hidden, so hiding must neither destroy it nor end
    // its shell.
    EXPECT_TRUE(view->terminal()->isProcessRunning()) << "hiding the panel leaves the shell running";
}

} // namespace
} // namespace tessary
