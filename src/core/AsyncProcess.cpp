/*
 * Turns a described program run into a plain exit code and two texts. The overloads taking
 * separate arguments build a Command and pass it to the one that awaits CommandRun, which maps
 * each way a run can end to a ProcessResult. Output is decoded and trimmed only after the run has
 * finished, and standard error first loses the overwritten states of redrawn lines.
 */
#include "core/AsyncProcess.h"

#include "core/TextScan.h"

#include <qcoro/qcorofuture.h>

#include <climits>
#include <cmath>
#include <fcntl.h>
#include <unistd.h>

namespace tessary {

namespace {

constexpr qsizetype kChunk = 65536;

} // namespace

Command AsyncProcess::command(
    const QString &executable, const QStringList &arguments, const QString &workingDirectory, double timeout)
{
    Command command;
    command.executable = executable;
    command.arguments = arguments;
    // Left unset when empty, because the child would otherwise try to change to an empty path and
    // fail to start.
    if (!workingDirectory.isEmpty())
        command.workingDirectory = workingDirectory;
    // The range is checked as a double, before the cast. 1.5 becomes 1500 ms; zero or a negative
    // value becomes a limit of 0 ms, not an unlimited run.
    if (std::isfinite(timeout) && timeout * 1000.0 < double(INT_MAX))
        command.timeout = std::chrono::milliseconds(timeout > 0 ? qint64(timeout * 1000.0) : 0);
    return command;
}

QCoro::Task<ProcessResult> AsyncProcess::execute(
    const QString &executable, const QStringList &arguments, const QString &workingDirectory, double timeout)
{
    return execute(command(executable, arguments, workingDirectory, timeout));
}

QCoro::Task<ProcessResult> AsyncProcess::execute(const QString &executable, const QStringList &arguments,
    const QString &workingDirectory, double timeout, const QProcessEnvironment &environment)
{
    Command described = command(executable, arguments, workingDirectory, timeout);
    described.environment = environment.toStringList();
    return execute(std::move(described));
}

QCoro::Task<ProcessResult> AsyncProcess::execute(Command command, CommandRun::OutputHandler onOutput)
{
    // The command is not moved away, because the time-out message still reads its limit after the
    // await.
    const QFuture<CommandOutcome> finished = CommandRun::run(command, std::move(onOutput));
    const CommandOutcome outcome = co_await finished;
    switch (outcome.end) {
    case CommandOutcome::End::failedToStart:
        co_return ProcessResult { -1, {}, QStringLiteral("Failed to start process: ") + outcome.launchError };
    case CommandOutcome::End::timedOut:
        co_return ProcessResult { -1, {},
            timeoutMessage(double(command.timeout.value_or(std::chrono::milliseconds(0)).count()) / 1000.0) };
    case CommandOutcome::End::exited:
        break;
    }
    ProcessResult result;
    // A child ended by a signal reports the signal's number here, for example 9 for SIGKILL.
    result.exitCode = outcome.exit.status;
    // Strict UTF-8: output that is not valid as a whole gives empty text.
    result.standardOutput = strictUtf8(outcome.standardOutput).value_or(QString()).trimmed();
    result.standardError = collapseCarriageReturns(strictUtf8(outcome.standardError).value_or(QString())).trimmed();
    co_return result;
}

QString AsyncProcess::timeoutMessage(double timeout)
{
    // The bound lies just below the largest qint64, so the cast stays defined. 30.9 gives 30; a
    // value that is not finite gives 0.
    const qint64 seconds = std::isfinite(timeout) && std::abs(timeout) < 9.2e18 ? qint64(std::trunc(timeout)) : 0;
    return QStringLiteral("Process timed out after ") + QString::number(seconds) + QStringLiteral(" seconds");
}

QString AsyncProcess::collapseCarriageReturns(const QString &text)
{
    if (!text.contains(QLatin1Char('\r')))
        return text;
    // Lines end at line feeds that are not part of a CR LF pair; inside a line, pieces end at carriage
    // returns that are not part of one. A line becomes its last non-empty piece.
    QString result;
    result.reserve(text.size());
    QString lastPiece;
    QString piece;
    const qsizetype size = text.size();
    auto endPiece = [&] {
        // An empty piece replaces nothing, so "50%" followed by a lone carriage return at the end
        // of the text still yields "50%".
        if (!piece.isEmpty())
            lastPiece = piece;
        piece.clear();
    };
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r') && i + 1 < size && text.at(i + 1) == QLatin1Char('\n')) {
            piece += QStringLiteral("\r\n");
            ++i;
        } else if (c == QLatin1Char('\r')) {
            endPiece();
        } else if (c == QLatin1Char('\n')) {
            endPiece();
            result += lastPiece;
            result += QLatin1Char('\n');
            // Without this reset an empty line would repeat the text of the line before it.
            lastPiece.clear();
        } else {
            piece += c;
        }
    }
    // The last line may have no line feed, so its piece is still pending here.
    endPiece();
    result += lastPiece;
    return result;
}

QByteArray AsyncProcess::readAvailableData(int fd)
{
    // The descriptor's other flags are kept. Without O_NONBLOCK the loop below would hang on an
    // empty pipe whose writer is still open.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) < 0)
        return {};
    QByteArray bytes;
    char chunk[kChunk];
    for (;;) {
        const ssize_t count = ::read(fd, chunk, sizeof chunk);
        // Zero is the end of the data and -1 covers "nothing more right now" as well as errors;
        // either way the bytes read so far are returned.
        if (count < 1)
            break;
        bytes.append(chunk, count);
    }
    return bytes;
}

} // namespace tessary
