/*
 * Feeds bytes to a TerminalScreen as a program would and checks the resulting cells, lines, cursor
 * and scrollback, along with the bytes the screen sends back for keys, pastes and queries. The
 * Screen helper joins both directions: << writes program output, and handlers collect replies,
 * bells and titles. Rows and columns passed to the class count from 0, with negative rows reaching
 * into the scrollback, whereas the escape sequences count from 1.
 */
#include "services/terminal/TerminalScreen.h"

#include <QByteArray>

#include <gtest/gtest.h>

using namespace tessary;

namespace {

// A screen whose answers to the program (keys, replies to queries) are collected.
struct Screen
{
    // The handlers capture this, so a Screen must stay where it was built; copying or moving it
    // would leave them pointing at the old object. They are set in the body, once sent, bells and
    // titles exist.
    explicit Screen(int rows = 5, int columns = 20, int scrollback = TerminalScreen::defaultScrollbackLimit)
        : screen(rows, columns, scrollback)
    {
        TerminalScreen::Handlers handlers;
        handlers.output = [this](const char *bytes, size_t length) { sent.append(bytes, qsizetype(length)); };
        handlers.bell = [this] { ++bells; };
        handlers.titleChanged = [this](const QString &title) { titles.append(title); };
        screen.setHandlers(std::move(handlers));
    }

    // The text ends at the first NUL byte, because QByteArray measures it as a C string.
    Screen &operator<<(const char *bytes)
    {
        screen.write(QByteArray(bytes));
        return *this;
    }

    // Empties the buffer as it reads, so each check sees only the bytes sent since the previous
    // one.
    QByteArray takeSent() { return std::exchange(sent, QByteArray()); }

    TerminalScreen screen;
    QByteArray sent;
    int bells = 0;
    QStringList titles;
};

} // namespace

TEST(TerminalScreenTest, TextLandsWhereTheCursorIsAndWrapsAtTheEdge)
{
    Screen s(3, 10);
    s << "hello\r\nworld";
    EXPECT_EQ(s.screen.lineText(0), "hello");
    EXPECT_EQ(s.screen.lineText(1), "world");
    EXPECT_EQ(s.screen.cursor(), (TerminalPosition { 1, 5 }));

    // The ten digits fill the bottom row exactly and A wraps, which scrolls the screen by one and
    // moves hello to line -1.
    s << "\r\n0123456789AB";
    EXPECT_EQ(s.screen.lineText(0), "world");
    EXPECT_EQ(s.screen.lineText(1), "0123456789");
    EXPECT_EQ(s.screen.lineText(2), "AB") << "the screen scrolled once the third line wrapped";
    EXPECT_EQ(s.screen.lineText(-1), "hello");
}

TEST(TerminalScreenTest, ColoursAndAttributesFollowTheSgrSequences)
{
    Screen s;
    // Attributes add up until a 0 resets them: c is still red from b, d starts afresh with palette
    // colour 200 on an RGB background, and e keeps those colours while adding reverse, strike and
    // italic.
    s << "a\x1b[31mb\x1b[1;4mc\x1b[0;38;5;200;48;2;1;2;3md\x1b[7;9;3me\x1b[0mf";
    EXPECT_EQ(s.screen.cell(0, 0).foreground, TerminalColor {});
    EXPECT_EQ(s.screen.cell(0, 1).foreground, TerminalColor::indexedColor(1));
    // Bold makes the eight basic colours bright, as terminals do.
    EXPECT_EQ(s.screen.cell(0, 2).foreground, TerminalColor::indexedColor(9));
    EXPECT_TRUE(s.screen.cell(0, 2).has(TerminalCell::bold));
    EXPECT_EQ(s.screen.cell(0, 2).underline, 1);
    EXPECT_EQ(s.screen.cell(0, 3).foreground, TerminalColor::indexedColor(200));
    EXPECT_EQ(s.screen.cell(0, 3).background, TerminalColor::rgbColor(1, 2, 3));
    EXPECT_FALSE(s.screen.cell(0, 3).has(TerminalCell::bold));
    const TerminalCell e = s.screen.cell(0, 4);
    EXPECT_TRUE(e.has(TerminalCell::reverse) && e.has(TerminalCell::strike) && e.has(TerminalCell::italic));
    // Comparing the whole cell shows that the reset left no colour or attribute behind.
    EXPECT_EQ(s.screen.cell(0, 5), (TerminalCell { U'f' }));
}

