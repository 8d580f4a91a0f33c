/*
 * Turns a finished step's exit code and output into a verdict, with a message when it failed.
 * Special exit codes get fixed messages; for other failures the output is split into trimmed lines
 * and searched from the end for the one that best explains the failure. The chosen line is cut to
 * a readable length, and the bare exit code is reported when the output has no usable line.
 */
#include "services/creation/run/StepJudgement.h"

#include "services/creation/run/GraphemeClusters.h"

#include <QCoreApplication>
#include <QList>
#include <QStringView>

#include <algorithm>
#include <array>

namespace tessary {

namespace {

constexpr qint32 silenceExitCode = 124;
// Counted in user-perceived characters; the dots that mark a cut come on top.
constexpr qsizetype longestSummary = 200;

// The end of an rsync run that got through its whole file list.
const QString statisticsFooter = QStringLiteral("Number of files:");

// Lines that say what went wrong, in the order they are tried.
constexpr std::array<QStringView, 17> failureKeywords = {
    u"error:",
    u"fatal:",
    u"failed",
    u"exception",
    u"not found",
    u"permission denied",
    u"no such file",
    u"command not found",
    u"could not",
    u"cannot",
    u"unable to",
    u"is not empty",
    u"already exists",
    u"denied",
    u"invalid",
    u"aborted",
    u"refused",
};

QStringView trimmedOfBlanks(QStringView line)
{
    qsizetype begin = 0;
    qsizetype end = line.size();
    while (begin < end && (line[begin] == u' ' || line[begin] == u'\t'))
        ++begin;
    while (end > begin && (line[end - 1] == u' ' || line[end - 1] == u'\t'))
        --end;
    return line.sliced(begin, end - begin);
}

// The views point into output, which must outlive the list.
QList<QStringView> meaningfulLines(const QString &output)
{
    QList<QStringView> lines;
    for (const QStringView line : QStringView(output).split(u'\n')) {
        const QStringView trimmed = trimmedOfBlanks(line);
        if (!trimmed.isEmpty())
            lines.append(trimmed);
    }
    return lines;
}

// Expects text already in lower case, as namesAFailure does, because the comparisons are
// case-sensitive.
bool isDecisiveError(const QString &lower)
{
    return lower.contains(u"rsync error:") || lower.startsWith(u"rsync:") || lower.contains(u"error:")
        || lower.contains(u"fatal:") || lower.contains(u"permission denied (");
}

// Progress counters, bare paths, rulers and usage banners name words like "failed" without being the
// reason for a failure.
bool isNoise(QStringView line)
{
    // Matches counters such as "[12/340] copying failed.png".
    if (line.startsWith(u'[') && line.contains(u'/') && line.contains(u']'))
        return true;
    // A path without spaces, such as "src/failed/index.js".
    if (!line.contains(u' ') && line.contains(u'/'))
        return true;
    // An empty line would pass as a ruler too, but meaningfulLines has already dropped those.
    if (std::all_of(line.begin(), line.end(), [](QChar c) { return c == u'=' || c == u'-' || c == u' '; }))
        return true;
    return line.startsWith(u"create-project [") || line.startsWith(u"Usage:");
}

bool namesAFailure(const QString &lower)
{
    return std::any_of(
        failureKeywords.begin(), failureKeywords.end(), [&](QStringView keyword) { return lower.contains(keyword); });
}

QString shortened(QStringView line)
{
    // endOfFirst returns the line's size when it is short enough, so reaching the end means
    // nothing was cut.
    const qsizetype end = GraphemeClusters::endOfFirst(line, longestSummary);
    if (end >= line.size())
        return line.toString();
    return line.first(end).toString() + QStringLiteral("...");
}

} // namespace

std::optional<QString> StepJudgement::summarizeStepFailure(const QString &output)
{
    const QList<QStringView> lines = meaningfulLines(output);
    if (lines.isEmpty())
        return std::nullopt;
    // The strong markers are tried over the whole output before the weaker keywords. With "fatal:
    // no remote" followed by "setup failed", the earlier "fatal:" line wins. Noise is not filtered
    // here, so "[3/9] error: x" still counts.
    for (auto line = lines.crbegin(); line != lines.crend(); ++line)
        if (isDecisiveError(line->toString().toLower()))
            return shortened(*line);
    // Lower-casing is for matching; the summary keeps the line's own case.
    for (auto line = lines.crbegin(); line != lines.crend(); ++line)
        if (!isNoise(*line) && namesAFailure(line->toString().toLower()))
            return shortened(*line);
    // Nothing names a failure, so the last line stands in, even if it is noise.
    return shortened(lines.last());
}

// The order of the checks matters: success and a tolerated transfer are settled before the exit
// code is looked at more closely, and the output is summarized only when the code has no fixed
// message.
StepJudgement StepJudgement::judge(
    qint32 exitCode, bool toleratesPartialTransfer, const QString &output, bool inTerminalSession)
{
    if (exitCode == 0)
        return {};
    // The footer shows that rsync reached its end; without it the step is judged as failed even
    // when partial transfers are tolerated.
    if (toleratesPartialTransfer && output.contains(statisticsFooter))
        return { Verdict::toleratedPartialTransfer, {} };
    QString message;
    // The advice differs because taking over the terminal needs a terminal session.
    if (exitCode == silenceExitCode && !inTerminalSession)
        message = QCoreApplication::translate("ProjectCreationViewModel",
            "The step printed nothing for 10 minutes and was stopped. Run its command in the terminal to see what it "
            "was waiting for.");
    else if (exitCode == silenceExitCode)
        message = QCoreApplication::translate("ProjectCreationViewModel",
            "The step went silent for 10 minutes and was stopped. Take Over Terminal to inspect, or Retry Step.");
    else if (exitCode < 0)
        message = QCoreApplication::translate(
            "ProjectCreationViewModel", "The build shell ended unexpectedly before this step could finish.");
    else if (std::optional<QString> summary = summarizeStepFailure(output))
        message = *summary;
    else
        message = QCoreApplication::translate("ProjectCreationViewModel", "Command exited with code %1").arg(exitCode);
    return { Verdict::failed, message };
}

} // namespace tessary
