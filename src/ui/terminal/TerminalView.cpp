/*
 * Shows a terminal's screen and scrollback as a grid of equal cells, and passes keys, committed
 * text, mouse, wheel and pasted text on to the screen object. The scroll offset counts lines back
 * from the live screen; painting, hit testing and the scroll bar all work from it. Selection
 * points hold absolute line numbers, counted from the lines that have scrolled off, so they stay
 * on their text while output arrives. A change on the screen comes in through screenChanged, which
 * adjusts the offset and repaints. A new widget size or terminal font goes the other way and
 * resizes the terminal.
 */
#include "ui/terminal/TerminalView.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleHints>
#include <QWheelEvent>

#include <cmath>

namespace tessary {

namespace {

// Lines scrolled, or arrow keys sent, for one notch of the wheel.
constexpr int wheelLines = 3;

// Characters that belong to a word for double-click selection: paths, addresses and options stay whole.
bool isWordCharacter(const QString &text)
{
    // A cell without text ends a word, and at(0) below needs at least one character.
    if (text.isEmpty())
        return false;
    const QChar c = text.at(0);
    return c.isLetterOrNumber() || QStringLiteral("_-./~:@%+=?&#").contains(c);
}

// Translates Qt's modifier flags to the screen's own bits. Meta and the keypad flag have no
// counterpart here and are dropped.
int modifiersOf(Qt::KeyboardModifiers modifiers)
{
    int result = 0;
    if (modifiers & Qt::ShiftModifier)
        result |= TerminalScreen::shift;
    if (modifiers & Qt::AltModifier)
        result |= TerminalScreen::alt;
    if (modifiers & Qt::ControlModifier)
        result |= TerminalScreen::control;
    return result;
}

// An empty result tells keyPressEvent to go on to function keys, control chords and plain text.
// Backtab becomes tab here, and the caller adds the shift that tells them apart.
std::optional<TerminalScreen::Key> keyOf(int key)
{
    using K = TerminalScreen::Key;
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return K::enter;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return K::tab;
    case Qt::Key_Backspace:
        return K::backspace;
    case Qt::Key_Escape:
        return K::escape;
    case Qt::Key_Up:
        return K::up;
    case Qt::Key_Down:
        return K::down;
    case Qt::Key_Left:
        return K::left;
    case Qt::Key_Right:
        return K::right;
    case Qt::Key_Insert:
        return K::insert;
    case Qt::Key_Delete:
        return K::deleteKey;
    case Qt::Key_Home:
        return K::home;
    case Qt::Key_End:
        return K::end;
    case Qt::Key_PageUp:
        return K::pageUp;
    case Qt::Key_PageDown:
        return K::pageDown;
    default:
        return std::nullopt;
    }
}

QFont defaultTerminalFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setStyleHint(QFont::Monospace, QFont::PreferQuality);
    font.setFixedPitch(true);
    font.setPointSizeF(12);
    font.setWeight(QFont::Normal);
    // paintEvent draws a run of ASCII cells as one string, so kerning would shift glyphs off the
    // cell grid.
    font.setKerning(false);
    return font;
}

} // namespace

TerminalView::TerminalView(QWidget *parent)
    : QAbstractScrollArea(parent)
    , m_colors(TerminalColors::forPalette(palette()))
    , m_font(defaultTerminalFont())
{
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    // Without this attribute Qt delivers no input method events to the widget.
    setAttribute(Qt::WA_InputMethodEnabled);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Always there, so the column count does not change (and the program get a resize) when scrollback appears.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    viewport()->setCursor(Qt::IBeamCursor);
    // Promises Qt that paintEvent covers the whole viewport, so nothing is erased beforehand. The
    // full fill at the start of paintEvent has to stay for this to hold.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    // The flash time is a full on and off cycle, so a cycle of 1000 ms toggles the caret each 500
    // ms. The timer is first started in restartBlink.
    m_blink.setInterval(QGuiApplication::styleHints()->cursorFlashTime() / 2);
    connect(&m_blink, &QTimer::timeout, this, [this] {
        m_blinkOn = !m_blinkOn;
        viewport()->update();
    });
    updateMetrics();
}

TerminalView::~TerminalView() = default;

