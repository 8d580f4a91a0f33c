#pragma once

#include "ui/components/TerminalOutputLine.h"

#include <QAbstractScrollArea>
#include <QFont>
#include <QList>
#include <QUuid>

#include <deque>
#include <optional>

class QVariantAnimation;

namespace tessary {

// The scrolling list of a terminal output box: the lines painted in their stream colours, wrapped at
// any character, with an optional time column, selectable with the mouse and copied with the copy
// shortcut. Lines are kept with their measured heights and running offsets, so appending costs only
// the new lines and painting only the rows in view. With a line limit the oldest lines go first.
// Whenever the newest line changes (by identity), the list scrolls to it.
class TerminalOutputList : public QAbstractScrollArea
{
    Q_OBJECT

public:
    static constexpr int inset = 12;
    static constexpr int rowSpacing = 2;
    static constexpr int timeColumnWidth = 60;
    static constexpr int columnSpacing = 8;

    explicit TerminalOutputList(QWidget *parent = nullptr);

    // Replaces the lines. A list that continues the one shown (the same lines, more after them, or
    // the oldest ones dropped) is taken over by appending only what is new.
    void setLines(const QList<TerminalOutputLine> &lines);
    void appendLines(const QList<TerminalOutputLine> &lines);
    void clear();
    QList<TerminalOutputLine> lines() const;
    qsizetype lineCount() const { return qsizetype(m_rows.size()); }

    // At most this many lines are kept (0: no limit).
    void setMaximumLineCount(qsizetype count);
    qsizetype maximumLineCount() const { return m_maximumLineCount; }

    void setShowTimestamps(bool show);
    bool showTimestamps() const { return m_showTimestamps; }
    void setMaximumListHeight(int height);

    // The time column's text for a moment: hour, minute and second in the user's locale.
    static QString timeText(const QDateTime &time);

    // The content's full height, insets included.
    qint64 contentHeight() const;
    // Top of a row in content coordinates, and its height.
    qint64 rowTop(qsizetype index) const;
    int rowHeight(qsizetype index) const;
    // The selected text, lines joined with "\n".
    QString selectedText() const;
    void selectAll();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void lineCountChanged(qsizetype count);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    struct Row
    {
        TerminalOutputLine line;
        int height = 0;
        // Sequence number of the line since the list began; selections refer to it.
        qint64 sequence = 0;
    };
    struct Position
    {
        qint64 sequence = 0;
        int offset = 0;
        friend auto operator<=>(const Position &, const Position &) = default;
    };

    int textWidth() const;
    int measure(const QString &text) const;
    // Measures and appends, dropping the oldest beyond the limit.
    void pushRows(const QList<TerminalOutputLine> &lines);
    void remeasureAll();
    void rebuildOffsets();
    void dropOldest(qsizetype count);
    void contentChanged(bool newestChanged);
    void scrollToNewest(bool animated);
    void updateScrollRange();
    qsizetype rowAt(qint64 contentY) const;
    std::optional<Position> positionAt(const QPoint &viewportPoint) const;
    QUuid newestId() const;

    std::deque<Row> m_rows;
    // Bottom of each row (without spacing) from the top of the first row ever appended.
    std::deque<qint64> m_bottoms;
    qint64 m_base = 0;
    qint64 m_nextSequence = 0;
    qsizetype m_maximumLineCount = 0;
    bool m_showTimestamps = false;
    int m_maximumListHeight = 220;
    QFont m_font;
    int m_lineSpacing = 0;
    int m_charWidth = 0;
    int m_measuredColumns = 0;
    std::optional<Position> m_anchor;
    std::optional<Position> m_extent;
    bool m_selecting = false;
    QVariantAnimation *m_scrollAnimation = nullptr;
};

} // namespace tessary
