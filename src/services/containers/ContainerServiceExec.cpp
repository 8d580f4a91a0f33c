// The operations of ContainerService that stream or redirect the engine's data and may run long: the
// image pull and the commands run inside a container.

#include "services/containers/ContainerService.h"

#include "core/Command.h"
#include "core/CommandRun.h"
#include "core/TextScan.h"
#include "services/containers/StreamLineCollector.h"
#include "services/containers/internal/ContainerServiceParts.h"
#include "services/containers/internal/PodmanCommandLine.h"
#include "services/shell/CommandGate.h"

#include <QFile>
#include <QProcessEnvironment>

#include <qcoro/qcorofuture.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tessary {

namespace {

// Pulls images and runs commands inside containers, where output is streamed, ignored or tied to a
// file on this machine. Each operation first asks whether shell commands are allowed, then
// resolves the engine's path, describes the process in a Command and awaits runEngine. The
// Finished value is then read in a fixed order: failure to start, cancellation, time-out, signal
// and finally exit status. The two file transfers share execWithFile and differ there only in
// direction. Nothing is thrown for a failure; it comes back as a message or as false.
const QString notAvailable = QStringLiteral("The container CLI is not available.");

// The file the shell wrapper of a transfer redirects the engine's output to, or its input from.
const QString transferFileVariable = QStringLiteral("TESSARY_TRANSFER_FILE");

// Fractions below a millisecond are cut off: 0.25 gives 250 ms, and pullTimeout (1800) gives
// 1,800,000 ms.
std::optional<std::chrono::milliseconds> seconds(double value)
{
    return std::chrono::milliseconds(qint64(value * 1000.0));
}

// Starts from this program's whole environment, because the returned list describes the child's
// full set of variables. An entry of `extra` replaces an inherited one of the same name.
QStringList childEnvironment(const ContainerService::Variables &extra)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (auto it = extra.constBegin(); it != extra.constEnd(); ++it)
        environment.insert(it.key(), it.value());
    return environment.toStringList();
}

// Creates the file empty (or empties it), readable by this user only: a dump holds the database.
bool createPrivateFile(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    // The mode given here counts only when the file is created. A file that was already there
    // keeps its old permissions, so they are narrowed afterwards through the descriptor.
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    ::fchmod(fd, 0600);
    ::close(fd);
    return true;
}

// Tries a real open instead of looking at permission bits. A directory can be opened read-only
// too, so fstat rules it out; other kinds of file pass.
bool canRead(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info
    {
    };
    const bool regular = ::fstat(fd, &info) == 0 && !S_ISDIR(info.st_mode);
    ::close(fd);
    return regular;
}

} // namespace

QCoro::Task<std::optional<QString>> ContainerService::pullImageStreaming(
    QString reference, ProgressHandler onProgress, std::stop_token cancel)
{
    // The sense is inverted here: a returned text means failure, so the refusal can be handed on
    // as it is.
    if (const std::optional<QString> refusal = shellExecutionRefusal())
        co_return refusal;
    const std::optional<QString> path = co_await resolveBinaryPath();
    if (!path)
        co_return notAvailable;
    Command command;
    command.executable = *path;
    command.arguments = PodmanCommandLine::pullArguments(reference);
    command.timeout = seconds(pullTimeout);
    command.keepOutput = false;
    // Shared between the handler, which is moved into runEngine, and this coroutine, which reads
    // the collected error text once the engine has ended.
    auto collector = std::make_shared<StreamLineCollector>();
    OutputHandler handler = [collector, onProgress](bool isError, QByteArrayView bytes) {
        if (isError)
            collector->appendError(bytes, onProgress);
        else
            collector->appendOutput(bytes, onProgress);
    };
    const Finished finished = co_await runEngine(std::move(command), cancel, std::move(handler));
    if (finished.end == CommandOutcome::End::failedToStart)
        co_return finished.launchError;
    // Tested before the signal and the exit status, so a cancelled pull is reported as cancelled
    // whatever status the engine ended with.
    if (finished.cancelled)
        co_return QStringLiteral("The image pull was cancelled.");
    // The 30 minutes are written out and must change together with pullTimeout.
    if (finished.end == CommandOutcome::End::timedOut)
        co_return QStringLiteral("The image pull did not finish within 30 minutes.");
    if (finished.exit.signalled)
        co_return crashMessage(finished.exit.status);
    if (finished.exit.status == 0)
        co_return std::nullopt;
    co_return failureLine(collector->stderrText(), QStringLiteral("Check the reference and your network connection."));
}

