#pragma once

#include "views/build/BuildOutputFollower.h"

#include <QWidget>

class QLabel;

namespace tessary {

class TerminalOutputList;
class ThinkingSpinner;

// The text a build has printed so far, on a dark terminal-styled pane: a title bar with the line
// count above one row per output line, coloured as standard, error or system output, following the
// end as lines arrive. Before the first line, a spinner and a message.
class BuildTerminalPane : public QWidget
{
    Q_OBJECT

public:
    static constexpr int titleBarHeight = 30;

    explicit BuildTerminalPane(const QString &emptyMessage, QWidget *parent = nullptr);

    // The whole output as it is now; only what was added since the last call is read.
    void setOutput(const QString &output);
    // The last line, when nothing more will be written to it.
    void finishOutput();

    TerminalOutputList *list() const { return m_list; }
    qsizetype lineCount() const;
    QString countText() const;
    bool showsEmptyMessage() const;
    QString emptyMessage() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refreshPlaceholder();

    BuildOutputFollower m_follower;
    bool m_hasOutput = false;
    QLabel *m_count;
    QWidget *m_placeholder;
    ThinkingSpinner *m_spinner;
    QLabel *m_emptyMessage;
    TerminalOutputList *m_list;
};

} // namespace tessary
