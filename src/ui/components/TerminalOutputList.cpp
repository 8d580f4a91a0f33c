/*
 * Draws command output as wrapped, selectable rows in a scroll area, painting only what the
 * viewport shows. Lines are kept with their pixel height and a rising sequence number, and a
 * parallel list holds the running bottoms, in which painting and hit testing find a row by binary
 * search. New lines enter through pushRows, old ones leave through dropOldest, and contentChanged
 * then brings the scroll range, layout, signal and repaint up to date. Measuring, painting and hit
 * testing share one wrapping function. A selection is stored as sequence numbers and text offsets,
 * so it stays on its text when older lines are dropped.
 */
#include "ui/components/TerminalOutputList.h"

#include "ui/components/ComponentStyle.h"
#include "ui/components/TerminalOutputColors.h"
#include "ui/tokens/MotionDriver.h"
#include "ui/tokens/Theme.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QVariantAnimation>

#include <algorithm>

namespace tessary {

namespace {

bool isPlainAscii(const QString &text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u > 0x7e)
            return false;
    }
    return true;
}

// Where each visual row of a line starts, wrapping at any character. Plain ASCII in a fixed-pitch
// font wraps by counting; anything else by measuring.
QList<int> rowStarts(const QString &text, int columns, int width, const QFontMetricsF &metrics)
{
    QList<int> starts { 0 };
    if (text.isEmpty())
        return starts;
    if (isPlainAscii(text)) {
        // With 80 columns, 200 characters start rows at 0, 80 and 160, and exactly 80 fill one row
        // with no empty one after it. The column count must be at least 1 or the loop would not
        // end.
        for (qsizetype start = columns; start < text.size(); start += columns)
            starts.append(int(start));
        return starts;
    }
    qreal x = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const qreal advance = metrics.horizontalAdvance(c == QLatin1Char('\t') ? QChar(u' ') : c);
        // The x > 0 test gives a row at least one character, even one wider than the whole width;
        // without it a wide first character would add a second start at 0.
        if (x > 0 && x + advance > width) {
            starts.append(int(i));
            x = 0;
        }
        x += advance;
    }
    return starts;
}

// Control characters are replaced one for one, not removed, so offsets into the shown text equal
// offsets into the stored text, which the selection rectangles in paintEvent rely on.
QString displayed(QString text)
{
    for (QChar &c : text) {
        if (c.unicode() < 0x20)
            c = QChar(u' ');
    }
    return text;
}

} // namespace

TerminalOutputList::TerminalOutputList(QWidget *parent)
    : QAbstractScrollArea(parent)
    , m_font(ComponentStyle::monospaceFont(11))
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFocusPolicy(Qt::ClickFocus);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setAutoFillBackground(false);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    const QFontMetricsF metrics(m_font);
    m_lineSpacing = qCeil(metrics.height());
    // At least 1, because the column counts divide by it. A digit 6.6 wide becomes 7, and the
    // letter spacing below adds the missing 0.4.
    m_charWidth = qMax(1, qRound(metrics.horizontalAdvance(QLatin1Char('0'))));
    // Counting characters must agree with what is drawn: draw every character on the same grid.
    m_font.setLetterSpacing(QFont::AbsoluteSpacing, m_charWidth - metrics.horizontalAdvance(QLatin1Char('0')));
    m_font.setKerning(false);
    m_scrollAnimation = new QVariantAnimation(this);
    m_scrollAnimation->setDuration(100);
    m_scrollAnimation->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_scrollAnimation, &QVariantAnimation::valueChanged, this,
        [this](const QVariant &value) { verticalScrollBar()->setValue(value.toInt()); });
    setAccessibleName(tr("Output"));
}

void TerminalOutputList::setLines(const QList<TerminalOutputLine> &lines)
{
    if (!m_rows.empty() && !lines.isEmpty()) {
        // The same list continued (the oldest lines perhaps dropped): append only what is new.
        qsizetype dropped = 0;
        // Rows A B C D against incoming C D E: two are dropped, two kept, and the second incoming
        // line equals D, so only E is appended. Only the two ends are compared; rows between them
        // keep what they hold. If the first incoming line isn't held, kept is 0 and the list is
        // rebuilt below.
        while (dropped < qsizetype(m_rows.size()) && m_rows[size_t(dropped)].line.id != lines.first().id)
            ++dropped;
        const qsizetype kept = qsizetype(m_rows.size()) - dropped;
        if (kept > 0 && kept <= lines.size() && m_rows.back().line == lines.at(kept - 1)) {
            const QUuid newest = newestId();
            dropOldest(dropped);
            if (kept < lines.size())
                appendLines(lines.mid(kept));
            else
                contentChanged(newestId() != newest);
            return;
        }
    }
    const QUuid newest = newestId();
    m_rows.clear();
    m_bottoms.clear();
    m_base = 0;
    m_anchor.reset();
    m_extent.reset();
    // Set before pushRows, which wraps by this count. m_nextSequence isn't reset here, so the new
    // rows don't reuse the numbers of the old ones.
    m_measuredColumns = qMax(1, textWidth() / m_charWidth);
    pushRows(lines);
    contentChanged(newestId() != newest);
}

