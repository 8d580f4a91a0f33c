/*
 * Keeps the grid of cells, the alternate grid and the scrollback in step with libvterm, which does
 * the parsing. Bytes given to write make libvterm call the functions in Callbacks before write
 * returns, and these draw into the visible grid with the current pen. Keys, mouse events and
 * pasted text go the other way: libvterm encodes them and the bytes leave through the output
 * handler. Erasing and scrolling rely on a row's `used` mark, past which there are only default
 * blanks, so code that writes cells must raise it.
 */
#include "services/terminal/TerminalScreen.h"

#include <vterm.h>

#include <algorithm>
#include <cstring>

namespace tessary {

namespace {

// Bounds the cluster table, which only grows. Indexes stay below 65536 and so never reach the bit
// of `clusterFlag`.
constexpr quint32 clusterLimit = 65536;

// The default flags are tested first because libvterm sets them beside the colour's type. Tested
// last, a default colour would be taken for a fixed one and would no longer follow the colour
// scheme.
TerminalColor colorFrom(const VTermColor &color)
{
    if (VTERM_COLOR_IS_DEFAULT_FG(&color) || VTERM_COLOR_IS_DEFAULT_BG(&color))
        return {};
    if (VTERM_COLOR_IS_INDEXED(&color))
        return TerminalColor::indexedColor(color.indexed.idx);
    return TerminalColor::rgbColor(color.rgb.red, color.rgb.green, color.rgb.blue);
}

// Translated bit by bit, so combinations survive: shift and control together give VTERM_MOD_SHIFT
// | VTERM_MOD_CTRL. Other bits are dropped.
VTermModifier modifierFrom(int modifiers)
{
    int mod = VTERM_MOD_NONE;
    if (modifiers & TerminalScreen::shift)
        mod |= VTERM_MOD_SHIFT;
    if (modifiers & TerminalScreen::alt)
        mod |= VTERM_MOD_ALT;
    if (modifiers & TerminalScreen::control)
        mod |= VTERM_MOD_CTRL;
    return VTermModifier(mod);
}

VTermKey keyFrom(TerminalScreen::Key key)
{
    using K = TerminalScreen::Key;
    switch (key) {
    case K::enter:
        return VTERM_KEY_ENTER;
    case K::tab:
        return VTERM_KEY_TAB;
    case K::backspace:
        return VTERM_KEY_BACKSPACE;
    case K::escape:
        return VTERM_KEY_ESCAPE;
    case K::up:
        return VTERM_KEY_UP;
    case K::down:
        return VTERM_KEY_DOWN;
    case K::left:
        return VTERM_KEY_LEFT;
    case K::right:
        return VTERM_KEY_RIGHT;
    case K::insert:
        return VTERM_KEY_INS;
    case K::deleteKey:
        return VTERM_KEY_DEL;
    case K::home:
        return VTERM_KEY_HOME;
    case K::end:
        return VTERM_KEY_END;
    case K::pageUp:
        return VTERM_KEY_PAGEUP;
    case K::pageDown:
        return VTERM_KEY_PAGEDOWN;
    }
    return VTERM_KEY_NONE;
}

// A blank that nothing coloured: what every cell past a row's `used` mark is.
bool isDefaultBlank(const TerminalCell &cell)
{
    // A reversed blank paints as a solid block even in default colours, so it counts as content
    // and is not trimmed from the end of a line.
    return cell.isBlank() && cell.background.kind == TerminalColor::Kind::defaultColor
        && !cell.has(TerminalCell::reverse);
}

} // namespace

// libvterm calls plain C functions with a user pointer; each forwards to the screen it was registered for.
struct TerminalScreen::Callbacks
{
    // The user pointer is the `this` that the constructor registered, so a screen has to stay at
    // the same address for as long as its VTerm lives.
    static TerminalScreen &screen(void *user) { return *static_cast<TerminalScreen *>(user); }

