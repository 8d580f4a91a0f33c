#include "core/GitProgress.h"

#include "core/TextScan.h"

#include <QRegularExpression>

namespace tessary {

namespace {

// Unicode properties so that \w, \s and \d mean what they mean in git's own locale-independent output
// and in ICU, whose syntax these patterns were written in.
const QRegularExpression &percentPattern()
{
    static const QRegularExpression pattern(
        QStringLiteral(R"(([\w\s]+):\s*(\d+)%\s*\((\d+)/(\d+)\))"), QRegularExpression::UseUnicodePropertiesOption);
    return pattern;
}

const QRegularExpression &donePattern()
{
    static const QRegularExpression pattern(QStringLiteral(R"(([\w\s]+):\s*(\d+),\s*done)"),
        QRegularExpression::UseUnicodePropertiesOption | QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

qint64 wholeNumber(QStringView digits)
{
    bool ok = false;
    const qint64 value = digits.toLongLong(&ok);
    return ok ? value : 0;
}

std::optional<GitProgress> parseLine(QStringView line)
{
    const QRegularExpressionMatch percent = percentPattern().match(line);
    if (percent.hasMatch()) {
        GitProgress progress;
        progress.phase = trimBlanks(percent.capturedView(1)).toString();
        progress.percent = double(wholeNumber(percent.capturedView(2))) / 100.0;
        progress.current = wholeNumber(percent.capturedView(3));
        progress.total = wholeNumber(percent.capturedView(4));
        return progress;
    }
    const QRegularExpressionMatch done = donePattern().match(line);
    if (done.hasMatch()) {
        GitProgress progress;
        progress.phase = trimBlanks(done.capturedView(1)).toString();
        progress.current = progress.total = wholeNumber(done.capturedView(2));
        progress.percent = 1.0;
        return progress;
    }
    return std::nullopt;
}

} // namespace

std::optional<GitProgress> GitProgress::parse(const QString &text)
{
    // Walk the lines backwards so a burst of redraws costs one match: the last state wins.
    qsizetype end = text.size();
    while (end > 0) {
        qsizetype start = end;
        while (start > 0 && !isLineBreak(text[start - 1]))
            --start;
        const QStringView line = trimBlanks(QStringView(text).mid(start, end - start));
        if (!line.isEmpty()) {
            if (auto progress = parseLine(line))
                return progress;
        }
        end = start - 1;
    }
    return std::nullopt;
}

} // namespace tessary