// Switches the view to another terminal, or to none with null. Selection and scroll offset are
// dropped because they count lines of the previous terminal.
void TerminalView::setTerminal(Terminal *terminal)
{
    if (m_terminal == terminal)
        return;
    if (m_terminal)
        disconnect(m_terminal, nullptr, this, nullptr);
    m_terminal = terminal;
    m_selection.reset();
    m_scrollOffset = 0;
    if (m_terminal) {
        connect(m_terminal, &Terminal::screenChanged, this, &TerminalView::screenChanged);
        connect(m_terminal, &QObject::destroyed, this, [this] { viewport()->update(); });
        // Lines that scrolled off before the view was attached must not count as new ones in
        // screenChanged.
        m_seenScrolledOff = m_terminal->screen().linesScrolledOff();
        fitTerminal();
    }
    updateScrollBar();
    viewport()->update();
}

void TerminalView::setColors(const TerminalColors &colors)
{
    m_colors = colors;
    // From now on a palette change leaves these colours alone; see changeEvent.
    m_colorsFromPalette = false;
    viewport()->update();
}

void TerminalView::setTerminalFont(const QFont &font)
{
    m_font = font;
    // The metrics come first, as fitTerminal divides the viewport by the cell size.
    updateMetrics();
    fitTerminal();
    viewport()->update();
}

// Takes the cell size from the font. The lower limit of 1 keeps the divisions by cell width and
// height valid, and the height is rounded up to whole pixels while the width may stay fractional.
void TerminalView::updateMetrics()
{
    const QFontMetricsF metrics(m_font, viewport());
    m_cellWidth = std::max<qreal>(1, metrics.horizontalAdvance(QLatin1Char('M')));
    m_cellHeight = std::max<qreal>(1, std::ceil(metrics.height()));
    m_ascent = metrics.ascent();
}

int TerminalView::visibleColumns() const
{
    // A partly visible column does not count: 500 pixels between the margins at 8.4 a cell give
    // 59. The result is at least 1 even in a tiny viewport.
    return std::max(1, int((viewport()->width() - 2 * m_margin) / m_cellWidth));
}

int TerminalView::visibleRows() const
{
    return std::max(1, int((viewport()->height() - 2 * m_margin) / m_cellHeight));
}

// The reverse of visibleRows and visibleColumns. Rounding up matters: 81 columns of 8.4 pixels
// need 680.4, and 680 would hold only 80. The scroll bar is added because it takes its width from
// the viewport.
QSize TerminalView::sizeForGrid(int rows, int columns) const
{
    const int scrollBar = verticalScrollBar()->sizeHint().width();
    return QSize(int(std::ceil(columns * m_cellWidth)) + 2 * m_margin + scrollBar,
        int(std::ceil(rows * m_cellHeight)) + 2 * m_margin);
}

// The row counts from the top of the live screen, so scrolling back by n lines moves the rectangle
// n cells down.
QRectF TerminalView::cellRect(int row, int column) const
{
    return QRectF(
        m_margin + column * m_cellWidth, m_margin + (row + m_scrollOffset) * m_cellHeight, m_cellWidth, m_cellHeight);
}

QSize TerminalView::sizeHint() const
{
    return sizeForGrid(24, 80);
}

void TerminalView::fitTerminal()
{
    // An empty viewport, as before the first layout, would otherwise come out as a grid of one row
    // and one column and be passed on to the terminal.
    if (m_terminal && viewport()->width() > 0 && viewport()->height() > 0)
        m_terminal->resize(visibleRows(), visibleColumns());
}

void TerminalView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    fitTerminal();
    // After fitTerminal, so that the page step and range follow the new grid.
    updateScrollBar();
}

void TerminalView::changeEvent(QEvent *event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::PaletteChange && m_colorsFromPalette) {
        m_colors = TerminalColors::forPalette(palette());
        viewport()->update();
    } else if (event->type() == QEvent::FontChange) {
        updateMetrics();
    }
}

// Brings offset, scroll bar and picture up to date after the terminal has changed. At offset 0 the
// view simply keeps following the live screen.
void TerminalView::screenChanged()
{
    if (!m_terminal)
        return;
    const TerminalScreen &screen = m_terminal->screen();
    // Scrolled back, the view stays on the lines it shows while new ones arrive below.
    const quint64 scrolledOff = screen.linesScrolledOff();
    // With an offset of 10 and a count that goes from 200 to 203, the offset becomes 13 and the
    // same lines stay in sight. Capping the difference at the scrollback size keeps a large jump
    // within int.
    if (m_scrollOffset > 0 && scrolledOff > m_seenScrolledOff)
        m_scrollOffset += int(std::min<quint64>(scrolledOff - m_seenScrolledOff, quint64(screen.scrollbackSize())));
    m_seenScrolledOff = scrolledOff;
    // The scrollback may hold fewer lines than the offset now asks for; the view then rests on the
    // oldest line kept.
    m_scrollOffset = std::min(m_scrollOffset, screen.scrollbackSize());
    updateScrollBar();
    viewport()->update();
}

