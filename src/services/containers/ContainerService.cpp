/*
 * Finds the container engine's command line tool, runs it, and turns what it prints into text fit
 * for a message. A command goes from runCLI() through runCommand(), which resolves the tool's path
 * and prepares the environment, to runEngine(), which starts the process and waits for its end.
 * The path comes from the remembered answer, then the fixed paths, then a login shell; callers
 * that ask during the shell's lookup share its future in m_lookup. The text helpers at the end
 * pick a single readable line out of error or progress output.
 */
#include "services/containers/ContainerService.h"

#include "core/Command.h"
#include "core/CommandRun.h"
#include "core/FireAndForget.h"
#include "core/SharedInstance.h"
#include "core/StripAnsi.h"
#include "core/TextScan.h"
#include "services/containers/internal/ContainerServiceParts.h"
#include "services/shell/PermissionsService.h"

#include <QFileInfo>
#include <QPointer>
#include <QProcessEnvironment>
#include <QPromise>

#include <qcoro/qcorofuture.h>

#include <cmath>
#include <csignal>

namespace tessary {

namespace {

// Splits at every line break, CR LF counting as one.
QStringList lines(const QString &text)
{
    // Empty pieces are dropped, so CR LF needs no case of its own and blank lines vanish. The text
    // after the last break is kept even without a break of its own.
    QStringList pieces;
    QString piece;
    for (const QChar c : text) {
        if (isLineBreak(c)) {
            if (!piece.isEmpty())
                pieces.append(piece);
            piece.clear();
        } else {
            piece.append(c);
        }
    }
    if (!piece.isEmpty())
        pieces.append(piece);
    return pieces;
}

QString decoded(const QByteArray &bytes)
{
    // Bytes that are not valid UTF-8 make the whole text empty.
    return strictUtf8(bytes).value_or(QString());
}

std::optional<std::chrono::milliseconds> timeoutDuration(double seconds)
{
    // Infinity, NaN and spans above 1e15 ms give nothing, which also keeps the conversion to
    // qint64 within its range. Otherwise 1.5 becomes 1500 ms, and zero or a negative number
    // becomes 0 ms.
    if (!std::isfinite(seconds) || seconds * 1000.0 > 1e15)
        return std::nullopt;
    return std::chrono::milliseconds(seconds > 0 ? qint64(seconds * 1000.0) : 0);
}

bool isExecutableFile(const QString &path)
{
    // A relative path is refused, since it would mean a different file in each working directory.
    const QFileInfo info(path);
    return info.isAbsolute() && info.isFile() && info.isExecutable();
}

} // namespace

ContainerService::RunSpec::RunSpec(const QString &name, const QString &projectLabel, const QString &image)
    : name(name)
    , projectLabel(projectLabel)
    , image(image)
{ }

ContainerService &ContainerService::shared()
{
    return SharedInstance<ContainerService>::get();
}

ContainerService::ContainerService()
    : ContainerService(Options {})
{ }

ContainerService::ContainerService(Options options, QObject *parent)
    : QObject(parent)
    , m_options(std::move(options))
    , m_statusListing(std::make_unique<StatusListing>())
{
    if (m_options.loginShell.isEmpty())
        m_options.loginShell = shellExecutable();
}

ContainerService::~ContainerService() = default;

// --- Finding the engine ----------------------------------------------------------------------------

std::optional<QString> ContainerService::binaryPath()
{
    if (m_binaryPath)
        return *m_binaryPath;
    // The first executable candidate wins, so the order of the list matters. These checks need no
    // process and therefore come before the shell.
    for (const QString &candidate : std::as_const(m_options.fixedPaths)) {
        if (isExecutableFile(candidate)) {
            m_binaryPath = candidate;
            return candidate;
        }
    }
    // The login shell may take a while to start; its answer serves the next read.
    if (PermissionsService::isShellExecutionEnabled() && !m_lookup)
        fireAndForget([](QPointer<ContainerService> self) -> QCoro::Task<void> {
            if (self)
                co_await self->resolveBinaryPath();
        }(this));
    // Nothing here does not mean that the engine is absent: the lookup may still be under way.
    // resolveBinaryPath() is the one that waits for it.
    return std::nullopt;
}

QCoro::Task<std::optional<QString>> ContainerService::resolveBinaryPath()
{
    // Copies: GCC 12 moves from the operand of co_return even when it names a member.
    if (m_binaryPath) {
        const std::optional<QString> known = *m_binaryPath;
        co_return known;
    }
    for (const QString &candidate : std::as_const(m_options.fixedPaths)) {
        if (isExecutableFile(candidate)) {
            m_binaryPath = candidate;
            const std::optional<QString> found = candidate;
            co_return found;
        }
    }
    // Refused now, asked again later: nothing is kept.
    if (!PermissionsService::isShellExecutionEnabled())
        co_return std::nullopt;
    // Kept here rather than read back from m_lookup: when the shell has ended before its outcome is
    // awaited, or could not start, the lookup below runs to its end at once and clears m_lookup.
    QFuture<std::optional<QString>> lookup;
    // A caller that arrives during a lookup joins it instead of starting a second shell.
    if (m_lookup) {
        lookup = *m_lookup;
    } else {
        auto promise = std::make_shared<QPromise<std::optional<QString>>>();
        promise->start();
        lookup = promise->future();
        // Must be set before the lookup starts. The lookup can end at once and clear m_lookup, and
        // setting it afterwards would leave a finished lookup in place for later callers.
        m_lookup = std::make_shared<QFuture<std::optional<QString>>>(lookup);
        // The service and the promise are passed as parameters, not captured: a coroutine keeps
        // copies of its parameters, while the captures would die with the temporary lambda at the
        // first suspension.
        fireAndForget([](QPointer<ContainerService> self,
                          std::shared_ptr<QPromise<std::optional<QString>>> answer) -> QCoro::Task<void> {
            std::optional<QString> found = co_await self->lookUpInLoginShell();
            // The service may have been destroyed while the shell ran, so its members are touched
            // only behind this test.
            if (self) {
                self->m_binaryPath = found;
                self->m_lookup.reset();
            }
            // Done whether or not the service still exists, so that every waiting caller gets its
            // answer.
            answer->addResult(found);
            answer->finish();
        }(this, promise));
    }
    co_return co_await lookup;
}

QCoro::Task<std::optional<QString>> ContainerService::lookUpInLoginShell()
{
    Command command;
    command.executable = m_options.loginShell;
    // The login option makes the shell read the user's profile, where additions to PATH usually
    // stand that a program started from the desktop does not see.
    command.arguments = QStringList { QStringLiteral("-lc"), QStringLiteral("command -v ") + m_options.toolName };
    command.timeout = m_options.loginShellTimeout;
    const QFuture<CommandOutcome> finished = CommandRun::run(command);
    // Nothing after this wait reads a member, so the coroutine can finish even when the service is
    // gone by then.
    const CommandOutcome outcome = co_await finished;
    // Covers a shell that did not start, ran out of time or was killed, and the nonzero status
    // that "command -v" gives for an unknown name.
    if (outcome.end != CommandOutcome::End::exited || outcome.exit.signalled || outcome.exit.status != 0)
        co_return std::nullopt;
    const QString path = decoded(outcome.standardOutput).trimmed();
    // zsh answers an alias or a function by its definition; only a file is the engine.
    if (path.isEmpty() || !isExecutableFile(path))
        co_return std::nullopt;
    co_return path;
}

// --- Running engine commands ----------------------------------------------------------------------

QCoro::Task<ContainerService::Finished> ContainerService::runEngine(
    Command command, std::stop_token cancel, OutputHandler onOutput)
{
    // Stays empty when the caller wants no live output. Otherwise the wrapper reduces the stream
    // to a flag that is true for error output.
    CommandRun::OutputHandler handler;
    if (onOutput)
        handler = [onOutput](PipePump::Stream stream, QByteArrayView bytes) {
            onOutput(stream == PipePump::Stream::standardError, bytes);
        };
    Finished finished;
    auto started = CommandRun::start(command, std::move(handler));
    if (!started) {
        finished.launchError = started.error();
        co_return finished;
    }
    std::shared_ptr<CommandRun> run = *started;
    // SIGTERM comes first to let the tool end in order; SIGKILL follows because it cannot be
    // ignored.
    const StopSequence stopSequence { { SIGTERM, SIGKILL }, command.killGrace };
    // When the stop was requested before this line, the callback runs right here, so a
    // cancellation during the start is not lost. It holds its own reference to the run and stays
    // registered until this coroutine returns.
    std::stop_callback onCancel(cancel, [run, stopSequence] { run->stop(stopSequence); });
    const QFuture<CommandOutcome> future = run->finished();
    CommandOutcome outcome = co_await future;
    finished.end = outcome.end;
    finished.exit = outcome.exit;
    finished.launchError = outcome.launchError;
    finished.standardOutput = std::move(outcome.standardOutput);
    finished.standardError = std::move(outcome.standardError);
    // Tells that a stop was requested, not that it ended the process: a command that finished by
    // itself just before also has this set.
    finished.cancelled = cancel.stop_requested();
    co_return finished;
}

QCoro::Task<std::optional<ContainerService::CommandResult>> ContainerService::runCLI(
    QStringList arguments, double timeout, Variables environment)
{
    // The error output is kept apart from the standard output in the result.
    return runCommand(std::move(arguments), timeout, std::move(environment), false);
}

QCoro::Task<std::optional<ContainerService::CommandResult>> ContainerService::runCommand(
    QStringList arguments, double timeout, Variables environment, bool mergeOutput)
{
    // Nothing as the answer means that the command never ran: execution is not allowed, no tool
    // was found, or the process failed to start. A command that ran without reaching an exit
    // status of its own gives a result with status -1 and a message instead.
    if (!PermissionsService::isShellExecutionEnabled())
        co_return std::nullopt;
    const std::optional<QString> path = co_await resolveBinaryPath();
    if (!path)
        co_return std::nullopt;
    Command command;
    command.executable = *path;
    command.arguments = std::move(arguments);
    command.timeout = timeoutDuration(timeout);
    command.mergeOutput = mergeOutput;
    if (!environment.isEmpty()) {
        // Starts from the program's own environment, so the tool keeps PATH, HOME and the like; a
        // given variable replaces an inherited one of the same name.
        QProcessEnvironment childEnvironment = QProcessEnvironment::systemEnvironment();
        for (auto it = environment.constBegin(); it != environment.constEnd(); ++it)
            childEnvironment.insert(it.key(), it.value());
        command.environment = childEnvironment.toStringList();
    }
    // A default token can never be asked to stop, so of the two ways to end a command early only
    // the timeout applies here.
    const std::stop_token noCancel;
    const Finished finished = co_await runEngine(std::move(command), noCancel);
    switch (finished.end) {
    case CommandOutcome::End::failedToStart:
        co_return std::nullopt;
    case CommandOutcome::End::timedOut:
        // Output gathered before the timeout is dropped. The status -1 cannot be mistaken for a
        // real one, as exit statuses run from 0 to 255.
        co_return CommandResult { -1, {}, timeoutMessage(timeout) };
    case CommandOutcome::End::exited:
        break;
    }
    // For a process ended by a signal, the status field holds the signal's number.
    if (finished.exit.signalled)
        co_return CommandResult { -1, {}, crashMessage(finished.exit.status) };
    co_return CommandResult { finished.exit.status, decoded(finished.standardOutput), decoded(finished.standardError) };
}

QString ContainerService::timeoutMessage(double timeout)
{
    // The bound keeps llround() within the range of long long, whose result would otherwise be
    // unspecified. 29.6 is shown as 30, and an infinite timeout as 0.
    const long long seconds = std::isfinite(timeout) && std::abs(timeout) < 9e18 ? std::llround(timeout) : 0;
    return QStringLiteral("The container CLI did not respond after ") + QString::number(seconds) + QLatin1Char('s');
}

QString ContainerService::firstMeaningfulLine(const QString &text, const QString &fallback)
{
    for (const QString &piece : lines(text)) {
        const QStringView trimmed = trimBlanks(piece);
        if (!trimmed.isEmpty())
            return trimmed.toString();
    }
    return fallback;
}

QString ContainerService::failureLine(const QString &standardError, const QString &fallback)
{
    static const QString marker = QStringLiteral("Error: ");
    const QStringList pieces = lines(standardError);
    // Read from the end, so the last "Error: " line wins: after "Error: first" and "Error: no such
    // container" the answer is "No such container".
    for (auto it = pieces.crbegin(); it != pieces.crend(); ++it) {
        const QStringView trimmed = trimBlanks(*it);
        if (!trimmed.startsWith(marker))
            continue;
        QString reason = trimBlanks(trimmed.sliced(marker.size())).toString();
        // An empty reason has no first character to capitalise below, so the search goes on to an
        // earlier line.
        if (reason.isEmpty())
            continue;
        reason[0] = reason.at(0).toUpper();
        return reason;
    }
    // A database client may echo the statement before it says what was wrong with it.
    for (const QString &piece : pieces)
        if (piece.contains(QLatin1String("ERROR")) || piece.contains(QLatin1String("error:")))
            return trimBlanks(piece).toString();
    // The last resort when no line carries a known mark; the fallback is used only when the text
    // is blank throughout.
    return firstMeaningfulLine(standardError, fallback);
}

QString ContainerService::cleanProgressLine(const QString &line)
{
    QString text = trimBlanks(stripANSI(line)).toString();
    // A leading bracket is removed only when it holds a slash, as a step counter does: "[2/5]
    // Copying [12s]" becomes "Copying [12s]" here and "Copying" after the next step, while "[note]
    // Copying" stays whole.
    if (text.startsWith(QLatin1Char('['))) {
        const qsizetype close = text.indexOf(QLatin1Char(']'));
        if (close > 0 && QStringView(text).sliced(1, close - 1).contains(QLatin1Char('/')))
            text = trimBlanks(QStringView(text).sliced(close + 1)).toString();
    }
    if (text.endsWith(QLatin1Char(']'))) {
        const qsizetype open = text.lastIndexOf(QLatin1Char('['));
        if (open >= 0) {
            // The text between the brackets. In "abc [12s]" the size is 9 and open is 4, so 9 - 4
            // - 2 = 3 characters are taken: "12s".
            const QStringView inside = QStringView(text).sliced(open + 1, text.size() - open - 2);
            if (inside.endsWith(QLatin1Char('s'))) {
                const QStringView number = inside.chopped(1);
                // Only whole seconds are cut off: "[files]" and "[1.5s]" stay because of their
                // other characters.
                if (std::all_of(number.begin(), number.end(), [](QChar c) { return c.isDigit(); }))
                    text = trimBlanks(QStringView(text).left(open)).toString();
            }
        }
    }
    return text;
}

QString ContainerService::crashMessage(int signal)
{
    return QStringLiteral("The container CLI crashed (signal %1).").arg(signal);
}

void ContainerService::markContainersChanged()
{
    // Raised before the signal, so a slot that runs during the emit already sees the new
    // generation.
    ++m_statusListing->generation;
    Q_EMIT containersChanged();
}

} // namespace tessary
