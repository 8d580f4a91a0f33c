#pragma once

#include "ui/components/TerminalOutputLine.h"

#include <QList>
#include <QPixmap>
#include <QWidget>

class QAbstractButton;

namespace tessary {

class TerminalOutputList;

// A compact, always-dark console box: a header with the terminal symbol, a title, the number of lines
// and an optional collapse control, above the scrolling list of output lines (TerminalOutputList),
// which shows "Waiting for output..." while there is nothing. New lines bring the newest into view.
class TerminalOutputView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int cornerRadius = 8;

    TerminalOutputView(
        const QString &title, qreal maxHeight, bool isCollapsible, bool showTimestamps, QWidget *parent = nullptr);

    void setLines(const QList<TerminalOutputLine> &lines);
    void appendLines(const QList<TerminalOutputLine> &lines);
    TerminalOutputList *list() const { return m_list; }

    QString title() const { return m_title; }
    bool isCollapsible() const { return m_isCollapsible; }
    bool isExpanded() const { return m_isExpanded; }
    void setExpanded(bool expanded);
    // Null unless collapsible.
    QAbstractButton *toggleButton() const { return m_toggle; }

    // "1 line", "2 lines"; empty for no lines.
    static QString lineCountText(qsizetype count);
    QString headerCountText() const;
    int headerHeight() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void placeChildren();
    void refreshToggle();
    // The box, the header strip, the symbol, the title and the border: painted again only when the
    // size, the collapsed state or the appearance change, not for every new line.
    QPixmap chrome() const;

    QString m_title;
    bool m_isCollapsible;
    bool m_isExpanded = true;
    TerminalOutputList *m_list;
    QAbstractButton *m_toggle = nullptr;
    mutable QPixmap m_chrome;
    mutable QString m_chromeKey;
};

} // namespace tessary