    // One table serves every screen, since what differs is in the user pointer. A callback returns
    // 1 when it has dealt with the request; 0 makes libvterm fall back or refuse, depending on the
    // callback.
    static const VTermStateCallbacks &table()
    {
        static const VTermStateCallbacks callbacks = {
            .putglyph =
                [](VTermGlyphInfo *info, VTermPos pos, void *user) {
                    return screen(user).putGlyph(info->chars, info->width, info->protected_cell, pos.row, pos.col);
                },
            .movecursor =
                [](VTermPos pos, VTermPos, int visible, void *user) {
                    TerminalScreen &s = screen(user);
                    s.m_cursor = { pos.row, pos.col };
                    s.m_cursorVisible = visible;
                    s.changed();
                    return 1;
                },
            .scrollrect =
                [](VTermRect rect, int downward, int rightward, void *user) {
                    return screen(user).scrollRect(
                        rect.start_row, rect.end_row, rect.start_col, rect.end_col, downward, rightward);
                },
            .moverect =
                [](VTermRect dest, VTermRect src, void *user) {
                    return screen(user).moveRect(
                        dest.start_row, dest.start_col, src.start_row, src.end_row, src.start_col, src.end_col);
                },
            .erase =
                [](VTermRect rect, int selective, void *user) {
                    return screen(user).erase(rect.start_row, rect.end_row, rect.start_col, rect.end_col, selective);
                },
            .initpen =
                [](void *user) {
                    TerminalScreen &s = screen(user);
                    // The pen is a cell used as a template: putGlyph copies its colours and
                    // attributes and fills in the character and width, and blankCell takes only
                    // its background.
                    s.m_pen = TerminalCell {};
                    return 1;
                },
            .setpenattr =
                [](VTermAttr attr, VTermValue *value, void *user) {
                    TerminalCell &pen = screen(user).m_pen;
                    // Changes one bit and keeps the others: with bold and italic set (1 | 2 = 3),
                    // switching bold off leaves 3 & ~1 = 2, italic alone.
                    const auto flag = [&](TerminalCell::Attribute attribute) {
                        pen.attributes
                            = value->boolean ? quint8(pen.attributes | attribute) : quint8(pen.attributes & ~attribute);
                    };
                    switch (attr) {
                    case VTERM_ATTR_BOLD:
                        flag(TerminalCell::bold);
                        break;
                    case VTERM_ATTR_UNDERLINE:
                        pen.underline = quint8(std::clamp(value->number, 0, 3));
                        break;
                    case VTERM_ATTR_ITALIC:
                        flag(TerminalCell::italic);
                        break;
                    case VTERM_ATTR_BLINK:
                        flag(TerminalCell::blink);
                        break;
                    case VTERM_ATTR_REVERSE:
                        flag(TerminalCell::reverse);
                        break;
                    case VTERM_ATTR_STRIKE:
                        flag(TerminalCell::strike);
                        break;
                    case VTERM_ATTR_FOREGROUND:
                        pen.foreground = colorFrom(value->color);
                        break;
                    case VTERM_ATTR_BACKGROUND:
                        pen.background = colorFrom(value->color);
                        break;
                    // Attributes that a cell has no field for are accepted and dropped.
                    default:
                        break;
                    }
                    return 1;
                },
            .settermprop =
                [](VTermProp prop, VTermValue *value, void *user) {
                    TerminalScreen &s = screen(user);
                    switch (prop) {
                    case VTERM_PROP_CURSORVISIBLE:
                        s.m_cursorVisible = value->boolean;
                        break;
                    case VTERM_PROP_CURSORBLINK:
                        s.m_cursorBlinks = value->boolean;
                        break;
                    case VTERM_PROP_ALTSCREEN: {
                        const bool alternate = value->boolean;
                        // A repeated request must not swap again, or the program would draw on the
                        // grid it believes is hidden.
                        if (alternate == s.m_alternateActive)
                            return 1;
                        // The callbacks draw into m_lines, so that has to be the visible grid.
                        // Swapping the vectors exchanges their storage without copying cells.
                        std::swap(s.m_lines, s.m_otherLines);
                        s.m_alternateActive = alternate;
                        // Nothing is cleared on the way back, so the main screen reappears with
                        // the text it had.
                        if (alternate) {
                            // Programs expect a clean alternate screen each time they switch to it.
                            for (Row &row : s.m_lines)
                                s.eraseCells(row, 0, s.m_columns, false);
                        }
                        break;
                    }
                    case VTERM_PROP_TITLE:
                        s.m_title = QString::fromUtf8(value->string);
                        if (s.m_handlers.titleChanged)
                            s.m_handlers.titleChanged(s.m_title);
                        break;
                    case VTERM_PROP_REVERSE:
                        s.m_reverseVideo = value->boolean;
                        break;
                    case VTERM_PROP_CURSORSHAPE:
                        // A shape that is neither underline nor bar becomes a block.
                        s.m_cursorShape = value->number == VTERM_PROP_CURSORSHAPE_UNDERLINE ? CursorShape::underline
                            : value->number == VTERM_PROP_CURSORSHAPE_BAR_LEFT              ? CursorShape::bar
                                                                                            : CursorShape::block;
                        break;
                    case VTERM_PROP_MOUSE:
                        s.m_mouseMode = value->number == VTERM_PROP_MOUSE_CLICK ? MouseMode::click
                            : value->number == VTERM_PROP_MOUSE_DRAG            ? MouseMode::drag
                            : value->number == VTERM_PROP_MOUSE_MOVE            ? MouseMode::move
                                                                                : MouseMode::none;
                        break;
                    default:
                        // Returning 0 tells libvterm that the property was not accepted, and it
                        // does not store the new value.
                        return 0;
                    }
                    s.changed();
                    return 1;
                },
            .bell =
                [](void *user) {
                    TerminalScreen &s = screen(user);
                    if (s.m_handlers.bell)
                        s.m_handlers.bell();
                    return 1;
                },
            .resize = [](int rows, int columns, VTermPos *delta,
                          void *user) { return screen(user).resizeGrid(rows, columns, &delta->row); },
            .setlineinfo = [](int, const VTermLineInfo *, const VTermLineInfo *, void *) { return 1; },
        };
        return callbacks;
    }

