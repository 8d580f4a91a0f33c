// The terminal panel driven offscreen: chips, new and hide, closing with and without a running
// command, renaming in place, the exited bar, and the gallery.
#include "app/terminal/TerminalPanel.h"
#include "app/terminal/TerminalEmulatorView.h"
#include "app/terminal/TerminalResizeHandle.h"
#include "app/terminal/TerminalSessionStore.h"
#include "app/terminal/TerminalTabChip.h"
#include "services/terminal/Terminal.h"
#include "ui/terminal/TerminalView.h"
#include "ui/tokens/AppearanceKeys.h"

#include "ScreenText.h"
#include "TestSupport.h"
#include "ui/UiTestEnvironment.h"

#include <QAbstractButton>
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace tessary;
using tessary::test::screenText;
using tessary::test::waitUntil;

namespace {

// Holds a store and a panel on top of it. The hide callback and the close confirmation are
// replaced by counters, so a test can tell how often the panel asked for either.
struct PanelFixture : test::UiTest
{
    TerminalSessionStore store;
    // Declared after the store it refers to, so it is undone before the store is destroyed.
    SharedInstance<TerminalSessionStore>::Registration registration { store };
    int hides = 0;
    int confirmations = 0;
    bool confirm = false;
    std::unique_ptr<TerminalPanel> panel;
    QTemporaryDir home;

    void SetUp() override
    {
        test::UiTest::SetUp();
        // Pins the shell, since the chip titles checked below are "zsh" whatever shell the user
        // has.
        qputenv("SHELL", "/bin/zsh");
        panel = std::make_unique<TerminalPanel>(store, [this] {
            ++hides;
            panel->hide();
        });
        // Takes the place of a question to the user. With confirm left at false, each request
        // counts as cancelled.
        panel->setCloseConfirmation([this](QWidget *) {
            ++confirmations;
            return confirm;
        });
        panel->resize(760, 240);
    }

    void TearDown() override
    {
        // The panel refers to the store and its callbacks capture this fixture, so it goes first,
        // while both still exist and before the base class tears down.
        panel.reset();
        test::UiTest::TearDown();
    }

    // Needs an active tab, because the optional id is dereferenced unchecked. Returns null when
    // the panel has no host for that tab.
    TerminalView *activeView() const
    {
        TerminalEmulatorView *host = panel->hostOf(*store.activeTabId());
        return host ? host->terminalView() : nullptr;
    }
};

} // namespace

TEST_F(PanelFixture, ShowingOpensATabInTheHomeFolderAndClosingTheLastHidesThePanel)
{
    panel->show();
    ASSERT_EQ(store.tabs().size(), 1);
    EXPECT_EQ(store.tabs().at(0).cwd, QDir::homePath());
    ASSERT_EQ(panel->chips().size(), 1);
    EXPECT_EQ(panel->chips().at(0)->title(), QStringLiteral("zsh"));
    TerminalView *view = activeView();
    ASSERT_NE(view, nullptr);
    // The close request below is about an idle shell, so the test first waits until one is
    // running.
    ASSERT_TRUE(waitUntil([&] { return view->terminal()->isProcessRunning(); }));

    static_cast<QAbstractButton *>(panel->newTerminalButton())->click();
    ASSERT_EQ(store.tabs().size(), 2);
    EXPECT_EQ(store.activeTabId(), store.tabs().at(1).id); // appended and active

    // An idle shell closes at once; closing the last tab hides the panel, showing it again opens one.
    panel->requestClose(store.tabs().at(1).id);
    panel->requestClose(store.tabs().at(0).id);
    EXPECT_EQ(confirmations, 0);
    EXPECT_TRUE(store.tabs().isEmpty());
    EXPECT_EQ(hides, 1);
    panel->setProject(nullptr);
    // The store is empty again and the callback has hidden the panel, so this is the same
    // situation as the first show().
    panel->show();
    EXPECT_EQ(store.tabs().size(), 1);
}

