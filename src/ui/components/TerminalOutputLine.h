#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

namespace tessary {

// One line of command output, without its line break, with the stream it came from.
struct TerminalOutputLine
{
    enum class OutputType { stdout, stderr, system };

    QUuid id;
    QString text;
    OutputType type = OutputType::stdout;
    QDateTime timestamp;

    TerminalOutputLine() = default;
    TerminalOutputLine(const QUuid &lineId, const QString &lineText, OutputType lineType, const QDateTime &time)
        : id(lineId)
        , text(lineText)
        , type(lineType)
        , timestamp(time)
    { }

    // A fresh line recorded now.
    static TerminalOutputLine make(const QString &text, OutputType type);
    // Lines read at one moment (one piece of output) share its time.
    static QList<TerminalOutputLine> make(const QStringList &texts, OutputType type);
    // A random (version 4) identity from the process's generator: output arrives by the thousand, and
    // asking the system's entropy source for each line would cost a system call per line.
    static QUuid newId();

    friend bool operator==(const TerminalOutputLine &, const TerminalOutputLine &) = default;
};

} // namespace tessary