// The bar runs opposite to the offset: with 500 lines of history and an offset of 20 its value is
// 480, and the live screen is at the maximum.
void TerminalView::updateScrollBar()
{
    const int history = m_terminal ? m_terminal->screen().scrollbackSize() : 0;
    const int rows = m_terminal ? m_terminal->screen().rows() : visibleRows();
    // setRange and setValue can call scrollContentsBy while the bar is half updated. The flag
    // stops that from being written back into the offset.
    m_updatingScrollBar = true;
    QScrollBar *bar = verticalScrollBar();
    bar->setRange(0, history);
    bar->setPageStep(rows);
    bar->setSingleStep(1);
    bar->setValue(history - m_scrollOffset);
    m_updatingScrollBar = false;
}

// Takes over a move of the scroll bar made by the user. The distances are ignored: the offset is
// worked out anew from the bar and the whole viewport is repainted.
void TerminalView::scrollContentsBy(int, int)
{
    if (m_updatingScrollBar || !m_terminal)
        return;
    m_scrollOffset = verticalScrollBar()->maximum() - verticalScrollBar()->value();
    viewport()->update();
}

// Positive counts go back into the history, negative ones towards the live screen, and both stop
// at the ends.
void TerminalView::scrollLines(int lines)
{
    if (!m_terminal)
        return;
    m_scrollOffset = std::clamp(m_scrollOffset + lines, 0, m_terminal->screen().scrollbackSize());
    updateScrollBar();
    viewport()->update();
}

void TerminalView::scrollToBottom()
{
    if (m_scrollOffset == 0)
        return;
    m_scrollOffset = 0;
    updateScrollBar();
    viewport()->update();
}

int TerminalView::screenRowOf(qint64 line) const
{
    return int(line - qint64(m_terminal ? m_terminal->screen().linesScrolledOff() : 0));
}

// Maps a viewport position to an absolute line and a column. With roundToNearest the column is the
// closest boundary between cells, otherwise the cell under the pointer: 2.6 cells in gives 3 or 2.
// The column may equal the column count, the boundary after the last cell.
TerminalView::Point TerminalView::pointAt(const QPoint &position, bool roundToNearest) const
{
    // The absolute line at the top of the view: 200 scrolled off and an offset of 20 give 180.
    const qint64 top = qint64(m_terminal ? m_terminal->screen().linesScrolledOff() : 0) - m_scrollOffset;
    // floor rather than a cast, so half a cell above the text is row -1 and not row 0. The row is
    // not clamped, which lets a drag go past the edge.
    const int row = int(std::floor((position.y() - m_margin) / m_cellHeight));
    const qreal exact = (position.x() - m_margin) / m_cellWidth;
    int column = roundToNearest ? int(std::lround(exact)) : int(std::floor(exact));
    const int columns = m_terminal ? m_terminal->screen().columns() : visibleColumns();
    column = std::clamp(column, 0, columns);
    return { top + row, column };
}

// The cell for mouse reports, x being the column and y the row. Unlike pointAt it stays inside the
// grid and takes no account of the scroll offset.
QPoint TerminalView::cellAt(const QPoint &position) const
{
    const int columns = m_terminal ? m_terminal->screen().columns() : visibleColumns();
    const int rows = m_terminal ? m_terminal->screen().rows() : visibleRows();
    return QPoint(std::clamp(int((position.x() - m_margin) / m_cellWidth), 0, columns - 1),
        std::clamp(int((position.y() - m_margin) / m_cellHeight), 0, rows - 1));
}