    // Receives what libvterm wants sent to the program: encoded keys, mouse reports and pasted
    // text, and also its answers to queries found in the program's own output.
    static void output(const char *bytes, size_t length, void *user)
    {
        TerminalScreen &s = screen(user);
        if (s.m_handlers.output)
            s.m_handlers.output(bytes, length);
    }
};

void TerminalScreen::VTermDeleter::operator()(VTerm *vt) const
{
    // The VTermState obtained from this VTerm belongs to it and goes with it, so it is never freed
    // separately.
    vterm_free(vt);
}

// The size is raised to at least 1 for libvterm and for the grids alike, so both agree: (0, 80)
// gives one row of 80 in each. The grids are built from m_rows and m_columns, which therefore have
// to be declared before them.
TerminalScreen::TerminalScreen(int rows, int columns, int scrollbackLimit)
    : m_vterm(vterm_new(std::max(rows, 1), std::max(columns, 1)))
    , m_rows(std::max(rows, 1))
    , m_columns(std::max(columns, 1))
    , m_scrollbackLimit(std::max(scrollbackLimit, 0))
    , m_lines(size_t(m_rows), Row(m_columns))
    , m_otherLines(size_t(m_rows), Row(m_columns))
{
    VTerm *vt = m_vterm.get();
    // With UTF-8 on, bytes from 0x80 upwards are parts of characters and not eight-bit control
    // codes.
    vterm_set_utf8(vt, 1);
    vterm_output_set_callback(vt, &Callbacks::output, this);
    VTermState *state = vterm_obtain_state(vt);
    vterm_state_set_callbacks(state, &Callbacks::table(), this);
    // libvterm turns the first eight foreground colours into their bright versions while bold is
    // on, so index 1 arrives in the pen as 9 and painting needs no rule for it.
    vterm_state_set_bold_highbright(state, 1);
    // The reset comes last because it already calls back into this object to set the pen, the
    // properties and the cells. No handlers are set yet, so nothing is reported outside.
    vterm_state_reset(state, 1);
}

TerminalScreen::~TerminalScreen() = default;

// Replaces the whole set, and a handler left empty is skipped. Handlers run in the middle of a
// libvterm call, such as the one in write, on the caller's thread.
void TerminalScreen::setHandlers(Handlers handlers)
{
    m_handlers = std::move(handlers);
}

// A chunk may end anywhere: libvterm keeps an unfinished escape sequence or UTF-8 character and
// completes it with the next call.
void TerminalScreen::write(const char *bytes, size_t length)
{
    if (length > 0)
        vterm_input_write(m_vterm.get(), bytes, length);
}

void TerminalScreen::resize(int rows, int columns)
{
    rows = std::max(rows, 1);
    columns = std::max(columns, 1);
    if (rows == m_rows && columns == m_columns)
        return;
    // This calls back into resizeGrid, which changes the grids and then m_rows and m_columns. They
    // must not be set here, because resizeGrid compares the new size with the old one.
    vterm_set_size(m_vterm.get(), rows, columns);
}

void TerminalScreen::clearScrollback()
{
    // The cluster table is kept, since cells still on the screen may hold indexes into it.
    m_scrollback.clear();
    changed();
}

// Negative rows count back from the newest scrollback line: with 100 lines kept, -1 is index 99,
// -100 is index 0 and -101 gives null. A scrollback line can be shorter than the screen is wide,
// and the pointer holds only until the lines next change.
const TerminalScreen::Line *TerminalScreen::lineAt(int row) const
{
    if (row >= 0)
        return row < m_rows ? &m_lines[size_t(row)].cells : nullptr;
    const int index = int(m_scrollback.size()) + row;
    return index >= 0 ? &m_scrollback[size_t(index)] : nullptr;
}

TerminalCell TerminalScreen::cell(int row, int column) const
{
    const Line *found = lineAt(row);
    // Columns past the end of a trimmed scrollback line are answered with a default blank, just
    // like places that do not exist.
    if (!found || column < 0 || size_t(column) >= found->size())
        return {};
    return (*found)[size_t(column)];
}

QString TerminalScreen::cellText(const TerminalCell &cell) const
{
    // Unicode ends at 0x10FFFF, so the top bit is free to mark an index: 0x80000005 means entry 5
    // of the cluster table.
    if (cell.character & TerminalCell::clusterFlag) {
        const quint32 index = cell.character & ~TerminalCell::clusterFlag;
        if (index < m_clusters.size())
            return QString::fromStdU32String(m_clusters[index]);
        return {};
    }
    // An unwritten cell reads as a space, which keeps later text in its column. The right half of
    // a wide character also holds 0, so callers have to skip cells of width 0 themselves.
    if (cell.character == 0)
        return QStringLiteral(" ");
    const char32_t character = cell.character;
    return QString::fromUcs4(&character, 1);
}

QString TerminalScreen::lineText(int row) const
{
    return text({ row, 0 }, { row, m_columns });
}

// The start column is included and the end column is not, and the two ends may come in either
// order. From {-1, 5} to {1, 3} gives the newest scrollback line from column 5, the whole of row 0
// and columns 0 to 2 of row 1.
QString TerminalScreen::text(TerminalPosition from, TerminalPosition to) const
{
    if (to < from)
        std::swap(from, to);
    QString result;
    for (int row = from.row; row <= to.row; ++row) {
        const Line *found = lineAt(row);
        const int start = row == from.row ? from.column : 0;
        int end = row == to.row ? to.column : m_columns;
        QString piece;
        // A row that does not exist adds no text but still gets its line break, so the number of
        // lines matches the number of rows asked for.
        if (found) {
            end = std::min(end, int(found->size()));
            for (int column = std::max(start, 0); column < end; ++column) {
                const TerminalCell &c = (*found)[size_t(column)];
                // The right half of a wide character would otherwise add a space after it.
                if (c.width == 0)
                    continue;
                piece += cellText(c);
            }
        }
        // The grid does not tell printed spaces at the end of a row from unwritten cells once they
        // are text, so both are cut.
        while (piece.endsWith(QLatin1Char(' ')))
            piece.chop(1);
        if (row > from.row)
            result += QLatin1Char('\n');
        result += piece;
    }
    return result;
}

// Erased cells take the pen's background, as programs expect when they clear to a colour, but not
// its underline or reverse, which would leave marks on empty space.
TerminalCell TerminalScreen::blankCell() const
{
    TerminalCell blank;
    blank.background = m_pen.background;
    return blank;
}

// Blanks the columns from `from` up to but not including `to`, and keeps `used` an upper bound of
// what the row holds. With `used` at 10, a default erase of 5 to 80 writes only columns 5 to 9 and
// lowers the mark to 5, whereas a coloured one writes all 75 cells and raises it to 80.
void TerminalScreen::eraseCells(Row &row, int from, int to, bool selective)
{
    const TerminalCell blank = blankCell();
    from = std::max(from, 0);
    to = std::min(to, int(row.cells.size()));
    if (from >= to)
        return;
    const bool plain = isDefaultBlank(blank);
    // Past `used` the row already holds exactly these blanks.
    const int fillTo = plain ? std::min(to, row.used) : to;
    for (int column = from; column < fillTo; ++column) {
        TerminalCell &c = row.cells[size_t(column)];
        if (!selective || !c.has(TerminalCell::protectedCell))
            c = blank;
    }
    // Coloured blanks are content and raise the mark. It drops only when the erase reached the old
    // mark, since otherwise text remains to the right, and never for a selective erase, which may
    // have left protected cells standing.
    if (!plain)
        row.used = std::max(row.used, to);
    else if (!selective && to >= row.used)
        row.used = std::min(row.used, from);
}

// Copies the row, so the caller can go on to reuse its cells.
void TerminalScreen::pushToScrollback(const Row &row)
{
    // Counted even when no scrollback is kept or an old line is about to be dropped: it follows
    // how far the text has moved, not how many lines are stored.
    ++m_linesScrolledOff;
    if (m_scrollbackLimit == 0)
        return;
    // The mark gives a cheap starting point and the loop finds the real end. A row of 80 columns
    // showing just "ls" is stored as 2 cells, 32 bytes instead of 1280; coloured blanks at its end
    // are kept.
    size_t length = size_t(std::min(row.used, int(row.cells.size())));
    while (length > 0 && isDefaultBlank(row.cells[length - 1]))
        --length;
    // The oldest line goes before the new one is added, so the limit is not exceeded.
    if (int(m_scrollback.size()) >= m_scrollbackLimit)
        m_scrollback.pop_front();
    m_scrollback.emplace_back(row.cells.begin(), row.cells.begin() + qsizetype(length));
}

// Returns the value to store in a cell for a character of several code points, giving equal
// sequences the same index. The caller passes at least two code points, so the cluster is never
// empty when its front is taken.
char32_t TerminalScreen::clusterFor(const uint32_t *chars)
{
    std::u32string cluster;
    // The list ends at a zero, except when it fills the whole array, so both conditions are
    // needed.
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && chars[i]; ++i)
        cluster.push_back(char32_t(chars[i]));
    const QString key = QString::fromStdU32String(cluster);
    if (const auto found = m_clusterIndex.constFind(key); found != m_clusterIndex.constEnd())
        return TerminalCell::clusterFlag | found.value();
    // A program printing endless distinct combinations keeps its base characters once the table is full.
    if (m_clusters.size() >= clusterLimit)
        return cluster.front();
    // The index is the place the next push_back will fill. The vector and the lookup table have to
    // grow together, or a later match would return the wrong cluster.
    const quint32 index = quint32(m_clusters.size());
    m_clusters.push_back(std::move(cluster));
    m_clusterIndex.insert(key, index);
    return TerminalCell::clusterFlag | index;
}