TEST_F(PanelFixture, ATabRunningACommandAsksFirstAndCancelKeepsIt)
{
    // Added before the panel is shown, so show() finds a tab and opens no second one; the size of
    // 1 checked below relies on this.
    store.addTab(home.path());
    panel->show();
    TerminalView *view = activeView();
    ASSERT_NE(view, nullptr);
    view->terminal()->send(QStringLiteral("sleep 100\r"));
    const QUuid id = store.tabs().at(0).id;
    // The shell needs time to start the command. A close request sent earlier would find it idle
    // and ask nothing.
    ASSERT_TRUE(waitUntil([&] { return store.hasRunningCommand(id); }));

    confirm = false;
    panel->requestClose(id);
    EXPECT_EQ(confirmations, 1);
    EXPECT_EQ(store.tabs().size(), 1);
    EXPECT_TRUE(store.hasRunningCommand(id));

    // The earlier refusal is not remembered: the second request asks again, which makes two
    // confirmations.
    confirm = true;
    panel->requestClose(id);
    EXPECT_EQ(confirmations, 2);
    EXPECT_TRUE(store.tabs().isEmpty());
}

TEST_F(PanelFixture, DoubleClickRenamesEscapeCancelsAndTheExitedBarRestarts)
{
    store.addTab(home.path());
    panel->show();
    TerminalTabChip *chip = panel->chips().at(0);
    QTest::mouseDClick(chip, Qt::LeftButton, {}, QPoint(chip->width() - 12, chip->height() / 2));
    ASSERT_TRUE(chip->isEditing());
    EXPECT_EQ(chip->nameField()->text(), QStringLiteral("zsh"));
    chip->nameField()->setText(QStringLiteral("ignored"));
    // Escape drops the typed text, so the tab still has no title of its own and the chip goes on
    // showing the shell's name.
    QTest::keyClick(chip->nameField(), Qt::Key_Escape);
    EXPECT_FALSE(chip->isEditing());
    EXPECT_EQ(store.tabs().at(0).title, std::nullopt);

    chip->beginRename();
    // The blanks around the name are trimmed on Return: "  logs " is stored as "logs".
    chip->nameField()->setText(QStringLiteral("  logs "));
    QTest::keyClick(chip->nameField(), Qt::Key_Return);
    EXPECT_EQ(store.tabs().at(0).title, QStringLiteral("logs"));
    EXPECT_EQ(panel->chips().at(0)->title(), QStringLiteral("logs"));

    TerminalView *view = activeView();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(waitUntil([&] { return view->terminal()->isProcessRunning(); }));
    view->terminal()->send(QStringLiteral("exit\r"));
    ASSERT_TRUE(waitUntil([&] { return store.tabs().at(0).hasExited; }, 10000));
    // The bar is not inside the terminal host, so the search starts from the host's parent.
    QWidget *bar
        = panel->hostOf(store.tabs().at(0).id)->parentWidget()->findChild<QWidget *>(QStringLiteral("exitedBar"));
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isVisible());
    // A restart replaces the tab's id, so the old one is copied first for comparison. The title
    // set by the user survives.
    const QUuid old = store.tabs().at(0).id;
    for (auto *button : bar->findChildren<QAbstractButton *>())
        if (button->text() == QStringLiteral("Restart"))
            button->click();
    EXPECT_NE(store.tabs().at(0).id, old);
    EXPECT_FALSE(store.tabs().at(0).hasExited);
    EXPECT_EQ(store.tabs().at(0).title, QStringLiteral("logs"));
}

TEST_F(PanelFixture, HidingAndShowingKeepsTheSameViewAndItsOutput)
{
    store.addTab(home.path());
    panel->show();
    TerminalView *view = activeView();
    ASSERT_NE(view, nullptr);
    // The echoed command shows "kept" followed by a backslash, not by the end of a line. Waiting
    // for "kept" plus a line feed therefore matches the output and not the typing.
    view->terminal()->send(QStringLiteral("printf 'kept\\n'\r"));
    ASSERT_TRUE(waitUntil([&] { return screenText(view).contains(QStringLiteral("kept\n")); }, 10000));
    panel->hide();
    panel.reset(); // the panel itself can go: the view and shell stay in the store
    // The new panel gets the same store but an empty hide callback, so the hides counter no longer
    // moves in this test.
    panel = std::make_unique<TerminalPanel>(store, [] {});
    panel->resize(760, 240);
    panel->show();
    // Compares pointers: the new panel must show the very same view, not a new one with similar
    // text.
    EXPECT_EQ(activeView(), view);
    EXPECT_TRUE(view->terminal()->isProcessRunning());
    EXPECT_TRUE(screenText(view).contains(QStringLiteral("kept\n")));
}