// Works out the selected range from anchor and extent, whichever comes first, with the end
// exclusive. Needs a selection to be set. The stored points are left as they are, so a drag can
// widen or shrink by words and lines again and again.
std::pair<TerminalView::Point, TerminalView::Point> TerminalView::selectionRange() const
{
    Point start = std::min(m_selection->anchor, m_selection->extent);
    Point end = std::max(m_selection->anchor, m_selection->extent);
    if (!m_terminal)
        return { start, end };
    const TerminalScreen &screen = m_terminal->screen();
    switch (m_selection->unit) {
    case SelectionUnit::character:
        break;
    case SelectionUnit::word: {
        const auto textAt = [&](const Point &p) { return screen.cellText(screen.cell(screenRowOf(p.line), p.column)); };
        while (start.column > 0 && isWordCharacter(textAt({ start.line, start.column - 1 })))
            --start.column;
        // In "ls /tmp/a" a double click on the t, column 4, moves the start back to 3 and the end
        // on to 9, just after the last letter.
        if (isWordCharacter(textAt({ end.line, end.column })) || end == start) {
            while (end.column < screen.columns() && isWordCharacter(textAt(end)))
                ++end.column;
        }
        // Nothing was widened, as on a bracket between two spaces, so the one cell is selected.
        if (end == start)
            end.column = std::min(start.column + 1, screen.columns());
        break;
    }
    case SelectionUnit::line:
        start.column = 0;
        end.column = screen.columns();
        break;
    }
    return { start, end };
}

// Asked by paintEvent for the cells it draws. The end is exclusive, so the cell at the end point
// is not selected.
bool TerminalView::isSelected(qint64 line, int column) const
{
    if (!m_selection)
        return false;
    const auto [start, end] = selectionRange();
    const Point here { line, column };
    return here >= start && here < end;
}

QString TerminalView::selectedText() const
{
    if (!m_selection || !m_terminal)
        return {};
    const auto [start, end] = selectionRange();
    // Absolute lines become screen rows only now, since output may have scrolled since the
    // selection was made.
    return m_terminal->screen().text({ screenRowOf(start.line), start.column }, { screenRowOf(end.line), end.column });
}

void TerminalView::selectAll()
{
    if (!m_terminal)
        return;
    const TerminalScreen &screen = m_terminal->screen();
    const qint64 first = qint64(screen.linesScrolledOff()) - screen.scrollbackSize();
    m_selection = Selection { { first, 0 }, { qint64(screen.linesScrolledOff()) + screen.rows() - 1, screen.columns() },
        SelectionUnit::character };
    viewport()->update();
}

void TerminalView::clearSelection()
{
    if (!m_selection)
        return;
    m_selection.reset();
    viewport()->update();
}

void TerminalView::copy() const
{
    const QString text = selectedText();
    // Without selected text the clipboard keeps what it has.
    if (!text.isEmpty())
        QGuiApplication::clipboard()->setText(text);
}

void TerminalView::paste()
{
    const QString text = QGuiApplication::clipboard()->text();
    if (m_terminal && !text.isEmpty()) {
        // Handed over as a paste rather than as single keys, which leaves it to the screen how to
        // pass it on.
        m_terminal->screen().paste(text);
        scrollToBottom();
    }
}

void TerminalView::focusTerminal()
{
    if (QWidget *top = window()) {
        // Keyboard focus inside the window has an effect only once the window itself is active.
        top->raise();
        top->activateWindow();
    }
    setFocus(Qt::OtherFocusReason);
}

// Shows the caret at once and starts a full interval, so it stays visible while the user types. It
// stays steady without focus, when the program asks for no blinking or when the platform's flash
// time is 0.
void TerminalView::restartBlink()
{
    m_blinkOn = true;
    const bool blinks = hasFocus() && m_terminal && m_terminal->screen().cursorBlinks()
        && QGuiApplication::styleHints()->cursorFlashTime() > 0;
    if (blinks)
        m_blink.start();
    else
        m_blink.stop();
}

void TerminalView::focusInEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusInEvent(event);
    if (m_terminal)
        m_terminal->screen().focusIn();
    restartBlink();
    // The caret changes between an outline and its filled shape with the focus.
    viewport()->update();
}

void TerminalView::focusOutEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusOutEvent(event);
    if (m_terminal)
        m_terminal->screen().focusOut();
    restartBlink();
    viewport()->update();
}

// Qt asks this before it treats Tab and Shift+Tab as ordinary keys. With false they reach
// keyPressEvent, where keyOf picks them up.
bool TerminalView::focusNextPrevChild(bool)
{
    return false; // Tab belongs to the program
}