void TerminalOutputList::appendLines(const QList<TerminalOutputLine> &lines)
{
    if (lines.isEmpty())
        return;
    const QUuid newest = newestId();
    // Rows already held must be wrapped for the same column count as the new ones, or the offsets
    // would mix two layouts.
    if (qMax(1, textWidth() / m_charWidth) != m_measuredColumns && !m_rows.empty())
        remeasureAll();
    m_measuredColumns = qMax(1, textWidth() / m_charWidth);
    pushRows(lines);
    contentChanged(newestId() != newest);
}

void TerminalOutputList::pushRows(const QList<TerminalOutputLine> &lines)
{
    const int width = textWidth();
    const QFontMetricsF metrics(m_font);
    // A bottom is a running total with a gap between rows but none before the first: heights 14,
    // 14 and 28 with a gap of 2 give 14, 30 and 60. An empty list starts at m_base, which rowTop
    // subtracts again.
    qint64 bottom = m_bottoms.empty() ? m_base : m_bottoms.back();
    for (const TerminalOutputLine &line : lines) {
        const int height = int(rowStarts(line.text, m_measuredColumns, width, metrics).size()) * m_lineSpacing;
        bottom += (m_rows.empty() ? 0 : rowSpacing) + height;
        m_rows.push_back({ line, height, m_nextSequence++ });
        m_bottoms.push_back(bottom);
    }
    // Trimmed after adding, so a batch longer than the limit keeps its own newest lines; a limit
    // of 0 means none.
    if (m_maximumLineCount > 0 && qsizetype(m_rows.size()) > m_maximumLineCount)
        dropOldest(qsizetype(m_rows.size()) - m_maximumLineCount);
}

void TerminalOutputList::clear()
{
    setLines({});
}

QList<TerminalOutputLine> TerminalOutputList::lines() const
{
    QList<TerminalOutputLine> result;
    result.reserve(qsizetype(m_rows.size()));
    for (const Row &row : m_rows)
        result.append(row.line);
    return result;
}

void TerminalOutputList::setMaximumLineCount(qsizetype count)
{
    m_maximumLineCount = qMax<qsizetype>(0, count);
    if (m_maximumLineCount > 0 && qsizetype(m_rows.size()) > m_maximumLineCount) {
        dropOldest(qsizetype(m_rows.size()) - m_maximumLineCount);
        contentChanged(false);
    }
}

void TerminalOutputList::setShowTimestamps(bool show)
{
    if (m_showTimestamps == show)
        return;
    m_showTimestamps = show;
    remeasureAll();
    contentChanged(false);
}

void TerminalOutputList::setMaximumListHeight(int height)
{
    m_maximumListHeight = qMax(0, height);
    updateGeometry();
}

QString TerminalOutputList::timeText(const QDateTime &time)
{
    // Built once, from the locale at the first call. Seconds go right after the minutes: "h:mm AP"
    // becomes "h:mm:ss AP"; a format without "mm" stays as it is.
    static const QString format = [] {
        QString shortFormat = QLocale().timeFormat(QLocale::ShortFormat);
        if (!shortFormat.contains(QLatin1String("ss"))) {
            const qsizetype minutes = shortFormat.indexOf(QLatin1String("mm"));
            if (minutes >= 0)
                shortFormat.insert(minutes + 2, QLatin1String(":ss"));
        }
        return shortFormat;
    }();
    return QLocale().toString(time.toLocalTime().time(), format);
}

qint64 TerminalOutputList::contentHeight() const
{
    if (m_rows.empty()) {
        const int placeholder = QFontMetrics(ComponentStyle::monospaceFont(11)).height();
        return 2 * inset + 40 + placeholder;
    }
    return 2 * inset + (m_bottoms.back() - m_base);
}

qint64 TerminalOutputList::rowTop(qsizetype index) const
{
    // With bottoms 14, 30 and 60 and a gap of 2, dropping the first row makes m_base 16, and the
    // next row's top is 30 - 14 - 16 = 0 below the inset.
    return inset + m_bottoms[size_t(index)] - m_rows[size_t(index)].height - m_base;
}