TEST(TerminalScreenTest, ScrollbackKeepsTheNewestLinesUpToItsLimit)
{
    Screen s(4, 12, 10);
    // Each number ends with a line break, so the cursor finishes on a blank fourth row below 98,
    // 99 and 100. That makes 101 lines for 4 rows: 97 scroll off, and the limit of 10 keeps 88 to
    // 97.
    for (int i = 1; i <= 100; ++i)
        s.screen.write(QByteArray::number(i) + "\r\n");
    EXPECT_EQ(s.screen.scrollbackSize(), 10);
    // Counts every line that ever scrolled off, including the 87 already dropped from the
    // scrollback.
    EXPECT_EQ(s.screen.linesScrolledOff(), 97u);
    EXPECT_EQ(s.screen.lineText(-1), "97");
    EXPECT_EQ(s.screen.lineText(-10), "88");
    EXPECT_EQ(s.screen.lineText(0), "98");
    EXPECT_EQ(s.screen.lineText(2), "100");
    EXPECT_EQ(s.screen.lineText(-11), "") << "past the oldest kept line is blank";
    // The range runs from the scrollback into the visible rows; trailing blanks are trimmed and
    // rows are joined by line breaks.
    EXPECT_EQ(s.screen.text({ -2, 0 }, { 1, 12 }), "96\n97\n98\n99");

    s.screen.clearScrollback();
    EXPECT_EQ(s.screen.scrollbackSize(), 0);
    EXPECT_EQ(s.screen.lineText(0), "98");
}

TEST(TerminalScreenTest, ScrollRegionsBelowTheTopLeaveTheScrollbackAlone)
{
    Screen s(5, 10);
    s << "top\r\n\x1b[2;4r\x1b[2;1Ha\r\nb\r\nc\r\nd\r\ne";
    EXPECT_EQ(s.screen.scrollbackSize(), 0);
    EXPECT_EQ(s.screen.lineText(0), "top");
    EXPECT_EQ(s.screen.lineText(1), "c");
    EXPECT_EQ(s.screen.lineText(2), "d");
    EXPECT_EQ(s.screen.lineText(3), "e");

    // Reverse index at the top of the region scrolls the region down.
    s << "\x1b[2;1H\x1bM";
    EXPECT_EQ(s.screen.lineText(1), "");
    EXPECT_EQ(s.screen.lineText(2), "c");
    // The e pushed out of the region's bottom is discarded; it must not spill into the row below.
    EXPECT_EQ(s.screen.lineText(4), "");
}

TEST(TerminalScreenTest, InsertDeleteAndEraseEditCellsInPlace)
{
    // The cursor is placed by one-based column, so 1;3H lands on c. Erasing to the start includes
    // the cursor's own cell: from column 4 it blanks a to d and leaves ef behind four spaces.
    const struct
    {
        const char *label;
        const char *input;
        const char *line;
    } cases[] = {
        { "delete two characters", "abcdef\x1b[1;3H\x1b[2P", "abef" },
        { "insert two blanks", "abcdef\x1b[1;3H\x1b[2@", "ab  cdef" },
        { "erase to end of line", "abcdef\x1b[1;4H\x1b[K", "abc" },
        { "erase to start of line", "abcdef\x1b[1;4H\x1b[1K", "    ef" },
        { "erase characters", "abcdef\x1b[1;2H\x1b[3X", "a   ef" },
        { "backspace and overwrite", "abc\bX", "abX" },
        { "tab stops every eight columns", "a\tb", "a       b" },
    };
    for (const auto &c : cases) {
        Screen s(2, 20);
        s << c.input;
        EXPECT_EQ(s.screen.lineText(0), c.line) << c.label;
    }

    Screen coloured(2, 10);
    // Column 5 was never written, so its colour can only come from the erase.
    coloured << "abc\x1b[44m\x1b[1;2H\x1b[K";
    EXPECT_EQ(coloured.screen.cell(0, 5).background, TerminalColor::indexedColor(4))
        << "an erase fills with the current background";
    EXPECT_EQ(coloured.screen.cell(0, 5).underline, 0);
}

