/*
 * Drives a TerminalView with simulated keys, mouse and wheel and compares what it shows, selects
 * and copies with the screen of the Terminal behind it. Tests that need exact content feed bytes
 * straight into the terminal through Shown, while the others run a real zsh and poll with a time
 * limit, because its output arrives at its own pace. The terminal lives outside the view: it is
 * set first, then the view is resized with sizeForGrid, which also sets the terminal's rows and
 * columns. Some tests save pictures of the view to a gallery folder as well.
 */
#include "ui/terminal/TerminalView.h"

#include "services/build/BuildSession.h"

#include "TestSupport.h"

#include "core/ProcessTree.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QScrollBar>
#include <QStyleHints>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

using namespace tessary;
using tessary::test::waitUntil;

namespace {

// Fixed colours keep the pictures and the pixel checks independent of the desktop's own palette.
// Roles not set here keep their defaults.
QPalette appearance(bool dark)
{
    QPalette palette;
    palette.setColor(QPalette::Window, dark ? QColor(30, 30, 32) : QColor(236, 236, 236));
    palette.setColor(QPalette::WindowText, dark ? QColor(230, 230, 230) : QColor(20, 20, 20));
    palette.setColor(QPalette::Highlight, QColor(10, 132, 255));
    return palette;
}

// A view on a terminal whose screen is written directly, shown in a window of its own.
struct Shown
{
    Shown(int rows, int columns, bool dark = true)
        : terminal(rows, columns)
    {
        view.setPalette(appearance(dark));
        view.setTerminal(&terminal);
        // The view decides the grid of its terminal, so it gets exactly the size that holds the
        // requested rows and columns; any other size would change the grid and the row numbers the
        // tests rely on.
        view.resize(view.sizeForGrid(rows, columns));
        view.show();
        view.activateWindow();
        // The result is stored because a fatal gtest assertion cannot be used in a constructor;
        // each test asserts on it before it sends input.
        active = QTest::qWaitForWindowActive(&view);
        view.setFocus();
    }

    // No process is involved: the bytes act as program output.
    void feed(const QByteArray &bytes) { terminal.feed(bytes); }

    QPoint centreOf(int row, int column) const { return view.cellRect(row, column).center().toPoint(); }