int TerminalScreen::putGlyph(const uint32_t *chars, int width, bool protectedCell, int row, int column)
{
    // A place outside the grid is ignored but reported as handled.
    if (row < 0 || row >= m_rows || column < 0 || column >= m_columns)
        return 1;
    Row &target = m_lines[size_t(row)];
    TerminalCell cell = m_pen;
    // A single code point is stored directly. Only a sequence, such as "e" followed by a combining
    // acute accent, goes through the cluster table.
    cell.character = chars[0] && chars[1] ? clusterFor(chars) : char32_t(chars[0]);
    // Width 0 is reserved for right halves, so a glyph gets at least 1.
    cell.width = quint8(std::clamp(width, 1, 2));
    if (protectedCell)
        cell.attributes |= TerminalCell::protectedCell;
    target.cells[size_t(column)] = cell;
    // The right half carries the same colours and attributes, so both halves paint alike. In the
    // last column there is no room for one, and the mark below is capped at the row's width for
    // the same reason.
    if (cell.width == 2 && column + 1 < m_columns) {
        TerminalCell rightHalf = cell;
        rightHalf.character = 0;
        rightHalf.width = 0;
        target.cells[size_t(column + 1)] = rightHalf;
    }
    target.used = std::max(target.used, std::min(column + cell.width, m_columns));
    changed();
    return 1;
}