int TerminalOutputList::rowHeight(qsizetype index) const
{
    return m_rows[size_t(index)].height;
}

QString TerminalOutputList::selectedText() const
{
    if (!m_anchor || !m_extent || *m_anchor == *m_extent || m_rows.empty())
        return {};
    const Position from = std::min(*m_anchor, *m_extent);
    const Position to = std::max(*m_anchor, *m_extent);
    // Sequence numbers in m_rows are consecutive, since rows are added only at the end and dropped
    // only at the front, so subtraction gives the index. If the selection's first row was dropped,
    // copying starts at offset 0 of the oldest row left. A wrapped line is copied without breaks
    // at its wraps.
    const qint64 firstSequence = m_rows.front().sequence;
    QStringList parts;
    for (qint64 sequence = std::max(from.sequence, firstSequence); sequence <= to.sequence; ++sequence) {
        const qsizetype index = qsizetype(sequence - firstSequence);
        if (index >= qsizetype(m_rows.size()))
            break;
        const QString &text = m_rows[size_t(index)].line.text;
        const int start = sequence == from.sequence ? from.offset : 0;
        const int end = sequence == to.sequence ? to.offset : int(text.size());
        parts.append(text.mid(start, qMax(0, end - start)));
    }
    return parts.join(QLatin1Char('\n'));
}

void TerminalOutputList::selectAll()
{
    if (m_rows.empty())
        return;
    m_anchor = Position { m_rows.front().sequence, 0 };
    m_extent = Position { m_rows.back().sequence, int(m_rows.back().line.text.size()) };
    viewport()->update();
}

QSize TerminalOutputList::sizeHint() const
{
    const qint64 height = std::min<qint64>(contentHeight(), m_maximumListHeight);
    return { 320, int(height) };
}

QSize TerminalOutputList::minimumSizeHint() const
{
    return { 120, int(std::min<qint64>(contentHeight(), m_maximumListHeight)) };
}

int TerminalOutputList::textWidth() const
{
    int width = viewport()->width() - 2 * inset;
    if (m_showTimestamps)
        width -= timeColumnWidth + columnSpacing;
    return qMax(m_charWidth, width);
}

// Wraps all rows afresh for the present width and resets the offsets. The scroll range is left as
// it was, so the caller must follow with contentChanged or updateScrollRange.
void TerminalOutputList::remeasureAll()
{
    const int width = textWidth();
    const int columns = qMax(1, width / m_charWidth);
    m_measuredColumns = columns;
    const QFontMetricsF metrics(m_font);
    for (Row &row : m_rows)
        row.height = int(rowStarts(row.line.text, columns, width, metrics).size()) * m_lineSpacing;
    rebuildOffsets();
}

void TerminalOutputList::rebuildOffsets()
{
    m_bottoms.clear();
    m_base = 0;
    qint64 bottom = 0;
    for (const Row &row : m_rows) {
        bottom += (m_bottoms.empty() ? 0 : rowSpacing) + row.height;
        m_bottoms.push_back(bottom);
    }
}

// Takes rows off the front without rewriting the remaining bottoms: only m_base moves on. The bar
// goes back by the height removed, so the rows in view stay in place, or stops at 0 when those
// rows are themselves gone. The removed bottom has to be read before the erase.
void TerminalOutputList::dropOldest(qsizetype count)
{
    count = std::min<qsizetype>(count, qsizetype(m_rows.size()));
    if (count <= 0)
        return;
    const qint64 removedBottom = m_bottoms[size_t(count - 1)];
    const qint64 removedHeight = removedBottom + rowSpacing - m_base;
    m_rows.erase(m_rows.begin(), m_rows.begin() + count);
    m_bottoms.erase(m_bottoms.begin(), m_bottoms.begin() + count);
    // The first kept row's top is the removed rows' bottom plus one gap.
    m_base = m_rows.empty() ? 0 : removedBottom + rowSpacing;
    QScrollBar *bar = verticalScrollBar();
    bar->setValue(int(std::max<qint64>(0, bar->value() - removedHeight)));
}

void TerminalOutputList::contentChanged(bool newestChanged)
{
    // The range comes first because scrollToNewest aims at the bar's maximum.
    updateScrollRange();
    // Once the content exceeds the cap and the widget has reached it, the size hint no longer
    // changes, so the layout is left alone.
    if (contentHeight() <= m_maximumListHeight || height() < m_maximumListHeight)
        updateGeometry();
    Q_EMIT lineCountChanged(lineCount());
    if (newestChanged && !m_rows.empty())
        scrollToNewest(MotionDriver::animationsEnabled() && isVisible());
    viewport()->update();
}