    // Declared before the view, so it is destroyed after it and the view's pointer to it stays
    // valid for the view's whole life.
    Terminal terminal;
    TerminalView view;
    bool active = false;
};

QString galleryPath(const QString &name)
{
    // applicationDirPath needs a running application object, so this can only be called from
    // inside a test, not while globals are initialised.
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/../gallery/ui/terminal");
    QDir().mkpath(folder);
    return QDir::cleanPath(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// What a build prints: a prompt, coloured tool output, the styles, the colour ranges, other scripts.
const QByteArray sample = "\x1b[1;32m~/Sites/shop\x1b[0m \x1b[35mmain\x1b[0m $ composer install\r\n"
                          "\x1b[32mInstalling dependencies from lock file\x1b[0m (including require-dev)\r\n"
                          "  - Installing \x1b[32mlaravel/framework\x1b[0m (\x1b[33mv11.9.2\x1b[0m): Extracting\r\n"
                          "\x1b[30;43m WARN \x1b[0m Package fruitcake/laravel-cors is abandoned.\r\n"
                          "\x1b[37;41m ERROR \x1b[0m \x1b[31mCould not open input file: artisan\x1b[0m\r\n"
                          "\x1b[1mbold\x1b[0m \x1b[3mitalic\x1b[0m \x1b[4munderline\x1b[0m \x1b[9mstrike\x1b[0m "
                          "\x1b[7mreverse\x1b[0m \x1b[2mdim\x1b[0m\r\n"
                          "\x1b[40m  \x1b[41m  \x1b[42m  \x1b[43m  \x1b[44m  \x1b[45m  \x1b[46m  \x1b[47m  "
                          "\x1b[100m  \x1b[101m  \x1b[102m  \x1b[103m  \x1b[104m  \x1b[105m  \x1b[106m  \x1b[107m  "
                          "\x1b[0m\r\n";

// Builds two lines of coloured blanks, one for the indexed colours and one for direct RGB values.
// Each step sets a background and prints a single space, so one step is one cell.
QByteArray colourRanges()
{
    QByteArray bytes;
    // Takes every sixth index from 16 to 226, which gives 36 cells.
    for (int i = 16; i < 232; i += 6)
        bytes += "\x1b[48;5;" + QByteArray::number(i) + "m ";
    bytes += "\x1b[0m\r\n";
    // Runs from blue to red: step 0 gives red 0 and blue 255, step 71 gives red 255 and blue 0.
    // The 72 cells fill the gallery's 72 columns exactly; a narrower grid would wrap them and move
    // the lines below.
    for (int i = 0; i < 72; ++i)
        bytes
            += "\x1b[48;2;" + QByteArray::number(i * 255 / 71) + ";80;" + QByteArray::number(255 - i * 255 / 71) + "m ";
    bytes += "\x1b[0m\r\n";
    return bytes;
}

// Whether a sleep runs under the process.
bool sleeping(pid_t shell)
{
    for (const pid_t pid : descendantProcessIds(shell)) {
        // The kernel ends this file with a newline, hence the trimming. A process that exits
        // between the listing and this point makes the open fail and is simply passed over.
        QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == "sleep")
            return true;
    }
    return false;
}

} // namespace

TEST(TerminalViewTest, GalleryLightAndDark)
{
    for (const bool dark : { true, false }) {
        Shown shown(14, 72, dark);
        ASSERT_TRUE(shown.active);
        EXPECT_EQ(shown.terminal.screen().rows(), 14) << "the view fits exactly the grid it was sized for";
        EXPECT_EQ(shown.terminal.screen().columns(), 72);
        shown.feed(sample);
        shown.feed(colourRanges());
        shown.feed("Unicode: caf\xc3\xa9 e\xcc\x81 \xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e \xce\xb1\xce\xb2\xce\xb3 "
                   "\xe2\x9c\x93 \xe2\x94\x80\xe2\x94\x80\xe2\x94\xa4|end\r\n");
        shown.feed("selected words here, then the caret: ");
        // Select "selected words" with the mouse.
        const int row = shown.terminal.screen().cursor().row;
        // Pressing 3 pixels left of the first cell's centre and releasing 3 pixels right of the
        // last one's puts both cells inside the selection: columns 0 to 13, the 14 characters of
        // "selected words".
        QTest::mousePress(shown.view.viewport(), Qt::LeftButton, {}, shown.centreOf(row, 0) - QPoint(3, 0));
        QTest::mouseMove(shown.view.viewport(), shown.centreOf(row, 13) + QPoint(3, 0));
        QTest::mouseRelease(shown.view.viewport(), Qt::LeftButton, {}, shown.centreOf(row, 13) + QPoint(3, 0));
        EXPECT_EQ(shown.view.selectedText(), "selected words");

        const QImage image = shown.view.grab().toImage();
        const QString path = galleryPath(dark ? "terminal-view-dark" : "terminal-view-light");
        // Saved before the colours are checked, so the picture is there to look at when one of
        // them fails.
        ASSERT_TRUE(image.save(path)) << qPrintable(path);

        // The red background of " ERROR " is where its cells are, and the default background elsewhere.
        const QRgb errorBackground = image.pixel(shown.view.cellRect(4, 0).center().toPoint());
        // Column 0 of this line is the blank in front of ERROR, so its centre shows pure
        // background and no glyph. Row 4 is still the sample's fifth line, because everything fed
        // takes 11 of the 14 rows and nothing has scrolled.
        EXPECT_EQ(errorBackground, shown.view.colors().basic[1].rgb());
        const QRgb empty = image.pixel(shown.view.cellRect(4, 70).center().toPoint());
        // Column 70 lies well past the end of that line's text, so the red must have stopped
        // before it.
        EXPECT_EQ(empty, shown.view.colors().background.rgb());
        // The last column is inside the picture.
        EXPECT_LT(shown.view.cellRect(0, 71).right(), image.width());
    }
}

TEST(TerminalViewTest, TypingReachesAShellAndCtrlCItsForegroundJob)
{
    Terminal terminal(12, 60);
    // The -f option makes zsh skip the user's startup files, so the prompt given here stays in
    // force. zsh expands %# to # in a privileged shell and to % otherwise; the wait after Ctrl-C
    // looks for #, so the test has to run as root.
    const auto started = terminal.start(QStringLiteral("/bin/zsh"), { QStringLiteral("-f") },
        { QStringLiteral("PS1=%# "), QStringLiteral("TERM=xterm-256color"), QStringLiteral("PATH=/usr/bin:/bin"),
            QStringLiteral("HOME=") + QDir::homePath() },
        QStringLiteral("zsh"), QDir::homePath());
    ASSERT_TRUE(started) << qPrintable(started.error());
    // Declared after the terminal, so it goes away first when the test returns, even through a
    // failed assertion.
    TerminalView view;
    view.setTerminal(&terminal);
    view.resize(view.sizeForGrid(12, 60));
    view.show();
    view.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    view.setFocus();
    // Polls for a row that equals the text as a whole. The typed command is on screen too, but
    // behind the prompt and "echo", so only the command's output can match.
    const auto screenHas = [&](const QString &text) {
        return waitUntil(
            [&] {
                for (int row = 0; row < terminal.screen().rows(); ++row)
                    if (terminal.screen().lineText(row) == text)
                        return true;
                return false;
            },
            20000);
    };

    QTest::keyClicks(&view, "echo typed-in");
    QTest::keyClick(&view, Qt::Key_Return);
    EXPECT_TRUE(screenHas("typed-in"));

    QTest::keyClicks(&view, "echo go; sleep 100; echo not-reached");
    QTest::keyClick(&view, Qt::Key_Return);
    // The line "go" proves that the shell has begun to run the list, with the sleep coming next.
    ASSERT_TRUE(screenHas("go"));
    // Ctrl-C for the sleep itself, not for the shell between two commands.
    ASSERT_TRUE(waitUntil([&] { return sleeping(terminal.processId()); }, 20000));
    QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
    // The shell drops what was typed ahead of an interrupt: type on once its prompt is back.
    ASSERT_TRUE(waitUntil(
        [&] {
            // Both conditions are needed: the sleep can be gone before the shell has drawn its
            // prompt again. The prompt ends in a space, yet the comparison is with a bare "#", as
            // lineText leaves out trailing blanks.
            return !sleeping(terminal.processId()) && terminal.screen().lineText(terminal.screen().cursor().row) == "#";
        },
        20000));
    QTest::keyClicks(&view, "echo back-at-the-prompt");
    QTest::keyClick(&view, Qt::Key_Return);
    EXPECT_TRUE(screenHas("back-at-the-prompt"));

    // Tab completes in the shell instead of moving the focus away.
    QTest::keyClick(&view, Qt::Key_Tab);
    EXPECT_TRUE(view.hasFocus());

    // The terminal follows the view's size, and the shell sees it.
    view.resize(view.sizeForGrid(9, 50));
    // Checked without waiting, so the view has to pass its new grid on to the terminal during the
    // resize itself.
    EXPECT_EQ(terminal.screen().rows(), 9);
    EXPECT_EQ(terminal.screen().columns(), 50);
    QTest::keyClicks(&view, "stty size");
    QTest::keyClick(&view, Qt::Key_Return);
    // stty prints rows before columns, so 9 rows and 50 columns read "9 50".
    EXPECT_TRUE(screenHas("9 50"));
    terminal.terminate();
}

TEST(TerminalViewTest, SelectionByCharacterWordAndLineIsCopied)
{
    Shown shown(6, 40);
    ASSERT_TRUE(shown.active);
    shown.feed("alpha beta/gamma.txt delta\r\nsecond line here\r\nthird");
    QWidget *viewport = shown.view.viewport();

    QTest::mousePress(viewport, Qt::LeftButton, {}, shown.centreOf(0, 6) - QPoint(3, 0));
    QTest::mouseMove(viewport, shown.centreOf(1, 5) + QPoint(3, 0));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, shown.centreOf(1, 5) + QPoint(3, 0));
    // The drag starts at column 6, the b of "beta", and ends on column 5 of the next row, the d of
    // "second". The blank cells after "delta" are left out and the row change becomes one newline.
    EXPECT_EQ(shown.view.selectedText(), "beta/gamma.txt delta\nsecond");
    shown.view.copy();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "beta/gamma.txt delta\nsecond");

    // A double click arrives as a click and then a double-click event.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, shown.centreOf(0, 9));
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, shown.centreOf(0, 9));
    EXPECT_EQ(shown.view.selectedText(), "beta/gamma.txt") << "a path is one word";

    // A third click in a row takes the whole line.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, shown.centreOf(0, 9));
    // Counts as a third click only because it follows the double click within the system's
    // double-click interval.
    EXPECT_EQ(shown.view.selectedText(), "alpha beta/gamma.txt delta");

    // Lets that interval run out, so the next click starts a new count and is not taken as a
    // fourth in the series.
    QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);
    QTest::mouseClick(viewport, Qt::LeftButton, {}, shown.centreOf(1, 3));
    EXPECT_FALSE(shown.view.hasSelection()) << "a plain click clears the selection";

    shown.view.selectAll();
    // All six rows are selected, including the three empty ones under "third", which is where the
    // three trailing newlines come from.
    EXPECT_EQ(shown.view.selectedText(), "alpha beta/gamma.txt delta\nsecond line here\nthird\n\n\n");

    // Ctrl+Shift+C copies instead of sending an interrupt.
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(&shown.view, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    // The clipboard was emptied just before, so the text can only come from this key press, which
    // copies the selection left by selectAll.
    EXPECT_TRUE(QGuiApplication::clipboard()->text().startsWith("alpha"));
}