int TerminalScreen::scrollRect(int startRow, int endRow, int startColumn, int endColumn, int downward, int rightward)
{
    // Only whole rows are handled here, by moving row handles; anything narrower goes back to libvterm,
    // which moves and erases cells through moveRect and erase.
    if (rightward != 0 || startColumn != 0 || endColumn != m_columns || downward == 0)
        return 0;
    startRow = std::clamp(startRow, 0, m_rows);
    endRow = std::clamp(endRow, startRow, m_rows);
    const int height = endRow - startRow;
    if (height == 0)
        return 1;
    // Capped at the region's height, which keeps the rotation in range: scrolling 24 rows by 50
    // just clears all 24.
    const int count = std::min(std::abs(downward), height);
    const auto first = m_lines.begin() + startRow;
    const auto last = m_lines.begin() + endRow;
    if (downward > 0) {
        // Only lines leaving the top of the main screen are history. A region that starts lower,
        // below a fixed header for instance, loses its lines, and so does the alternate screen.
        // The copying has to come before the rotation, while the departing lines are still the
        // first ones.
        if (startRow == 0 && !m_alternateActive) {
            for (int i = 0; i < count; ++i)
                pushToScrollback(m_lines[size_t(i)]);
        }
        // With 24 rows and a count of 1, row 1 becomes row 0 and the old row 0 ends up as row 23,
        // where the loop below blanks it. Its storage is reused, so scrolling allocates nothing
        // for the grid.
        std::rotate(first, first + count, last);
        for (int row = endRow - count; row < endRow; ++row)
            eraseCells(m_lines[size_t(row)], 0, m_columns, false);
    } else {
        // The text moves down: the last rows of the region come round to its top and are blanked
        // there, and their content is lost.
        std::rotate(first, last - count, last);
        for (int row = startRow; row < startRow + count; ++row)
            eraseCells(m_lines[size_t(row)], 0, m_columns, false);
    }
    changed();
    return 1;
}

