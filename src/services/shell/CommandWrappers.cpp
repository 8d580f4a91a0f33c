#include "services/shell/CommandWrappers.h"

#include "core/AsyncProcess.h"
#include "core/ChildProcess.h"
#include "core/OwnThread.h"
#include "services/shell/PermissionsService.h"
#include "core/PipePump.h"
#include "core/TextScan.h"

#include <QCoreApplication>
#include <QFutureWatcher>

#include <qcoro/qcorofuture.h>
#include <qcoro/qcorosignal.h>

#include <chrono>
#include <climits>
#include <cmath>
#include <csignal>
#include <mutex>

namespace tessary {

namespace {

const QString kGit = QStringLiteral("/usr/bin/git");

// What the pipe handlers of one progress run gathered.
struct GatheredOutput
{
    std::mutex lock;
    QByteArray standardOutput;
    QByteArray standardError;
    // Set once the run has given its result: what git still prints is not looked at, and reports still
    // queued for the caller's thread are dropped, as the caller may be gone.
    bool detached = false;

    bool isDetached()
    {
        std::lock_guard guard(lock);
        return detached;
    }
};

// Waits for the child to end and for its pipes to close (bounded, as the one-shot runner bounds it),
// then collects it. Used both on the normal path and, after a time-out, in the background.
QCoro::Task<ChildExit> collect(
    std::shared_ptr<ChildProcess> child, std::shared_ptr<PipePump> pump, QFuture<void> ended)
{
    co_await ended;
    QFutureWatcher<void> drained;
    drained.setFuture(pump->reachedEnd());
    const std::chrono::milliseconds grace(AsyncProcess::exitDrainGraceMs);
    co_await qCoro(&drained, &QFutureWatcherBase::finished, grace);
    pump->stop();
    co_return ChildProcess::waitAndReap(child->pid());
}

QCoro::Task<void> collectLater(std::shared_ptr<ChildProcess> child, std::shared_ptr<PipePump> pump, QFuture<void> ended)
{
    co_await collect(child, pump, ended);
}

std::chrono::milliseconds timeoutInterval(double timeout)
{
    // Not finite or too long for a timer: no time-out, as the one-shot runner treats it.
    if (!std::isfinite(timeout) || timeout * 1000.0 >= double(INT_MAX))
        return std::chrono::milliseconds(-1);
    return std::chrono::milliseconds(timeout > 0 ? qint64(timeout * 1000.0) : 0);
}

// The one-shot runner with a look at each piece of standard error as it arrives.
QCoro::Task<ProcessResult> runGitReportingProgress(
    QStringList arguments, QString folder, double timeout, std::function<void(const GitProgress &)> onProgress)
{
    ChildProcess::Request request;
    request.executable = kGit;
    request.arguments = arguments;
    request.workingDirectory = folder;
    // Its own group, so the time-out reaches what git starts as well (ssh, credential helpers).
    request.ownProcessGroup = true;
    auto spawned = ChildProcess::spawn(request);
    if (!spawned)
        co_return ProcessResult {-1, {}, QStringLiteral("Failed to start process: ") + spawned.error()};

    const auto child = std::make_shared<ChildProcess>(std::move(*spawned));
    const auto gathered = std::make_shared<GatheredOutput>();
    const auto pump = std::make_shared<PipePump>(child->stdoutFd(), child->stderrFd(),
        [gathered, onProgress](PipePump::Stream stream, QByteArrayView bytes) {
            {
                std::lock_guard guard(gathered->lock);
                if (gathered->detached)
                    return;
                (stream == PipePump::Stream::standardOutput ? gathered->standardOutput : gathered->standardError)
                    .append(bytes);
            }
            if (stream != PipePump::Stream::standardError || !onProgress)
                return;
            const std::optional<QString> text = strictUtf8(bytes);
            if (!text)
                return; // kept in the output, but not parsed
            if (const std::optional<GitProgress> progress = GitProgress::parse(*text)) {
                QMetaObject::invokeMethod(
                    QCoreApplication::instance(),
                    [gathered, onProgress, value = *progress] {
                        if (!gathered->isDetached())
                            onProgress(value);
                    },
                    Qt::QueuedConnection);
            }
        });
    const pid_t pid = child->pid();
    const QFuture<void> ended = runOnOwnThread([pid] { ChildProcess::waitWithoutReaping(pid); });

    QFutureWatcher<void> exitWatcher;
    exitWatcher.setFuture(ended);
    const std::chrono::milliseconds limit = timeoutInterval(timeout);
    const auto exited = co_await qCoro(&exitWatcher, &QFutureWatcherBase::finished, limit);
    if (!exited) {
        // Asked once to stop; the result does not wait for it, and the child is collected later.
        {
            std::lock_guard guard(gathered->lock);
            gathered->detached = true;
        }
        ::kill(-pid, SIGTERM);
        collectLater(child, pump, ended);
        co_return ProcessResult {-1, {}, AsyncProcess::timeoutMessage(timeout)};
    }

    const ChildExit status = co_await collect(child, pump, ended);
    QByteArray rest = readPipeBacklog(child->stdoutFd());
    QByteArray restErr = readPipeBacklog(child->stderrFd());
    std::lock_guard guard(gathered->lock);
    gathered->detached = true;
    gathered->standardOutput += rest;
    gathered->standardError += restErr;
    ProcessResult result;
    result.exitCode = status.status;
    result.standardOutput = strictUtf8(gathered->standardOutput).value_or(QString()).trimmed();
    result.standardError
        = AsyncProcess::collapseCarriageReturns(strictUtf8(gathered->standardError).value_or(QString())).trimmed();
    co_return result;
}

} // namespace

QCoro::Task<ProcessResult> git(const QStringList &arguments, const QString &folder, double timeout)
{
    if (!PermissionsService::isShellExecutionEnabled())
        co_return ProcessResult::shellExecutionDisabled();
    const QStringList full = QStringList {QStringLiteral("-C"), folder} + arguments;
    co_return co_await AsyncProcess::execute(kGit, full, folder, timeout);
}

QCoro::Task<ProcessResult> shell(const QString &commandLine, const std::optional<QString> &folder, double timeout)
{
    if (!PermissionsService::isShellExecutionEnabled())
        co_return ProcessResult::shellExecutionDisabled();
    const QStringList arguments = {QStringLiteral("-c"), commandLine};
    const QString workingDirectory = folder.value_or(QString());
    co_return co_await AsyncProcess::execute(QStringLiteral("/bin/zsh"), arguments, workingDirectory, timeout);
}

QCoro::Task<ProcessResult> gitWithProgress(const QStringList &arguments, const QString &folder, double timeout,
    std::function<void(const GitProgress &)> onProgress)
{
    if (!PermissionsService::isShellExecutionEnabled())
        co_return ProcessResult::shellExecutionDisabled();
    const QStringList full = QStringList {QStringLiteral("-C"), folder} + gitProgressArguments(arguments);
    co_return co_await runGitReportingProgress(full, folder, timeout, std::move(onProgress));
}

QStringList gitProgressArguments(const QStringList &arguments)
{
    static const QStringList transfers
        = {QStringLiteral("push"), QStringLiteral("pull"), QStringLiteral("fetch"), QStringLiteral("clone")};
    QStringList result = arguments;
    if (!result.isEmpty() && transfers.contains(result.first()) && !result.contains(QStringLiteral("--progress")))
        result.insert(1, QStringLiteral("--progress"));
    return result;
}

} // namespace tessary
