#pragma once

#include "services/terminal/Terminal.h"
#include "ui/terminal/TerminalColors.h"

#include <QAbstractScrollArea>
#include <QElapsedTimer>
#include <QFont>
#include <QPointer>
#include <QTimer>

#include <optional>

namespace tessary {

// The program's one terminal widget: paints a Terminal's screen and scrollback, sends it the keys, and
// lets the user select, copy, paste and scroll back as in any terminal. The build views and the main
// window's terminal panel each host one; the terminal itself belongs to whoever runs the program, and
// the view follows its size.
//
// Keys go to the program except Ctrl+Shift+C / Ctrl+Shift+V (copy, paste), Shift+Insert (paste) and
// Shift+PageUp / PageDown / Home / End (scrollback). The mouse selects by character, word (double
// click) or line (triple click), or, holding Shift, goes to a program that asked for the mouse.
class TerminalView : public QAbstractScrollArea
{
    Q_OBJECT

public:
    explicit TerminalView(QWidget *parent = nullptr);
    ~TerminalView() override;

    // The terminal shown; not owned. The view resizes it to fit.
    void setTerminal(Terminal *terminal);
    Terminal *terminal() const { return m_terminal; }

    void setColors(const TerminalColors &colors);
    const TerminalColors &colors() const { return m_colors; }
    void setTerminalFont(const QFont &font);
    QFont terminalFont() const { return m_font; }

    // The rows and columns that fit the view now.
    int visibleRows() const;
    int visibleColumns() const;
    // The size the view needs to show that many rows and columns.
    QSize sizeForGrid(int rows, int columns) const;
    // Where a cell of the live screen is drawn, in viewport coordinates.
    QRectF cellRect(int row, int column) const;

    // Lines scrolled back from the live screen; 0 shows the live screen.
    int scrollbackOffset() const { return m_scrollOffset; }
    void scrollLines(int lines); // positive: back into the scrollback
    void scrollToBottom();

    bool hasSelection() const { return m_selection.has_value(); }
    QString selectedText() const;
    void selectAll();
    void clearSelection();
    void copy() const;
    void paste();

    // Gives the view the keyboard, bringing its window to the front.
    void focusTerminal();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void scrollContentsBy(int dx, int dy) override;
    void changeEvent(QEvent *event) override;

private:
    // A place in the whole history: `line` counts from the first line that ever scrolled off, so it
    // stays with its text while output arrives.
    struct Point
    {
        qint64 line = 0;
        int column = 0;
        auto operator<=>(const Point &) const = default;
    };
    enum class SelectionUnit { character, word, line };
    struct Selection
    {
        Point anchor;
        Point extent;
        SelectionUnit unit = SelectionUnit::character;
    };

    void screenChanged();
    void updateMetrics();
    void updateScrollBar();
    void fitTerminal();
    Point pointAt(const QPoint &position, bool roundToNearest) const;
    int screenRowOf(qint64 line) const;
    std::pair<Point, Point> selectionRange() const;
    bool isSelected(qint64 line, int column) const;
    QPoint cellAt(const QPoint &position) const;
    bool forwardsMouse(const QMouseEvent *event) const;
    void sendMouse(QMouseEvent *event, bool pressed, bool released);
    void restartBlink();

    QPointer<Terminal> m_terminal;
    TerminalColors m_colors;
    QFont m_font;
    qreal m_cellWidth = 8;
    qreal m_cellHeight = 16;
    qreal m_ascent = 12;
    int m_margin = 4;
    int m_scrollOffset = 0;
    quint64 m_seenScrolledOff = 0;
    bool m_updatingScrollBar = false;
    std::optional<Selection> m_selection;
    bool m_selecting = false;
    int m_clickCount = 0;
    QElapsedTimer m_lastClick;
    QPoint m_lastClickPosition;
    QTimer m_blink;
    bool m_blinkOn = true;
    bool m_colorsFromPalette = true;
};

} // namespace tessary