// The view's own shortcuts come first, then named keys, function keys, control chords and at last
// plain text. The order matters, since Return or Backspace also carry text and must be caught as
// named keys.
void TerminalView::keyPressEvent(QKeyEvent *event)
{
    if (!m_terminal) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    // The keypad flag would make the exact comparisons below fail for keys on the numeric pad.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    const bool controlShift = modifiers == (Qt::ControlModifier | Qt::ShiftModifier);
    if (controlShift && key == Qt::Key_C) {
        copy();
        return;
    }
    if ((controlShift && key == Qt::Key_V) || (modifiers == Qt::ShiftModifier && key == Qt::Key_Insert)) {
        paste();
        return;
    }
    if (modifiers == Qt::ShiftModifier) {
        // One row less than the screen, so a line of the previous page stays in sight: 23 of 24.
        const int page = std::max(1, m_terminal->screen().rows() - 1);
        switch (key) {
        case Qt::Key_PageUp:
            scrollLines(page);
            return;
        case Qt::Key_PageDown:
            scrollLines(-page);
            return;
        case Qt::Key_Home:
            scrollLines(m_terminal->screen().scrollbackSize());
            return;
        case Qt::Key_End:
            scrollToBottom();
            return;
        default:
            break;
        }
    }

    TerminalScreen &screen = m_terminal->screen();
    const int mods = modifiersOf(modifiers);
    bool sent = false;
    if (const auto special = keyOf(key)) {
        // Shift is added for Backtab even if the event's modifiers lack it, as the key code alone
        // already means Shift+Tab.
        screen.keyboardKey(*special, key == Qt::Key_Backtab ? (mods | TerminalScreen::shift) : mods);
        sent = true;
    } else if (key >= Qt::Key_F1 && key <= Qt::Key_F12) {
        screen.functionKey(key - Qt::Key_F1 + 1, mods);
        sent = true;
    } else if ((modifiers & Qt::ControlModifier) && key >= Qt::Key_A && key <= Qt::Key_Z) {
        // By the key, not the text: some platforms give no text for a control chord.
        screen.keyboardCharacter(char32_t(U'a' + (key - Qt::Key_A)), mods & ~TerminalScreen::shift);
        sent = true;
    } else if ((modifiers & Qt::ControlModifier) && key == Qt::Key_Space) {
        screen.keyboardCharacter(U' ', TerminalScreen::control);
        sent = true;
    } else if (!event->text().isEmpty()) {
        // Split by code points, so a character made of two UTF-16 units is sent once. Shift is
        // already part of the text, an A instead of an a, and is therefore not passed on.
        for (const char32_t c : event->text().toStdU32String()) {
            if (c < 0x20 || c == 0x7f)
                screen.keyboardCharacter(c, 0); // the platform already made the control character
            else
                screen.keyboardCharacter(c, mods & ~(TerminalScreen::shift | TerminalScreen::control));
        }
        sent = true;
    }
    // Keys that mean nothing to the terminal, such as Shift on its own, go to the base class and
    // do not scroll the view.
    if (!sent) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    // Typing brings a scrolled-back view to the live screen, where the program's answer appears.
    scrollToBottom();
    restartBlink();
}

void TerminalView::inputMethodEvent(QInputMethodEvent *event)
{
    // Only committed text is sent; text still being composed is not.
    if (m_terminal && !event->commitString().isEmpty()) {
        for (const char32_t c : event->commitString().toStdU32String())
            m_terminal->screen().keyboardCharacter(c, 0);
        scrollToBottom();
    }
    event->accept();
}

QVariant TerminalView::inputMethodQuery(Qt::InputMethodQuery query) const
{
    // Lets the input method place its window next to the caret.
    if (query == Qt::ImCursorRectangle && m_terminal) {
        const TerminalPosition cursor = m_terminal->screen().cursor();
        return cellRect(cursor.row, cursor.column).toRect();
    }
    if (query == Qt::ImFont)
        return m_font;
    return QAbstractScrollArea::inputMethodQuery(query);
}

// Decides whether the program or the view's own selection gets a mouse event. Holding Shift keeps
// it for the view even when the program has asked for the mouse. Scrolled back, the rows in sight
// are not those of the live screen, so nothing is forwarded.
bool TerminalView::forwardsMouse(const QMouseEvent *event) const
{
    return m_terminal && m_terminal->screen().mouseMode() != TerminalScreen::MouseMode::none
        && !(event->modifiers() & Qt::ShiftModifier) && m_scrollOffset == 0;
}