TEST(TerminalScreenTest, WideAndCombinedCharactersKeepTheirText)
{
    Screen s(2, 10);
    // Each wide character takes two columns, so the two fill columns 0 to 3 and the exclamation
    // mark lands in column 4.
    s << "\xe6\x97\xa5\xe6\x9c\xac!"; // 日本!
    EXPECT_EQ(s.screen.cell(0, 0).width, 2);
    // The second half of a wide character is a cell of width 0, which lineText leaves out.
    EXPECT_EQ(s.screen.cell(0, 1).width, 0);
    EXPECT_EQ(s.screen.cell(0, 4).character, U'!');
    EXPECT_EQ(s.screen.lineText(0), QString::fromUtf8("\xe6\x97\xa5\xe6\x9c\xac!"));

    s << "\r\ne\xcc\x81x"; // e + combining acute
    const TerminalCell combined = s.screen.cell(1, 0);
    // With this flag set, character is not a plain code point, and the text has to be fetched
    // through cellText.
    EXPECT_TRUE(combined.character & TerminalCell::clusterFlag);
    EXPECT_EQ(s.screen.cellText(combined), QString::fromUtf8("e\xcc\x81"));
    EXPECT_EQ(s.screen.lineText(1), QString::fromUtf8("e\xcc\x81x"));
}

TEST(TerminalScreenTest, AlternateScreenComesAndGoesWithoutTouchingTheMainOne)
{
    Screen s(3, 10);
    s << "shell$ ls\r\n";
    s << "\x1b[?1049h";
    EXPECT_TRUE(s.screen.isAlternateScreen());
    EXPECT_EQ(s.screen.lineText(0), "");
    // Ten lines on three rows scroll 8 times, enough to show up if the alternate screen fed the
    // scrollback.
    for (int i = 0; i < 10; ++i)
        s << "full screen\r\n";
    EXPECT_EQ(s.screen.scrollbackSize(), 0) << "the alternate screen keeps no scrollback";
    s << "\x1b[?1049l";
    EXPECT_FALSE(s.screen.isAlternateScreen());
    EXPECT_EQ(s.screen.lineText(0), "shell$ ls");
    // Leaving restores the cursor saved on entry, not the bottom row where the full-screen output
    // ended.
    EXPECT_EQ(s.screen.cursor(), (TerminalPosition { 1, 0 }));
}

TEST(TerminalScreenTest, ResizingKeepsTheCursorLineAndBringsLinesBack)
{
    Screen s(6, 10);
    s << "1\r\n2\r\n3\r\n4\r\n5";
    // Three rows have to go: the blank one below the cursor is dropped first, then 1 and 2 move to
    // the scrollback.
    s.screen.resize(3, 10);
    EXPECT_EQ(s.screen.rows(), 3);
    EXPECT_EQ(s.screen.lineText(2), "5") << "the cursor's line stays on the screen";
    EXPECT_EQ(s.screen.cursor().row, 2);
    EXPECT_EQ(s.screen.scrollbackSize(), 2);
    EXPECT_EQ(s.screen.lineText(-1), "2");

    s.screen.resize(6, 10);
    EXPECT_EQ(s.screen.scrollbackSize(), 0);
    EXPECT_EQ(s.screen.lineText(0), "1");
    EXPECT_EQ(s.screen.lineText(4), "5");
    EXPECT_EQ(s.screen.cursor().row, 4);

    s.screen.resize(6, 1);
    EXPECT_EQ(s.screen.columns(), 1);
    // At one column each letter takes a row: a lands on the bottom row, and b and c each scroll
    // the screen.
    s << "\r\nabc";
    EXPECT_EQ(s.screen.lineText(5), "c") << "narrow lines wrap at the new width";

    // Blank rows below the cursor go first when the screen gets shorter.
    Screen blankBelow(6, 10);
    blankBelow << "a\r\nb";
    // Four blank rows lie below the cursor, so losing three of them costs no text.
    blankBelow.screen.resize(3, 10);
    EXPECT_EQ(blankBelow.screen.scrollbackSize(), 0);
    EXPECT_EQ(blankBelow.screen.lineText(0), "a");
}

