// The terminal panel's tabs: their order and activation, renaming and restarting, and real login
// shells on pseudo-terminals that report whether a command runs.
#include "app/terminal/TerminalSessionStore.h"
#include "services/terminal/Terminal.h"
#include "ui/terminal/TerminalView.h"

#include "ScreenText.h"
#include "TestSupport.h"
#include "ui/UiTestEnvironment.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tessary;
using tessary::test::screenText;
using tessary::test::waitUntil;

namespace {

// Initialised before main() runs, so the registration is in place when the tests start.
const bool environment = test::registerUiEnvironment();

struct StoreFixture : testing::Test
{
    TerminalSessionStore store;
    SharedInstance<TerminalSessionStore>::Registration registration { store };

    // Returns a copy, so the id stays usable after its tab is closed. The index must be that of an
    // existing tab.
    QUuid idAt(int i) const { return store.tabs().at(i).id; }
};

} // namespace

TEST_F(StoreFixture, ClosingActivatesTheTabBeforeAndNothingElseMoves)
{
    for (const char *name : { "a", "b", "c" })
        store.addTab(QDir::homePath(), QString::fromLatin1(name));
    // Taken up front because closing a tab shifts the positions of those after it.
    const QUuid a = idAt(0), b = idAt(1), c = idAt(2);
    EXPECT_EQ(store.activeTabId(), c); // each new tab is appended and made active

    store.setActiveTabId(a);
    // No tab comes before the first one, so the next takes over: closing a in a, b, c activates b.
    store.closeTab(a);
    EXPECT_EQ(store.activeTabId(), b);
    store.addTab(QDir::homePath());
    // The tabs are now b, c, d. Closing the active d falls back to c, the one before it.
    const QUuid d = idAt(2);
    store.closeTab(d);
    EXPECT_EQ(store.activeTabId(), c);
    store.closeTab(b); // not active: the active tab stays
    EXPECT_EQ(store.activeTabId(), c);
    store.closeTab(QUuid::createUuid()); // unknown ids change nothing
    ASSERT_EQ(store.tabs().size(), 1);
    store.closeTab(c);
    EXPECT_TRUE(store.tabs().isEmpty());
    EXPECT_EQ(store.activeTabId(), std::nullopt);
}

TEST_F(StoreFixture, RenameTrimsAndRestartKeepsTitleAndFolderButNotTheStartupCommand)
{
    // The startup command is set only to show that a restart drops it; this test asks for no view.
    store.addTab(QStringLiteral("/tmp"), std::nullopt, TerminalStartupCommand { "npm run dev", "npm run dev" });
    const QUuid first = idAt(0);
    store.renameTab(first, QStringLiteral("  server \n"));
    EXPECT_EQ(store.tabs().at(0).title, QStringLiteral("server"));
    // The exit is marked by hand, so the restart can be checked without waiting for a real shell.
    store.markExited(first);
    store.restartTab(first);
    const TerminalTab &restarted = store.tabs().at(0);
    EXPECT_NE(restarted.id, first);
    EXPECT_EQ(restarted.cwd, QStringLiteral("/tmp"));
    EXPECT_EQ(restarted.title, QStringLiteral("server"));
    EXPECT_EQ(restarted.startupCommand, std::nullopt);
    EXPECT_FALSE(restarted.hasExited);
    EXPECT_EQ(store.activeTabId(), restarted.id);
    // A name of blanks trims to nothing, which removes the title instead of storing an empty one.
    store.renameTab(restarted.id, QStringLiteral("   "));
    EXPECT_EQ(store.tabs().at(0).title, std::nullopt);
}

TEST(TerminalShell, StartupScriptQuotesTheLabelAndTheShell)
{
    const QStringList arguments = TerminalSessionStore::startupShellArguments(
        { QStringLiteral("echo ok"), QStringLiteral("it's") }, QStringLiteral("/bin/my shell"));
    ASSERT_EQ(arguments.size(), 3);
    EXPECT_EQ(arguments.at(0), QStringLiteral("-i"));
    EXPECT_EQ(arguments.at(1), QStringLiteral("-c"));
    // A quote inside the label closes the quoted text, adds an escaped quote and opens it again,
    // so it's becomes 'it'\''s'. The shell path is quoted for its space, and exec replaces the
    // script's shell with a login shell.
    EXPECT_EQ(arguments.at(2),
        QStringLiteral("printf '\\033[2m%s\\033[0m\\n' '$ it'\\''s'\necho ok\nexec '/bin/my shell' -l"));

    // The label is printed exactly, whatever it holds, and the script then runs.
    QProcess zsh;
    // Sections 0 to 1 are the first two lines, the printf and the command; the exec line is left
    // out because its shell path is invented. The -f option skips the user's startup files, which
    // could print text of their own.
    zsh.start(QStringLiteral("/bin/zsh"), { QStringLiteral("-fc"), arguments.at(2).section(QLatin1Char('\n'), 0, 1) });
    ASSERT_TRUE(zsh.waitForFinished(10000));
    EXPECT_EQ(zsh.readAllStandardOutput(), QByteArray("\x1b[2m$ it's\x1b[0m\nok\n"));
}