// To be called only after forwardsMouse has returned true, as the terminal is not checked here.
void TerminalView::sendMouse(QMouseEvent *event, bool pressed, bool released)
{
    TerminalScreen &screen = m_terminal->screen();
    const QPoint cell = cellAt(event->position().toPoint());
    // The move comes first because mouseButton takes no position.
    screen.mouseMove(cell.y(), cell.x(), modifiersOf(event->modifiers()));
    // A move event carries no button, which gives 0 and so reports the position alone.
    const int button = event->button() == Qt::LeftButton ? 1
        : event->button() == Qt::MiddleButton            ? 2
        : event->button() == Qt::RightButton             ? 3
                                                         : 0;
    if (button && (pressed || released))
        screen.mouseButton(button, pressed, modifiersOf(event->modifiers()));
}

void TerminalView::mousePressEvent(QMouseEvent *event)
{
    setFocus(Qt::MouseFocusReason);
    if (forwardsMouse(event)) {
        sendMouse(event, true, false);
        return;
    }
    if (event->button() == Qt::MiddleButton) {
        // Pastes the primary selection, kept apart from the clipboard that Copy fills.
        const QString text = QGuiApplication::clipboard()->text(QClipboard::Selection);
        if (m_terminal && !text.isEmpty()) {
            m_terminal->screen().paste(text);
            scrollToBottom();
        }
        return;
    }
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    // Clicks in quick succession at one place go from characters to words to lines.
    const QPoint position = event->position().toPoint();
    // Both the time since the previous click and the distance from it count, so quick clicks at
    // two places stay single clicks.
    const bool again = m_lastClick.isValid()
        && m_lastClick.elapsed() < QGuiApplication::styleHints()->mouseDoubleClickInterval()
        && (position - m_lastClickPosition).manhattanLength() <= QGuiApplication::styleHints()->startDragDistance();
    // From the third click on the unit stays a line.
    m_clickCount = again ? m_clickCount + 1 : 1;
    m_lastClick.start();
    m_lastClickPosition = position;
    const SelectionUnit unit = m_clickCount == 2 ? SelectionUnit::word
        : m_clickCount >= 3                      ? SelectionUnit::line
                                                 : SelectionUnit::character;
    // A character selection starts at the nearest gap between cells, while words and lines start
    // from the cell under the pointer.
    const Point point = pointAt(position, unit == SelectionUnit::character);
    if (event->modifiers() & Qt::ShiftModifier && m_selection && unit == SelectionUnit::character) {
        m_selection->extent = point; // Shift-click extends
    } else {
        const Point cell = pointAt(position, false);
        // Anchor and extent start out equal; for words and lines selectionRange widens them, and
        // for characters the drag moves the extent.
        m_selection = Selection { unit == SelectionUnit::character ? point : cell,
            unit == SelectionUnit::character ? point : cell, unit };
    }
    m_selecting = true;
    viewport()->update();
}

void TerminalView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Counted in mousePressEvent, which sees every click.
    mousePressEvent(event);
}

void TerminalView::mouseMoveEvent(QMouseEvent *event)
{
    if (forwardsMouse(event)) {
        sendMouse(event, false, false);
        return;
    }
    if (!m_selecting || !m_selection)
        return;
    QPoint position = event->position().toPoint();
    // Dragging past the top or bottom edge scrolls.
    if (position.y() < 0)
        scrollLines(1);
    else if (position.y() > viewport()->height())
        scrollLines(-1);
    // Computed after the scrolling above, so the extent matches the lines now in view.
    m_selection->extent = pointAt(position, m_selection->unit == SelectionUnit::character);
    viewport()->update();
}

void TerminalView::mouseReleaseEvent(QMouseEvent *event)
{
    if (forwardsMouse(event)) {
        sendMouse(event, false, true);
        return;
    }
    if (event->button() != Qt::LeftButton || !m_selecting)
        return;
    m_selecting = false;
    // Only for characters: after a double or triple click anchor and extent are equal too, yet a
    // word or line is selected.
    if (m_selection && m_selection->unit == SelectionUnit::character && m_selection->anchor == m_selection->extent) {
        m_selection.reset(); // a plain click selects nothing
        viewport()->update();
        return;
    }
    const QString text = selectedText();
    // Not all platforms have a primary selection, hence the question first.
    if (!text.isEmpty() && QGuiApplication::clipboard()->supportsSelection())
        QGuiApplication::clipboard()->setText(text, QClipboard::Selection);
}