QCoro::Task<bool> ContainerService::execSucceeds(QString name, QStringList command, Variables environment)
{
    if (shellExecutionRefusal())
        co_return false;
    const std::optional<QString> path = co_await resolveBinaryPath();
    if (!path)
        co_return false;
    Command described;
    described.executable = *path;
    // Only the variable names go on the command line; the values travel in the engine's own
    // environment, set below.
    described.arguments = PodmanCommandLine::execArguments(name, command, environment.keys(), false);
    described.timeout = seconds(probeTimeout);
    described.keepOutput = false;
    if (!environment.isEmpty())
        described.environment = childEnvironment(environment);
    const std::stop_token noCancel;
    const Finished finished = co_await runEngine(std::move(described), noCancel);
    // After a signal, `status` holds the signal's number and not an exit code, so `signalled` has
    // to be checked as well. A time-out or a failed start also counts as false.
    co_return finished.end == CommandOutcome::End::exited && !finished.exit.signalled && finished.exit.status == 0;
}

QCoro::Task<ContainerService::RunOutcome> ContainerService::execToFile(
    QString name, QStringList command, QString outputFile, Variables environment, std::stop_token cancel)
{
    // Not a coroutine itself: the arguments are moved into execWithFile's by-value parameters, so
    // the returned task refers to nothing that ends with this call.
    return execWithFile(
        std::move(name), std::move(command), std::move(outputFile), true, std::move(environment), std::move(cancel));
}

QCoro::Task<ContainerService::RunOutcome> ContainerService::execFromFile(
    QString name, QStringList command, QString inputFile, Variables environment, std::stop_token cancel)
{
    return execWithFile(
        std::move(name), std::move(command), std::move(inputFile), false, std::move(environment), std::move(cancel));
}

QCoro::Task<ContainerService::RunOutcome> ContainerService::execWithFile(
    QString name, QStringList command, QString file, bool toFile, Variables environment, std::stop_token cancel)
{
    if (const std::optional<QString> refusal = shellExecutionRefusal())
        co_return RunOutcome::failure(*refusal);
    const std::optional<QString> path = co_await resolveBinaryPath();
    if (!path)
        co_return RunOutcome::failure(notAvailable);
    // Comes after the permission and engine checks, so a refused export leaves an existing file
    // untouched. The shell's `>` later empties this same file and keeps its 0600 mode.
    if (toFile && !createPrivateFile(file))
        co_return RunOutcome::failure(QStringLiteral("Could not open the backup file for writing."));
    if (!toFile && !canRead(file))
        co_return RunOutcome::failure(QStringLiteral("Could not open the backup file to restore."));

    // The shell only attaches the file and then becomes the engine, so the data flows between the
    // engine and the file with nothing of ours in between.
    Command described;
    described.executable = QStringLiteral("/bin/sh");
    // The script names the variable, not the path: an export ends in `>"$TESSARY_TRANSFER_FILE"`.
    // Spaces or quotes in the path therefore need no escaping. An import discards the command's
    // standard output.
    const QString redirection = toFile ? QStringLiteral(">\"$%1\"").arg(transferFileVariable)
                                       : QStringLiteral("<\"$%1\" >/dev/null").arg(transferFileVariable);
    // With `sh -c`, the first word after the script becomes `$0`, here the engine's path, and the
    // rest become `$@`, here its arguments. They arrive as separate words and are not parsed by
    // the shell again.
    described.arguments
        = QStringList { QStringLiteral("-c"), QStringLiteral("exec \"$0\" \"$@\" ") + redirection, *path };
    // Takes the names from `environment`, not from `childVariables`, so the transfer variable
    // stays with the shell and the engine and is not named to the container. The last argument is
    // true only for an import.
    described.arguments << PodmanCommandLine::execArguments(name, command, environment.keys(), !toFile);
    Variables childVariables = environment;
    // Inserted last, so it wins over a caller's variable of the same name.
    childVariables.insert(transferFileVariable, file);
    described.environment = childEnvironment(childVariables);
    described.timeout = seconds(transferTimeout);
    const Finished finished = co_await runEngine(std::move(described), cancel);
    if (finished.end == CommandOutcome::End::failedToStart)
        co_return RunOutcome::failure(finished.launchError);
    if (finished.cancelled)
        co_return RunOutcome::failure(QStringLiteral("The database transfer was cancelled."));
    // The 6 hours are written out and must match transferTimeout, 21,600 seconds.
    if (finished.end == CommandOutcome::End::timedOut)
        co_return RunOutcome::failure(QStringLiteral("The database transfer did not finish within 6 hours."));
    if (finished.exit.signalled)
        co_return RunOutcome::failure(crashMessage(finished.exit.status));
    if (finished.exit.status == 0)
        co_return RunOutcome::success();
    // Error output that is not valid UTF-8 becomes empty text, and failureLine then gives the
    // fallback for the direction in question.
    const QString errorText = strictUtf8(finished.standardError).value_or(QString());
    co_return RunOutcome::failure(failureLine(errorText,
        toFile ? QStringLiteral("The database export command failed inside the container.")
               : QStringLiteral("The database import command failed inside the container.")));
}

} // namespace tessary