void TerminalOutputList::scrollToNewest(bool animated)
{
    QScrollBar *bar = verticalScrollBar();
    const int target = bar->maximum();
    // A running animation is stopped on both paths; its next step would otherwise pull the bar
    // back towards the old target.
    if (!animated) {
        m_scrollAnimation->stop();
        bar->setValue(target);
        return;
    }
    m_scrollAnimation->stop();
    m_scrollAnimation->setStartValue(bar->value());
    m_scrollAnimation->setEndValue(target);
    m_scrollAnimation->start();
}

void TerminalOutputList::updateScrollRange()
{
    QScrollBar *bar = verticalScrollBar();
    const qint64 maximum = std::max<qint64>(0, contentHeight() - viewport()->height());
    // The height is kept in 64 bits, but a scroll bar takes an int, so the range is capped.
    bar->setRange(0, int(std::min<qint64>(maximum, std::numeric_limits<int>::max())));
    bar->setPageStep(viewport()->height());
    bar->setSingleStep(m_lineSpacing * 3);
}

// Finds the first row whose bottom is at or below the point. With bottoms 14, 30 and 60, 14 gives
// row 0 and 15, in the gap, gives row 1. A point past the end gives the last row, and an empty
// list gives -1, so callers raise the result to 0.
qsizetype TerminalOutputList::rowAt(qint64 contentY) const
{
    const qint64 absolute = contentY - inset + m_base;
    const auto it = std::lower_bound(m_bottoms.begin(), m_bottoms.end(), absolute);
    return std::min<qsizetype>(qsizetype(it - m_bottoms.begin()), qsizetype(m_rows.size()) - 1);
}

std::optional<TerminalOutputList::Position> TerminalOutputList::positionAt(const QPoint &point) const
{
    if (m_rows.empty())
        return std::nullopt;
    const qint64 contentY = qint64(point.y()) + verticalScrollBar()->value();
    const qsizetype index = std::max<qsizetype>(0, rowAt(contentY));
    const Row &row = m_rows[size_t(index)];
    const qint64 top = rowTop(index);
    // The point is in the top inset or in the gap above this row, so it counts as the row's start.
    if (contentY < top)
        return Position { row.sequence, 0 };
    const int width = textWidth();
    const QFontMetricsF metrics(m_font);
    const QList<int> starts = rowStarts(row.line.text, qMax(1, width / m_charWidth), width, metrics);
    const qsizetype visualRow = std::clamp<qsizetype>((contentY - top) / m_lineSpacing, 0, starts.size() - 1);
    const int start = starts.at(visualRow);
    const int end = visualRow + 1 < starts.size() ? starts.at(visualRow + 1) : int(row.line.text.size());
    const int textLeft = inset + (m_showTimestamps ? timeColumnWidth + columnSpacing : 0);
    const qreal x = point.x() - textLeft;
    int offset = start;
    qreal advance = 0;
    while (offset < end) {
        const qreal step = metrics.horizontalAdvance(row.line.text.at(offset));
        // A click goes to the nearer side of a character: with characters 7 wide, x = 10 stops at
        // offset 1 (7 + 3.5 > 10) and x = 11 at offset 2.
        if (advance + step / 2 > x)
            break;
        advance += step;
        ++offset;
    }
    return Position { row.sequence, offset };
}

QUuid TerminalOutputList::newestId() const
{
    return m_rows.empty() ? QUuid() : m_rows.back().line.id;
}

