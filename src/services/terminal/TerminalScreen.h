#pragma once

#include "services/terminal/TerminalCell.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct VTerm;

namespace tessary {

// The screen model of one terminal: libvterm's parser and state machine (escape sequences, modes, cursor,
// pen, scroll regions, character sets) feeding a cell grid and a bounded scrollback of our own.
//
// The grid is ours rather than libvterm's screen layer because that layer moves every cell of the screen
// for each line that scrolls, which makes a build printing a few million lines spend most of its time in
// memmove; here a full-width scroll moves one row handle per row.
//
// Not thread-safe: one owner feeds and reads it (the GUI thread).
class TerminalScreen
{
public:
    enum class CursorShape { block, underline, bar };
    enum class MouseMode { none, click, drag, move };
    enum class Key {
        enter,
        tab,
        backspace,
        escape,
        up,
        down,
        left,
        right,
        insert,
        deleteKey,
        home,
        end,
        pageUp,
        pageDown,
    };
    // Modifier bits, as the keyboard and mouse calls take them.
    enum Modifier { shift = 1, alt = 2, control = 4 };

    static constexpr int defaultScrollbackLimit = 10000;

    // Where the screen's own output goes: answers to the program's queries and the bytes of keys, pastes
    // and mouse events, all meant for the program's input. And the notices a view may want.
    struct Handlers
    {
        std::function<void(const char *bytes, size_t length)> output;
        std::function<void()> bell;
        std::function<void(const QString &title)> titleChanged;
    };

    TerminalScreen(int rows, int columns, int scrollbackLimit = defaultScrollbackLimit);
    ~TerminalScreen();
    TerminalScreen(const TerminalScreen &) = delete;
    TerminalScreen &operator=(const TerminalScreen &) = delete;

    void setHandlers(Handlers handlers);

    // Feeds what the program printed.
    void write(const char *bytes, size_t length);
    void write(const QByteArray &bytes) { write(bytes.constData(), size_t(bytes.size())); }

    // Without reflow: longer lines are cut, a smaller screen first moves lines above the cursor into the
    // scrollback, a taller one takes them back.
    void resize(int rows, int columns);

    int rows() const { return m_rows; }
    int columns() const { return m_columns; }

    int scrollbackSize() const { return int(m_scrollback.size()); }
    int scrollbackLimit() const { return m_scrollbackLimit; }
    // Lines that have ever scrolled off the top of the main screen; a view keeps its place in the
    // scrollback by it while output arrives.
    quint64 linesScrolledOff() const { return m_linesScrolledOff; }
    void clearScrollback();

    // Rows from -scrollbackSize() (the oldest kept line) to rows() - 1; anything outside, and columns past
    // a line's end, read as blank cells.
    TerminalCell cell(int row, int column) const;
    // The text of a cell: its character, or all code points of a combined character.
    QString cellText(const TerminalCell &cell) const;
    // One row without its trailing blanks.
    QString lineText(int row) const;
    // From `from` up to, not including, `to`; rows are joined by line feeds and lose their trailing blanks.
    QString text(TerminalPosition from, TerminalPosition to) const;

    TerminalPosition cursor() const { return m_cursor; }
    bool isCursorVisible() const { return m_cursorVisible; }
    bool cursorBlinks() const { return m_cursorBlinks; }
    CursorShape cursorShape() const { return m_cursorShape; }
    bool isAlternateScreen() const { return m_alternateActive; }
    bool isReverseVideo() const { return m_reverseVideo; }
    MouseMode mouseMode() const { return m_mouseMode; }
    QString title() const { return m_title; }

    // Grows with every change a view would show; a view repaints when it moved.
    quint64 changeCount() const { return m_changeCount; }

    // Input, encoded as the program asked for it (cursor-key mode, bracketed paste, mouse protocol); the
    // bytes go to the output handler.
    void keyboardCharacter(char32_t character, int modifiers);
    void keyboardKey(Key key, int modifiers);
    // F1 to F12.
    void functionKey(int number, int modifiers);
    void paste(const QString &text);
    void mouseMove(int row, int column, int modifiers);
    // Buttons 1 to 3, 4 and 5 for the wheel.
    void mouseButton(int button, bool pressed, int modifiers);
    void focusIn();
    void focusOut();

private:
    using Line = std::vector<TerminalCell>; // a scrollback line, without its trailing blanks
    // A screen row. Columns from `used` on are known to be default blanks, so scrolling a mostly short
    // line touches only the cells it wrote.
    struct Row
    {
        explicit Row(int columns)
            : cells(size_t(columns))
        { }
        Line cells;
        int used = 0;
    };
    struct VTermDeleter
    {
        void operator()(VTerm *vt) const;
    };

    // The C callbacks libvterm calls, defined beside the implementation.
    struct Callbacks;

    const Line *lineAt(int row) const;
    TerminalCell blankCell() const;
    void eraseCells(Row &row, int from, int to, bool selective);
    void pushToScrollback(const Row &row);
    void changed() { ++m_changeCount; }

    int putGlyph(const uint32_t *chars, int width, bool protectedCell, int row, int column);
    int scrollRect(int startRow, int endRow, int startColumn, int endColumn, int downward, int rightward);
    int moveRect(int destRow, int destColumn, int srcStartRow, int srcEndRow, int srcStartColumn, int srcEndColumn);
    int erase(int startRow, int endRow, int startColumn, int endColumn, bool selective);
    int resizeGrid(int newRows, int newColumns, int *cursorRowDelta);
    char32_t clusterFor(const uint32_t *chars);

    std::unique_ptr<VTerm, VTermDeleter> m_vterm;
    Handlers m_handlers;
    int m_rows;
    int m_columns;
    int m_scrollbackLimit;
    std::vector<Row> m_lines; // the active screen, top row first
    std::vector<Row> m_otherLines; // the inactive one of main and alternate screen
    bool m_alternateActive = false;
    std::deque<Line> m_scrollback; // oldest first, each without its trailing blanks
    quint64 m_linesScrolledOff = 0;
    TerminalCell m_pen;
    TerminalPosition m_cursor;
    bool m_cursorVisible = true;
    bool m_cursorBlinks = true;
    CursorShape m_cursorShape = CursorShape::block;
    bool m_reverseVideo = false;
    MouseMode m_mouseMode = MouseMode::none;
    QString m_title;
    quint64 m_changeCount = 0;
    std::vector<std::u32string> m_clusters;
    QHash<QString, quint32> m_clusterIndex;
};

} // namespace tessary