// Writes one picture per colour scheme and fails only if a view is missing or a file cannot be
// saved; the pixels are not compared with anything.
TEST_F(PanelFixture, Gallery)
{
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/../gallery/app/terminal");
    QDir().mkpath(folder);
    for (const char *scheme : { "Light", "Dark" }) {
        setText(AppearanceKeys::colorScheme, QString::fromLatin1(scheme));
        // The second scheme starts with the tabs of the first still in the store, so they are
        // closed to give both pictures the same two tabs.
        while (!store.tabs().isEmpty())
            store.closeTab(store.tabs().at(0).id);
        store.addTab(home.path(), QStringLiteral("npm · shop"));
        store.addTab(home.path());
        panel->show();
        TerminalView *view = activeView();
        ASSERT_NE(view, nullptr);
        // The second tab was added last and is active, so it receives this text. The escape
        // sequences print the folder in bold green and then reset the style.
        view->terminal()->feed("\x1b[1;32m~/Sites/shop\x1b[0m $ printf 'hello\\n'\r\nhello\r\n"
                               "\x1b[1;32m~/Sites/shop\x1b[0m $ ");
        // Marks the tab in view as exited without ending its shell, so that the picture includes
        // that state.
        store.markExited(store.tabs().at(1).id);
        test::processEvents(50);
        const QString path
            = folder + QStringLiteral("/terminal-panel-%1.png").arg(QString::fromLatin1(scheme).toLower());
        ASSERT_TRUE(panel->grab().save(path));
    }
}

TEST(TerminalResize, DragsAreClampedStoredAtTheEndAndShortMovesAreClicks)
{
    // The new height is the start height minus the vertical movement, kept within 120 and 560: 220
    // + 100 is 320, 220 - 200 would be 20 and becomes 120, 220 + 900 would be 1120 and becomes
    // 560.
    EXPECT_EQ(TerminalResizeHandle::dragHeight(220, -100), 320); // dragging up makes the panel taller
    EXPECT_EQ(TerminalResizeHandle::dragHeight(220, 200), 120);
    EXPECT_EQ(TerminalResizeHandle::dragHeight(220, -900), 560);
    EXPECT_EQ(TerminalResizeHandle::dragHeight(700, 0), 560); // a stored height out of range is clamped once dragged

    QWidget window;
    window.resize(400, 300);
    auto *handle = new TerminalResizeHandle(&window);
    handle->setGeometry(0, 100, 400, TerminalResizeHandle::stripHeight);
    window.show();
    handle->setStoredHeight(220);
    QList<double> stored;
    QObject::connect(handle, &TerminalResizeHandle::dragFinished, [&](double height) { stored.append(height); });

    QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(50, 3));
    QTest::mouseMove(handle, QPoint(50, -3)); // 6 pixels: not yet a drag
    EXPECT_EQ(handle->currentDragHeight(), std::nullopt);
    QTest::mouseRelease(handle, Qt::LeftButton, {}, QPoint(50, -3));
    EXPECT_TRUE(stored.isEmpty());

    QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(50, 3));
    // From 3 to -497 is 500 pixels up: 220 + 500 would be 720, so the height stops at 560. Nothing
    // is stored until the button is released.
    QTest::mouseMove(handle, QPoint(50, -497));
    EXPECT_EQ(handle->currentDragHeight(), 560.0);
    QTest::mouseRelease(handle, Qt::LeftButton, {}, QPoint(50, -497));
    EXPECT_EQ(stored, QList<double>({ 560.0 }));
    EXPECT_EQ(handle->currentDragHeight(), std::nullopt);
}