int TerminalScreen::moveRect(
    int destRow, int destColumn, int srcStartRow, int srcEndRow, int srcStartColumn, int srcEndColumn)
{
    const int height = srcEndRow - srcStartRow;
    const int width = srcEndColumn - srcStartColumn;
    if (height <= 0 || width <= 0)
        return 1;
    // Copy in the order that never reads a cell already overwritten.
    const bool backwards = destRow > srcStartRow || (destRow == srcStartRow && destColumn > srcStartColumn);
    // Moving rows 2 to 4 down by one runs backwards: 4 to 5, 3 to 4, then 2 to 3. Going forwards,
    // row 2 would overwrite row 3 before that was copied.
    for (int i = 0; i < height; ++i) {
        const int offset = backwards ? height - 1 - i : i;
        const int from = srcStartRow + offset;
        const int to = destRow + offset;
        if (from < 0 || from >= m_rows || to < 0 || to >= m_rows)
            continue;
        Row &source = m_lines[size_t(from)];
        Row &target = m_lines[size_t(to)];
        // Cut to what fits at both ends: on 80 columns, 10 cells moved to column 75 become 5.
        const int columns = std::min({ width, m_columns - srcStartColumn, m_columns - destColumn });
        if (columns <= 0)
            continue;
        // Within one row the two ranges may overlap, which memmove allows. It copies raw bytes, so
        // TerminalCell has to stay trivially copyable.
        if (&source == &target) {
            std::memmove(static_cast<void *>(target.cells.data() + destColumn), source.cells.data() + srcStartColumn,
                sizeof(TerminalCell) * size_t(columns));
        } else {
            std::copy_n(source.cells.begin() + srcStartColumn, columns, target.cells.begin() + destColumn);
        }
        // What came from beyond the source's `used` mark is blank; counting it as used is merely cautious.
        target.used = std::max(target.used, destColumn + columns);
    }
    changed();
    return 1;
}