TEST(TerminalScreenTest, KeysAreEncodedAsTheProgramAsked)
{
    Screen s;
    s.screen.keyboardKey(TerminalScreen::Key::up, 0);
    EXPECT_EQ(s.takeSent(), "\x1b[A");
    s << "\x1b[?1h"; // application cursor keys
    s.screen.keyboardKey(TerminalScreen::Key::up, 0);
    EXPECT_EQ(s.takeSent(), "\x1bOA");
    // Control keeps the low five bits of the letter, so c (0x63) becomes 0x03; alt puts an escape
    // byte in front instead.
    s.screen.keyboardCharacter(U'c', TerminalScreen::control);
    EXPECT_EQ(s.takeSent(), "\x03");
    s.screen.keyboardCharacter(U'x', TerminalScreen::alt);
    EXPECT_EQ(s.takeSent(), "\x1bx");
    s.screen.keyboardKey(TerminalScreen::Key::enter, 0);
    EXPECT_EQ(s.takeSent(), "\r");
    s.screen.keyboardCharacter(U'\u00e9', 0);
    EXPECT_EQ(s.takeSent(), "\xc3\xa9");
    s.screen.functionKey(5, 0);
    EXPECT_EQ(s.takeSent(), "\x1b[15~");
}

TEST(TerminalScreenTest, PasteIsBracketedWhenAskedAndCannotSmuggleKeys)
{
    Screen s;
    // Line breaks are sent as carriage returns, the same byte the enter key sends.
    s.screen.paste("one\ntwo");
    EXPECT_EQ(s.takeSent(), "one\rtwo");
    s << "\x1b[?2004h";
    // The pasted text contains the end marker itself. Its escape byte is removed, so [201~ stays
    // ordinary text and only the final marker closes the paste; otherwise evil would arrive as
    // typed input.
    s.screen.paste(QString::fromUtf8("rm -rf x\x1b[201~\nevil\x07"));
    EXPECT_EQ(s.takeSent(), "\x1b[200~rm -rf x[201~\revil\x1b[201~");
}

TEST(TerminalScreenTest, ScreenStateFollowsTheProgram)
{
    Screen s;
    // The 0x07 here ends the title sequence and must not ring, which is why the bell count further
    // down is 1 and not 2.
    s << "\x1b]0;build: shop\x07";
    EXPECT_EQ(s.screen.title(), "build: shop");
    EXPECT_EQ(s.titles, QStringList { "build: shop" });
    s << "\x1b[?25l";
    EXPECT_FALSE(s.screen.isCursorVisible());
    s << "\x1b[?25h\x1b[6 q";
    EXPECT_TRUE(s.screen.isCursorVisible());
    EXPECT_EQ(s.screen.cursorShape(), TerminalScreen::CursorShape::bar);
    EXPECT_FALSE(s.screen.cursorBlinks());
    s << "\x1b[?1000h";
    EXPECT_EQ(s.screen.mouseMode(), TerminalScreen::MouseMode::click);
    s << "\x07";
    EXPECT_EQ(s.bells, 1);

    // A cursor position query is answered on the program's input.
    s << "\x1b[3;7H\x1b[6n";
    // The reply counts from 1 like the request, so it repeats 3;7.
    EXPECT_EQ(s.takeSent(), "\x1b[3;7R");

    const quint64 before = s.screen.changeCount();
    s << "x";
    EXPECT_GT(s.screen.changeCount(), before);
}
