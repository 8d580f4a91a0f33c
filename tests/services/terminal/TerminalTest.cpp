/*
 * Runs real shells under Terminal and checks what comes back: the bytes, the screen they build,
 * the exit and the errors of a failed start. Most tests start a short script through Running, wait
 * until a piece of output or the end has arrived, and then compare. Scripts print a marker or
 * block on input where the test must act at a known point. Everything received is kept, so a check
 * can look at the whole run.
 */
#include "services/terminal/Terminal.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <optional>

using namespace tessary;
using tessary::test::waitUntil;

namespace {

const QString sh = QStringLiteral("/bin/sh");

// A terminal whose output and end are collected as they arrive.
struct Running
{
    explicit Running(int rows = 24, int columns = 80)
        : terminal(rows, columns)
    {
        // Connected before any start, so nothing the program sends is missed. Bytes that come
        // after processEnded fail the test using them.
        QObject::connect(&terminal, &Terminal::bytesReceived, [this](const QByteArray &bytes) {
            EXPECT_FALSE(ended) << "output after the end";
            output += bytes;
        });
        QObject::connect(&terminal, &Terminal::processEnded, [this](TerminalExit exit) { ended = exit; });
    }

    void start(const QString &script, const QStringList &environment = { QStringLiteral("PATH=/usr/bin:/bin") },
        const QString &folder = QDir::tempPath())
    {
        const auto started = terminal.start(sh, { QStringLiteral("-c"), script }, environment, QString(), folder);
        ASSERT_TRUE(started) << qPrintable(started.error());
    }

    bool waitForEnd(int ms = 20000)
    {
        return waitUntil([this] { return ended.has_value(); }, ms);
    }
    bool waitForOutput(const QByteArray &text, int ms = 20000)
    {
        // Searches all output so far, so a text split over two deliveries or received before this
        // call is still found.
        return waitUntil([&] { return output.contains(text); }, ms);
    }

    Terminal terminal;
    QByteArray output;
    std::optional<TerminalExit> ended;
};

} // namespace

TEST(TerminalTest, ProgramOutputReachesTheScreenAndItsEndComesLast)
{
    Running r(5, 40);
    r.start(QStringLiteral("printf 'hello\\n\\033[32mgreen\\033[0m\\n'; exit 3"));
    ASSERT_TRUE(r.waitForEnd());
    EXPECT_EQ(*r.ended, (TerminalExit { 3, false }));
    EXPECT_FALSE(r.terminal.isProcessRunning());
    EXPECT_EQ(r.terminal.exitStatus(), r.ended);
    // The terminal turns each line feed into CR LF, as a real one does.
    EXPECT_EQ(r.output, "hello\r\n\x1b[32mgreen\x1b[0m\r\n");
    EXPECT_EQ(r.terminal.screen().lineText(0), "hello");
    // Colour code 32 is foreground 30 plus palette index 2, and the word stands on the second
    // line, row 1.
    EXPECT_EQ(r.terminal.screen().cell(1, 0).foreground, TerminalColor::indexedColor(2));
}

TEST(TerminalTest, TheProgramGetsExactlyTheGivenEnvironmentFolderAndName)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString quoted = folder.path() + QStringLiteral("/it's here");
    ASSERT_TRUE(QDir().mkpath(quoted));
    Running r;
    // With -f zsh skips the user's startup files, which could print or set something of their own.
    const auto started = r.terminal.start(QStringLiteral("/bin/zsh"),
        { QStringLiteral("-fc"), QStringLiteral("pwd; env | sort; [[ -o login ]] && echo login; tty") },
        { QStringLiteral("A=1"), QStringLiteral("B=two words") }, QStringLiteral("-zsh"), quoted);
    ASSERT_TRUE(started) << qPrintable(started.error());
    ASSERT_TRUE(r.waitForEnd());
    // pwd prints first and tty last, so these are checked by position. The shell exports variables
    // of its own too, so the given ones are only looked for.
    const QStringList lines = QString::fromUtf8(r.output).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_GE(lines.size(), 4) << r.output.constData();
    EXPECT_EQ(lines[0], quoted);
    EXPECT_TRUE(lines.contains("A=1"));
    EXPECT_TRUE(lines.contains("B=two words"));
    EXPECT_TRUE(lines.filter(QStringLiteral("TESSARY_TESTING=")).isEmpty())
        << "nothing of this program's environment leaks in";
    EXPECT_TRUE(lines.contains("login")) << "a zeroth argument beginning with - makes a login shell";
    EXPECT_TRUE(lines.last().startsWith("/dev/pts/")) << "its standard input is the terminal";
}