void TerminalView::wheelEvent(QWheelEvent *event)
{
    if (!m_terminal)
        return;
    // Qt counts 120 units for a notch of an ordinary wheel, so 240 gives 2; upwards is positive.
    const int notches = event->angleDelta().y() / 120;
    if (notches == 0)
        return;
    TerminalScreen &screen = m_terminal->screen();
    // A full-screen program with the mouse gets the wheel; one without gets arrow keys, as it has no
    // scrollback of ours to move through.
    if (screen.isAlternateScreen()) {
        if (screen.mouseMode() != TerminalScreen::MouseMode::none) {
            const QPoint cell = cellAt(event->position().toPoint());
            screen.mouseMove(cell.y(), cell.x(), 0);
            // Buttons 4 and 5 stand for wheel up and down, with one press for each notch and no
            // release.
            for (int i = 0; i < std::abs(notches); ++i) {
                screen.mouseButton(notches > 0 ? 4 : 5, true, 0);
            }
        } else {
            for (int i = 0; i < std::abs(notches) * wheelLines; ++i)
                screen.keyboardKey(notches > 0 ? TerminalScreen::Key::up : TerminalScreen::Key::down, 0);
        }
        event->accept();
        return;
    }
    scrollLines(notches * wheelLines);
    event->accept();
}

// The menu lives until exec returns. The shortcuts beside its entries are handled in
// keyPressEvent.
void TerminalView::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu menu(this);
    QAction *copyAction = menu.addAction(tr("Copy"), this, &TerminalView::copy);
    copyAction->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    copyAction->setEnabled(hasSelection());
    QAction *pasteAction = menu.addAction(tr("Paste"), this, &TerminalView::paste);
    pasteAction->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V));
    pasteAction->setEnabled(m_terminal && !QGuiApplication::clipboard()->text().isEmpty());
    menu.addSeparator();
    menu.addAction(tr("Select All"), this, &TerminalView::selectAll);
    menu.exec(event->globalPos());
}