TEST(TerminalViewTest, ScrollbackStaysPutWhileOutputArrives)
{
    Shown shown(8, 30);
    ASSERT_TRUE(shown.active);
    for (int i = 1; i <= 100; ++i)
        shown.feed("line " + QByteArray::number(i) + "\r\n");
    QScrollBar *bar = shown.view.verticalScrollBar();
    // The bar's range is the number of scrollback lines, and its maximum stands for the live
    // screen. The 100 lines and the empty cursor row make 101 rows, of which 8 are visible, so 93
    // lie in the scrollback.
    EXPECT_EQ(bar->maximum(), shown.terminal.screen().scrollbackSize());
    EXPECT_EQ(bar->value(), bar->maximum());

    // An angle delta of 120 is one notch of an ordinary wheel, and the check below expects it to
    // scroll three lines.
    QWheelEvent up(QPointF(20, 20), shown.view.viewport()->mapToGlobal(QPointF(20, 20)), QPoint(), QPoint(0, 120),
        Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(shown.view.viewport(), &up);
    EXPECT_EQ(shown.view.scrollbackOffset(), 3);
    const int topRow = -shown.view.scrollbackOffset();
    const QString shownFirst = shown.terminal.screen().lineText(topRow);

    for (int i = 101; i <= 105; ++i)
        shown.feed("line " + QByteArray::number(i) + "\r\n");
    EXPECT_EQ(shown.view.scrollbackOffset(), 8) << "the view keeps showing the same lines";
    EXPECT_EQ(shown.terminal.screen().lineText(-shown.view.scrollbackOffset()), shownFirst);

    QTest::keyClick(&shown.view, Qt::Key_PageUp, Qt::ShiftModifier);
    // A page is 7 lines, one less than the 8 visible rows, so one row stays in sight: 8 + 7 = 15.
    EXPECT_EQ(shown.view.scrollbackOffset(), 15);
    QTest::keyClick(&shown.view, Qt::Key_A);
    // No program runs in this terminal, so it is the key press itself, not an echo, that brings
    // the view back.
    EXPECT_EQ(shown.view.scrollbackOffset(), 0) << "typing goes back to the live screen";
    EXPECT_EQ(bar->value(), bar->maximum());

    const QImage image = shown.view.grab().toImage();
    ASSERT_TRUE(image.save(galleryPath("terminal-view-scrolled")));
}

TEST(TerminalViewTest, ABuildSessionOutlivesTheViewsThatShowIt)
{
    // The variable belongs to the whole test process, so its value is kept here and put back at
    // the end.
    const QByteArray previousShell = qgetenv("SHELL");
    qputenv("SHELL", "/bin/zsh");
    // An interactive zsh reads this file at startup. It is deleted at the end of the test, so the
    // home folder has to be one set up for testing.
    test::writeFile(QDir::homePath() + "/.zshrc", "PROMPT='%# '\n");
    {
        // Lives in a block of its own, so the session is destroyed before the shell variable is
        // put back and the startup file removed.
        BuildSession session(QDir::tempPath(), {});
        ASSERT_TRUE(session.start());
        // Held by pointer so that it can be destroyed in the middle of the test while the step is
        // still running.
        auto view = std::make_unique<TerminalView>();
        view->setTerminal(&session.terminal());
        view->resize(view->sizeForGrid(10, 60));
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        EXPECT_EQ(session.terminal().screen().columns(), 60);

        // The one-second sleep between the two outputs leaves time to close the view while the
        // step is under way.
        auto running = session.runStep(BuildStep("s", "i", "d", "echo first-half; sleep 1; echo second-half"));
        // Including the line end matters: in an echoed command "first-half" is followed by a
        // semicolon, so only the real output matches.
        ASSERT_TRUE(waitUntil([&] { return session.stepOutputTail(4096).contains("first-half\r\n"); }, 20000));
        view.reset(); // the build views close while the build goes on in the background
        const auto result = test::await(std::move(running));
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_TRUE(result.output.contains("second-half"));

        // A view opened later shows the same terminal, with what it printed meanwhile.
        TerminalView again;
        again.setTerminal(&session.terminal());
        again.resize(again.sizeForGrid(10, 60));
        again.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&again));
        // The line may be on the live screen or already above it, so the search runs from the
        // oldest scrollback row to the last of the 10 visible ones.
        bool shown = false;
        for (int row = -session.terminal().screen().scrollbackSize(); row < 10; ++row)
            shown = shown || session.terminal().screen().lineText(row) == "second-half";
        EXPECT_TRUE(shown);
        session.end();
    }
    qputenv("SHELL", previousShell);
    QFile::remove(QDir::homePath() + "/.zshrc");
}