TEST(TerminalShell, EnvironmentCarriesTheSessionButNoPath)
{
    // The input order differs from the expected one, so the result follows an order of its own.
    // TERM and COLORTERM are added, while PATH, SHELL and SECRET are dropped.
    const QStringList env = TerminalSessionStore::shellEnvironment({ "PATH=/usr/bin", "HOME=/home/u", "USER=u",
        "DISPLAY=:3", "SSH_AUTH_SOCK=/run/agent", "SHELL=/bin/zsh", "LANG=de_DE.UTF-8", "SECRET=x" });
    EXPECT_EQ(env,
        QStringList({ "TERM=xterm-256color", "COLORTERM=truecolor", "LANG=de_DE.UTF-8", "USER=u", "HOME=/home/u",
            "DISPLAY=:3", "SSH_AUTH_SOCK=/run/agent" }));
    // A locale that is not UTF-8 gives way to one that always exists.
    EXPECT_TRUE(TerminalSessionStore::shellEnvironment({ "LANG=C" }).contains(QStringLiteral("LANG=C.UTF-8")));

    // The environment belongs to the whole process, so the value is kept and put back for the
    // tests that follow.
    const QByteArray saved = qgetenv("SHELL");
    qunsetenv("SHELL");
    EXPECT_FALSE(TerminalSessionStore::shellPath().isEmpty()); // the passwd entry, else /bin/sh
    qputenv("SHELL", "/bin/zsh");
    EXPECT_EQ(TerminalSessionStore::currentShellName(), QStringLiteral("zsh"));
    qputenv("SHELL", saved);
}

TEST_F(StoreFixture, ARealShellRunsPrintfAndReportsRunningCommandsUntilItExits)
{
    qputenv("SHELL", "/bin/zsh");
    QTemporaryDir home;
    store.addTab(home.path());
    // A copy, which does not follow later changes. The exit is therefore read from the store again
    // at the end.
    const TerminalTab tab = store.tabs().at(0);
    EXPECT_FALSE(store.hasView(tab.id)); // nothing runs before the tab is shown
    EXPECT_FALSE(store.hasRunningCommand(tab.id));

    TerminalView *view = store.terminalView(tab);
    EXPECT_EQ(store.terminalView(tab), view); // one view per tab
    view->resize(640, 320);
    view->show();
    // The typed line contains "from %s", so "from tessary" on the screen comes from the output and
    // not from the echo. The pwd shows that the shell started in the tab's folder.
    view->terminal()->send(QStringLiteral("printf 'from %s\\n' tessary; pwd\r"));
    EXPECT_TRUE(waitUntil([&] { return screenText(view).contains(QStringLiteral("from tessary")); }, 10000))
        << screenText(view).toStdString();
    EXPECT_TRUE(waitUntil([&] { return screenText(view).contains(home.path()); }, 5000));
    EXPECT_TRUE(waitUntil([&] { return !store.hasRunningCommand(tab.id); }, 5000)); // idle at the prompt

    view->terminal()->send(QStringLiteral("sleep 100 &\r"));
    EXPECT_TRUE(waitUntil([&] { return store.hasRunningCommand(tab.id); }, 5000)); // a background job counts
    EXPECT_EQ(store.runningCommandCount(), 1);

    // The job is ended and waited for before the exit is sent, since zsh holds back a first exit
    // while jobs are still running.
    view->terminal()->send(QStringLiteral("kill %1\r"));
    EXPECT_TRUE(waitUntil([&] { return !store.hasRunningCommand(tab.id); }, 5000));
    view->terminal()->send(QStringLiteral("exit\r"));
    EXPECT_TRUE(waitUntil([&] { return store.tabs().at(0).hasExited; }, 10000));
    EXPECT_FALSE(store.hasRunningCommand(tab.id));
    EXPECT_EQ(store.runningCommandCount(), 0);
}

TEST_F(StoreFixture, AStartupCommandRunsThenTheTabIsALoginShell)
{
    qputenv("SHELL", "/bin/zsh");
    QTemporaryDir home;
    // The command is one that fails, and the label differs from it. The script's lines are not
    // chained on success, so the login shell starts all the same, and the screen shows the label.
    store.addTab(home.path(), QStringLiteral("tool · site"),
        TerminalStartupCommand { QStringLiteral("false"), QStringLiteral("it's false") });
    TerminalView *view = store.terminalView(store.tabs().at(0));
    view->resize(640, 320);
    view->show();
    EXPECT_TRUE(waitUntil([&] { return screenText(view).contains(QStringLiteral("$ it's false")); }, 10000));
    view->terminal()->send(QStringLiteral("echo still-here\r"));
    EXPECT_TRUE(waitUntil([&] { return screenText(view).contains(QStringLiteral("still-here\n")); }, 10000))
        << screenText(view).toStdString();
    EXPECT_FALSE(store.tabs().at(0).hasExited);

    // Closing ends the shell but never marks the tab exited: it is gone.
    const QUuid id = store.tabs().at(0).id;
    // The id was copied beforehand because this call removes the tab that holds it.
    store.closeTab(id);
    // Gives a late notice from the ended shell 200 ms to arrive, so that handling one for a tab no
    // longer in the list is covered too.
    test::processEvents(200);
    EXPECT_TRUE(store.tabs().isEmpty());
    EXPECT_FALSE(store.hasView(id));
}