int TerminalScreen::erase(int startRow, int endRow, int startColumn, int endColumn, bool selective)
{
    // Rows are limited here; eraseCells limits the columns.
    for (int row = std::max(startRow, 0); row < std::min(endRow, m_rows); ++row)
        eraseCells(m_lines[size_t(row)], startColumn, endColumn, selective);
    changed();
    return 1;
}

// Called by libvterm from within vterm_set_size. Lines are cut or extended at the right and not
// wrapped anew. The cursor belongs to libvterm, so its shift is handed back through
// cursorRowDelta. Lines move to or from the scrollback only while the main screen is showing,
// because the alternate screen has no history.
int TerminalScreen::resizeGrid(int newRows, int newColumns, int *cursorRowDelta)
{
    const int oldRows = m_rows;
    // Looks at the characters and not the background, so a coloured but empty row counts as blank.
    const auto rowIsBlank = [&](int row) {
        const Row &r = m_lines[size_t(row)];
        return std::all_of(r.cells.begin(), r.cells.end(), [](const TerminalCell &c) { return c.isBlank(); });
    };

    // Fewer rows: lines above the cursor go into the scrollback as far as the blank rows below the
    // cursor do not cover the loss, so the cursor's line stays on the screen.
    if (!m_alternateActive && newRows < oldRows) {
        // From 24 rows to 20 with the cursor on row 22 and row 23 blank, the search stops at 22,
        // so 23 - 20 = 3 lines go to the scrollback and the cursor lands on row 19. With the
        // cursor on row 10 and nothing below it, the four lowest rows are simply cut.
        int row = oldRows - 1;
        for (; row >= newRows; --row)
            if (!rowIsBlank(row) || m_cursor.row == row)
                break;
        const int firstBlankRow = row + 1;
        if (firstBlankRow > newRows) {
            const int count = firstBlankRow - newRows;
            for (int i = 0; i < count; ++i)
                pushToScrollback(m_lines[size_t(i)]);
            m_lines.erase(m_lines.begin(), m_lines.begin() + count);
            *cursorRowDelta -= count;
        }
    }

    // The hidden grid is resized too, since a later switch makes it the visible one and the
    // drawing code trusts the shared m_rows and m_columns.
    for (std::vector<Row> *grid : { &m_lines, &m_otherLines }) {
        grid->resize(size_t(newRows), Row(m_columns));
        for (Row &r : *grid) {
            r.cells.resize(size_t(newColumns));
            // A mark beyond the new width would send later erases and copies past the end of the
            // row.
            r.used = std::min(r.used, newColumns);
        }
    }
    m_rows = newRows;
    m_columns = newColumns;

    // More rows: lines come back from the scrollback at the top, the cursor moving down with them.
    if (!m_alternateActive && newRows > oldRows) {
        // Each turn drops one of the blank rows just added at the bottom and puts one old line on
        // top. Growing from 24 to 30 rows with 4 lines in the scrollback takes 4 turns, leaves 2
        // blank rows at the bottom and moves the cursor down by 4.
        for (int added = newRows - oldRows; added > 0 && !m_scrollback.empty(); --added) {
            Row restored(newColumns);
            const Line &kept = m_scrollback.back();
            // The line may have been stored when the screen was wider, so only what fits is
            // copied. This must happen before pop_back, which destroys the line `kept` refers to.
            const size_t length = std::min(kept.size(), size_t(newColumns));
            std::copy_n(kept.begin(), length, restored.cells.begin());
            restored.used = int(length);
            m_scrollback.pop_back();
            // Undoes the count made by pushToScrollback, as the line is back on the screen.
            --m_linesScrolledOff;
            m_lines.pop_back();
            m_lines.insert(m_lines.begin(), std::move(restored));
            ++*cursorRowDelta;
        }
    }
    changed();
    return 1;
}

