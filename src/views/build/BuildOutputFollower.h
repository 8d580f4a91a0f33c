#pragma once

#include "ui/components/TerminalLineSplitter.h"
#include "ui/components/TerminalOutputLine.h"

#include <QList>
#include <QString>
#include <QStringView>

namespace tessary {

// Follows the build transcript as it grows, so each change costs what was added rather than what the
// transcript holds. The transcript only grows at its end between cuts; a cut (it keeps its newest part
// behind a marker line) or a fresh start shows as a text that no longer continues the one seen, and
// then the lines are made again from the whole text.
class BuildOutputFollower
{
public:
    struct Update
    {
        // True when the lines shown so far must be dropped first.
        bool reset = false;
        QList<TerminalOutputLine> lines;
    };

    // The new complete lines of `text`, the whole transcript as it is now.
    Update follow(const QString &text);
    // The unfinished last line, when the build has stopped writing.
    QList<TerminalOutputLine> flush();
    void clear();

    // One row per non-empty line, typed by how it begins.
    static QList<TerminalOutputLine> lines(const QString &text);
    static TerminalOutputLine::OutputType typeOf(QStringView line);

private:
    static constexpr qsizetype fingerprintLength = 48;

    void remember(const QString &text);
    bool continues(const QString &text) const;
    static QList<TerminalOutputLine> take(const QStringList &texts);

    TerminalLineSplitter m_splitter;
    qsizetype m_seen = 0;
    QString m_head;
    QString m_tail;
};

} // namespace tessary