TEST(TerminalTest, StartFailuresSayWhatWentWrong)
{
    {
        Terminal terminal;
        const auto started = terminal.start(QStringLiteral("/nonexistent/shell"), {}, {}, QString(), QDir::tempPath());
        ASSERT_FALSE(started);
        EXPECT_TRUE(started.error().contains("/nonexistent/shell")) << qPrintable(started.error());
        EXPECT_FALSE(terminal.isProcessRunning());
    }
    {
        Terminal terminal;
        const auto started = terminal.start(
            sh, { QStringLiteral("-c"), QStringLiteral("true") }, {}, QString(), QStringLiteral("/nonexistent/folder"));
        ASSERT_FALSE(started);
        EXPECT_TRUE(started.error().startsWith("Could not enter /nonexistent/folder")) << qPrintable(started.error());
        EXPECT_FALSE(terminal.isProcessRunning());
    }
    {
        Running r;
        r.start(QStringLiteral("exit 0"));
        const auto again = r.terminal.start(sh, {}, {}, QString(), QDir::tempPath());
        EXPECT_FALSE(again) << "one program per terminal";
        // The refused second start must not disturb the first program, whose end still arrives.
        EXPECT_TRUE(r.waitForEnd());
    }
}

TEST(TerminalTest, InputAndResizeReachTheProgram)
{
    Running r(24, 80);
    r.start(QStringLiteral("stty size; read line; echo \"got:$line\"; stty size"));
    ASSERT_TRUE(r.waitForOutput("24 80\r\n"));
    // read holds the script until a line arrives, so resizing before sending makes sure the second
    // stty size sees 30 by 100.
    r.terminal.resize(30, 100);
    EXPECT_EQ(r.terminal.screen().rows(), 30);
    // Enter sends a carriage return; the terminal turns it into the line feed that completes read.
    r.terminal.send(QString::fromUtf8("caf\xc3\xa9\r"));
    ASSERT_TRUE(r.waitForEnd());
    EXPECT_TRUE(r.output.contains("got:caf\xc3\xa9\r\n")) << r.output.constData();
    EXPECT_TRUE(r.output.endsWith("30 100\r\n")) << r.output.constData();
}

TEST(TerminalTest, TheEndIsSeenWhileABackgroundJobStillHoldsTheTerminal)
{
    Running r;
    // The job inherits the terminal and keeps it open for 30 seconds. The 10 second limit below
    // would run out if the end were taken from the terminal closing.
    r.start(QStringLiteral("sleep 30 & echo started; exit 4"));
    ASSERT_TRUE(r.waitForEnd(10000)) << "the shell's end must not wait for its background job";
    EXPECT_EQ(r.ended->status, 4);
    EXPECT_TRUE(r.output.contains("started"));
}

TEST(TerminalTest, TerminateHangsUpAndEndsTheProgram)
{
    Running r;
    r.start(QStringLiteral("trap '' TERM; echo ready; while :; do sleep 1; done"));
    // Once ready is printed the trap is set, so SIGTERM can no longer end the shell.
    ASSERT_TRUE(r.waitForOutput("ready"));
    r.terminal.terminate();
    ASSERT_TRUE(r.waitForEnd(10000));
    EXPECT_TRUE(r.ended->signalled) << "ended by the hang-up, not by an exit of its own";
    EXPECT_EQ(r.ended->status, SIGHUP);
}

TEST(TerminalTest, AFloodOfOutputArrivesWholeAndInOrder)
{
    Running r(24, 80);
    r.start(QStringLiteral("seq 1 200000"));
    ASSERT_TRUE(r.waitForEnd(60000));
    EXPECT_EQ(r.ended->status, 0);
    QByteArray expected;
    for (int i = 1; i <= 200000; ++i)
        expected += QByteArray::number(i) + "\r\n";
    EXPECT_TRUE(r.output == expected) << "got " << r.output.size() << " bytes, expected " << expected.size();
    const TerminalScreen &screen = r.terminal.screen();
    EXPECT_EQ(screen.scrollbackSize(), TerminalScreen::defaultScrollbackLimit);
    // The last line feed leaves the cursor on the empty row 23, so 200000 is on row 22 and 199978
    // on row 0. Row -1 is the newest line scrolled off.
    EXPECT_EQ(screen.lineText(22), "200000");
    EXPECT_EQ(screen.lineText(-1), "199977");
}

TEST(TerminalTest, DestroyingTheTerminalEndsItsProgram)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString pidFile = folder.filePath(QStringLiteral("pid"));
    pid_t pid = 0;
    {
        Running r;
        r.start(QStringLiteral("echo $$ > '%1'; echo ready; while :; do sleep 1; done").arg(pidFile));
        ASSERT_TRUE(r.waitForOutput("ready"));
        pid = r.terminal.processId();
    }
    ASSERT_GT(pid, 0);
    // The program is collected by the terminal's own thread: it does not stay behind as a zombie.
    EXPECT_TRUE(waitUntil([pid] { return ::kill(pid, 0) != 0; }, 10000));
}