// Nothing is drawn here. The encoded key goes out through the output handler, and what appears on
// the screen is whatever the program prints in answer.
void TerminalScreen::keyboardCharacter(char32_t character, int modifiers)
{
    vterm_keyboard_unichar(m_vterm.get(), uint32_t(character), modifierFrom(modifiers));
}

// The bytes for a key depend on modes the program has set, such as application cursor keys, which
// libvterm keeps track of.
void TerminalScreen::keyboardKey(Key key, int modifiers)
{
    vterm_keyboard_key(m_vterm.get(), keyFrom(key), modifierFrom(modifiers));
}

void TerminalScreen::functionKey(int number, int modifiers)
{
    // Numbers outside F1 to F12 are ignored.
    if (number >= 1 && number <= 12)
        vterm_keyboard_key(m_vterm.get(), VTermKey(VTERM_KEY_FUNCTION(number)), modifierFrom(modifiers));
}

void TerminalScreen::paste(const QString &text)
{
    VTerm *vt = m_vterm.get();
    // The start and end marks are sent only if the program has asked for bracketed paste;
    // otherwise the text arrives like typing.
    vterm_keyboard_start_paste(vt);
    // A pasted line break is a carriage return, as if the user had pressed Return. Other control
    // characters are left out: an escape in the clipboard could end the bracketed paste early and have
    // the rest run as typed keys.
    QString typed = text;
    // Pairs are replaced before single line feeds. In the other order "a\r\nb" would become
    // "a\r\rb", two presses of Return.
    typed.replace(QStringLiteral("\r\n"), QStringLiteral("\r"));
    typed.replace(QLatin1Char('\n'), QLatin1Char('\r'));
    // Going by code point keeps a character outside the basic plane whole instead of sending two
    // surrogates.
    for (char32_t character : typed.toStdU32String()) {
        const bool control = character < 0x20 || (character >= 0x7f && character < 0xa0);
        if (control && character != U'\r' && character != U'\t')
            continue;
        vterm_keyboard_unichar(vt, uint32_t(character), VTERM_MOD_NONE);
    }
    vterm_keyboard_end_paste(vt);
}

// libvterm remembers this position and reports the move only if the program has asked for such
// reports.
void TerminalScreen::mouseMove(int row, int column, int modifiers)
{
    vterm_mouse_move(m_vterm.get(), row, column, modifierFrom(modifiers));
}

// Takes no position: libvterm uses the one from the last mouseMove, so that has to be called
// first.
void TerminalScreen::mouseButton(int button, bool pressed, int modifiers)
{
    vterm_mouse_button(m_vterm.get(), button, pressed, modifierFrom(modifiers));
}

// Sends something only when the program has turned focus reports on, and the same holds for
// focusOut.
void TerminalScreen::focusIn()
{
    vterm_state_focus_in(vterm_obtain_state(m_vterm.get()));
}

void TerminalScreen::focusOut()
{
    vterm_state_focus_out(vterm_obtain_state(m_vterm.get()));
}

} // namespace tessary
