/*
 * Turns a growing text into typed output lines. follow checks with continues whether the new text
 * extends the last one, feeds the splitter just the added part and ends with remember, which
 * stores the length and two samples for the next check. flush hands out what the splitter still
 * holds, and lines does the whole job in one go without touching that state.
 */
#include "views/build/BuildOutputFollower.h"

#include <QDateTime>

namespace tessary {

namespace {

using Type = TerminalOutputLine::OutputType;

} // namespace

BuildOutputFollower::Update BuildOutputFollower::follow(const QString &text)
{
    Update update;
    if (!continues(text)) {
        update.reset = true;
        m_splitter = TerminalLineSplitter();
        m_seen = 0;
    }
    // If 100 characters were seen and the text now has 130, only the last 30 reach the splitter.
    // After a reset m_seen is 0, so the whole text goes in.
    const QStringList completed = m_splitter.append(text.mid(m_seen));
    update.lines = take(completed);
    remember(text);
    return update;
}

QList<TerminalOutputLine> BuildOutputFollower::flush()
{
    const QString rest = m_splitter.flush();
    return rest.isEmpty() ? QList<TerminalOutputLine>() : take({ rest });
}

void BuildOutputFollower::clear()
{
    m_splitter = TerminalLineSplitter();
    m_seen = 0;
    m_head.clear();
    m_tail.clear();
}

QList<TerminalOutputLine> BuildOutputFollower::lines(const QString &text)
{
    TerminalLineSplitter splitter;
    QStringList pieces = splitter.append(text);
    pieces.append(splitter.flush());
    return take(pieces);
}

TerminalOutputLine::OutputType BuildOutputFollower::typeOf(QStringView line)
{
    // Whole characters: a warning sign without its variation selector is ordinary output.
    static const struct
    {
        QString prefix;
        Type type;
    } prefixes[] = {
        { QStringLiteral("\u25B6"), Type::system },
        { QString::fromUcs4(U"\U0001F389"), Type::system },
        { QString::fromUcs4(U"\U0001F4E6"), Type::system },
        { QStringLiteral("\u26A0\uFE0F"), Type::stderr },
        { QStringLiteral("\u274C"), Type::stderr },
        { QStringLiteral("\u2713"), Type::system },
        { QString::fromUcs4(U"\U0001F5D1\uFE0F"), Type::system },
        { QStringLiteral("\u23ED"), Type::system },
    };
    for (const auto &entry : prefixes) {
        if (line.startsWith(entry.prefix))
            return entry.type;
    }
    return Type::stdout;
}

void BuildOutputFollower::remember(const QString &text)
{
    // With 200 characters seen, the head holds positions 0 to 47 and the tail 152 to 199; a text
    // of up to 48 characters is held whole in both.
    m_seen = text.size();
    m_head = text.left(fingerprintLength);
    m_tail = text.right(fingerprintLength);
}

bool BuildOutputFollower::continues(const QString &text) const
{
    if (text.size() < m_seen)
        return false;
    // Nothing seen yet, so any text counts as a continuation and no reset is reported.
    if (m_seen == 0)
        return true;
    // The start and the end seen last must both still be where they were.
    return QStringView(text).left(m_head.size()) == m_head
        && QStringView(text).mid(m_seen - m_tail.size(), m_tail.size()) == m_tail;
}

QList<TerminalOutputLine> BuildOutputFollower::take(const QStringList &texts)
{
    QList<TerminalOutputLine> result;
    const QDateTime now = QDateTime::currentDateTime();
    for (const QString &piece : texts) {
        if (!piece.isEmpty())
            result.append(TerminalOutputLine(TerminalOutputLine::newId(), piece, typeOf(piece), now));
    }
    return result;
}

} // namespace tessary