void TerminalOutputList::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), TerminalOutputColors::background());
    if (m_rows.empty()) {
        painter.setFont(ComponentStyle::monospaceFont(11));
        // The box is always dark, so its texts use the dark scheme's levels.
        painter.setPen(ComponentStyle::tertiary(ColorScheme::dark));
        painter.drawText(viewport()->rect().adjusted(inset, inset + 20, -inset, -inset - 20), Qt::AlignCenter,
            tr("Waiting for output..."));
        return;
    }
    const qint64 scroll = verticalScrollBar()->value();
    const int width = textWidth();
    const int columns = qMax(1, width / m_charWidth);
    const QFontMetricsF metrics(m_font);
    const int textLeft = inset + (m_showTimestamps ? timeColumnWidth + columnSpacing : 0);
    // The selection's ends, in order; plain values (not optionals) so both are always set.
    const bool hasSelection = m_anchor && m_extent;
    const Position from = hasSelection ? std::min(*m_anchor, *m_extent) : Position {};
    const Position to = hasSelection ? std::max(*m_anchor, *m_extent) : Position {};
    const QColor selection = ComponentStyle::withAlpha(Theme::accent(), 0.45);
    painter.setFont(m_font);
    const qsizetype first = rowAt(scroll);
    for (qsizetype index = std::max<qsizetype>(0, first); index < qsizetype(m_rows.size()); ++index) {
        const qint64 top = rowTop(index) - scroll;
        if (top > viewport()->height())
            break;
        const Row &row = m_rows[size_t(index)];
        const QString &text = row.line.text;
        const QList<int> starts = rowStarts(text, columns, width, metrics);
        if (m_showTimestamps) {
            painter.setFont(ComponentStyle::monospaceFont(11));
            painter.setPen(ComponentStyle::quaternary(ColorScheme::dark).lighter(160));
            painter.drawText(QRect(inset, int(top), timeColumnWidth, m_lineSpacing), Qt::AlignLeft | Qt::AlignVCenter,
                timeText(row.line.timestamp));
            painter.setFont(m_font);
        }
        const bool selected = hasSelection && row.sequence >= from.sequence && row.sequence <= to.sequence;
        const int selectionStart = selected && row.sequence == from.sequence ? from.offset : 0;
        const int selectionEnd = selected && row.sequence == to.sequence ? to.offset : int(text.size());
        painter.setPen(TerminalOutputColors::forType(row.line.type));
        for (qsizetype visual = 0; visual < starts.size(); ++visual) {
            const int start = starts.at(visual);
            const int end = visual + 1 < starts.size() ? starts.at(visual + 1) : int(text.size());
            const int y = int(top) + int(visual) * m_lineSpacing;
            // A line taller than the viewport may begin far above it, so its hidden visual rows
            // are skipped one by one.
            if (y + m_lineSpacing < 0)
                continue;
            if (y > viewport()->height())
                break;
            const QString segment = displayed(text.mid(start, end - start));
            if (selected && selectionStart < end && selectionEnd > start) {
                // Offsets become relative to this visual row: in a row of 80 to 160, a selection
                // of 70 to 90 paints characters 0 to 10. An empty range within the row is still
                // drawn 2 wide.
                const int a = std::max(start, selectionStart) - start;
                const int b = std::min(end, selectionEnd) - start;
                const qreal x0 = metrics.horizontalAdvance(segment.left(a));
                const qreal x1 = metrics.horizontalAdvance(segment.left(b));
                painter.fillRect(QRectF(textLeft + x0, y, std::max<qreal>(x1 - x0, 2), m_lineSpacing), selection);
            }
            painter.drawText(QPointF(textLeft, y + metrics.ascent()), segment);
        }
    }
}

void TerminalOutputList::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // Read before remeasuring changes the range, so that a view that was at the end can be put
    // back there.
    const bool atBottom = verticalScrollBar()->value() >= verticalScrollBar()->maximum();
    if (qMax(1, textWidth() / m_charWidth) != m_measuredColumns)
        remeasureAll();
    updateScrollRange();
    if (atBottom)
        verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

void TerminalOutputList::showEvent(QShowEvent *event)
{
    QAbstractScrollArea::showEvent(event);
    updateScrollRange();
    if (!m_rows.empty())
        scrollToNewest(false);
}

void TerminalOutputList::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    // Both ends start at the same place, which replaces an older selection and counts as empty in
    // selectedText until the mouse moves.
    m_anchor = positionAt(event->position().toPoint());
    m_extent = m_anchor;
    m_selecting = true;
    viewport()->update();
}

void TerminalOutputList::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_selecting)
        return;
    m_extent = positionAt(event->position().toPoint());
    viewport()->update();
}

void TerminalOutputList::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_selecting && event->button() == Qt::LeftButton) {
        m_extent = positionAt(event->position().toPoint());
        m_selecting = false;
        viewport()->update();
    }
}

void TerminalOutputList::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Copy)) {
        const QString text = selectedText();
        // With nothing selected the clipboard keeps its content, yet the key is still taken.
        if (!text.isEmpty())
            QApplication::clipboard()->setText(text);
        event->accept();
        return;
    }
    if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
        event->accept();
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void TerminalOutputList::scrollContentsBy(int, int)
{
    // No pixels are shifted: paintEvent reads the bar's value and places the rows from it, so a
    // repaint is the whole scroll.
    viewport()->update();
}

} // namespace tessary