// Paints the background, then the rows as runs of equal style, and the caret last so that it lies
// on top.
void TerminalView::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    const bool reverse = m_terminal && m_terminal->screen().isReverseVideo();
    // In reverse video the default colours change places, and with them the ground that runs are
    // compared with below.
    const QColor background = reverse ? m_colors.foreground : m_colors.background;
    painter.fillRect(viewport()->rect(), background);
    if (!m_terminal)
        return;

    const TerminalScreen &screen = m_terminal->screen();
    const int rows = screen.rows();
    const int columns = screen.columns();
    const qint64 topLine = qint64(screen.linesScrolledOff()) - m_scrollOffset;
    QFont bold = m_font;
    bold.setBold(true);
    QFont italic = m_font;
    italic.setItalic(true);
    QFont boldItalic = bold;
    boldItalic.setItalic(true);

    // What two neighbouring cells must share to be drawn in one run.
    struct Style
    {
        QColor foreground;
        QColor background;
        quint8 attributes;
        quint8 underline;
        bool operator==(const Style &) const = default;
    };
    // The order counts: screen-wide reverse first, then the cell's own, so a default cell with
    // both ends up in the normal colours. The selection comes last and replaces both colours.
    const auto styleOf = [&](const TerminalCell &cell, bool selected) {
        QColor fg = m_colors.resolve(cell.foreground, true);
        QColor bg = m_colors.resolve(cell.background, false);
        if (reverse && cell.foreground.kind == TerminalColor::Kind::defaultColor)
            fg = m_colors.background;
        if (reverse && cell.background.kind == TerminalColor::Kind::defaultColor)
            bg = m_colors.foreground;
        if (cell.has(TerminalCell::reverse))
            std::swap(fg, bg);
        if (selected) {
            bg = m_colors.selectionBackground;
            fg = m_colors.selectionForeground;
        }
        return Style { fg, bg, cell.attributes, cell.underline };
    };

    for (int viewRow = 0; viewRow < rows; ++viewRow) {
        // Negative in the scrollback: with an offset of 5 the top view row is row -5.
        const int row = viewRow - m_scrollOffset;
        const qint64 line = topLine + viewRow;
        const qreal y = m_margin + viewRow * m_cellHeight;
        int column = 0;
        while (column < columns) {
            const TerminalCell first = screen.cell(row, column);
            const Style style = styleOf(first, isSelected(line, column));
            // ASCII cells of one style are drawn as one run; any other character alone in its own cells, so
            // a glyph from a fallback font cannot push the rest of the row out of line.
            int end = column + 1;
            QString text;
            const auto isAscii = [](const TerminalCell &cell) { return cell.character < 0x80 && cell.width == 1; };
            if (isAscii(first)) {
                text = screen.cellText(first);
                while (end < columns) {
                    const TerminalCell next = screen.cell(row, end);
                    if (!isAscii(next) || styleOf(next, isSelected(line, end)) != style)
                        break;
                    text += screen.cellText(next);
                    ++end;
                }
            } else if (first.width != 0) {
                text = screen.cellText(first);
                if (first.width == 2 && end < columns)
                    ++end; // the right half belongs to the same glyph
            }
            // A cell of width 0 reaches this point without text and gets only its background.
            const QRectF cells(m_margin + column * m_cellWidth, y, (end - column) * m_cellWidth, m_cellHeight);
            if (style.background != background)
                painter.fillRect(cells, style.background);
            // Blanks need no glyphs, but the run goes on, as an underline or strike also shows on
            // spaces.
            const QString drawn = text.trimmed().isEmpty() ? QString() : text;
            if (!drawn.isEmpty()) {
                const bool isBold = style.attributes & TerminalCell::bold;
                const bool isItalic = style.attributes & TerminalCell::italic;
                painter.setFont(isBold && isItalic ? boldItalic : isBold ? bold : isItalic ? italic : m_font);
                painter.setPen(style.foreground);
                // drawText takes the baseline, which lies one ascent below the top of the row.
                painter.drawText(QPointF(cells.left(), y + m_ascent), drawn);
            }
            if (style.underline) {
                painter.setPen(QPen(style.foreground, 1));
                const qreal underlineY = y + m_ascent + 2;
                painter.drawLine(QPointF(cells.left(), underlineY), QPointF(cells.right(), underlineY));
                if (style.underline == 2)
                    painter.drawLine(QPointF(cells.left(), underlineY + 2), QPointF(cells.right(), underlineY + 2));
            }
            if (style.attributes & TerminalCell::strike) {
                painter.setPen(QPen(style.foreground, 1));
                const qreal strikeY = y + m_cellHeight / 2;
                painter.drawLine(QPointF(cells.left(), strikeY), QPointF(cells.right(), strikeY));
            }
            column = end;
        }
    }

    // The caret, on the live screen only.
    const TerminalPosition cursor = screen.cursor();
    // Scrolling back moves the caret down: on 24 rows a caret in row 20 is still seen at an offset
    // of 3, and gone at 4.
    const int cursorViewRow = cursor.row + m_scrollOffset;
    if (!screen.isCursorVisible() || cursorViewRow >= rows || cursorViewRow < 0)
        return;
    const TerminalCell under = screen.cell(cursor.row, cursor.column);
    // On a wide character the caret covers both of its cells.
    const qreal width = m_cellWidth * (under.width == 2 ? 2 : 1);
    const QRectF box(
        m_margin + cursor.column * m_cellWidth, m_margin + cursorViewRow * m_cellHeight, width, m_cellHeight);
    if (!hasFocus()) {
        painter.setPen(QPen(m_colors.cursor, 1));
        painter.setBrush(Qt::NoBrush);
        // Half a pixel inwards, so the line of one pixel lies wholly inside the cell.
        painter.drawRect(box.adjusted(0.5, 0.5, -0.5, -0.5));
        return;
    }
    // Tested after the unfocused case, so the outline does not blink.
    if (!m_blinkOn)
        return;
    switch (screen.cursorShape()) {
    case TerminalScreen::CursorShape::block:
        painter.fillRect(box, m_colors.cursor);
        // The filled block hides the character, so it is drawn again on top in the caret's text
        // colour.
        if (!under.isBlank()) {
            painter.setFont(under.has(TerminalCell::bold) ? bold : m_font);
            painter.setPen(m_colors.cursorText);
            painter.drawText(QPointF(box.left(), box.top() + m_ascent), screen.cellText(under));
        }
        break;
    case TerminalScreen::CursorShape::underline:
        painter.fillRect(QRectF(box.left(), box.bottom() - 2, box.width(), 2), m_colors.cursor);
        break;
    case TerminalScreen::CursorShape::bar:
        painter.fillRect(QRectF(box.left(), box.top(), 2, box.height()), m_colors.cursor);
        break;
    }
}

} // namespace tessary
