/*
 * Runs git and shell command lines through the asynchronous process runner, after asking the
 * permission gate. The progress variant also watches standard error while git runs, parses each
 * piece and queues what it finds to the application's thread. A flag shared with those queued
 * reports is set once the process has finished, which silences the ones not yet delivered.
 */
#include "services/shell/CommandWrappers.h"

#include "core/AsyncProcess.h"
#include "core/TextScan.h"
#include "services/shell/CommandGate.h"

#include <QCoreApplication>

#include <atomic>
#include <memory>

namespace tessary {

namespace {

const QString kGit = QStringLiteral("/usr/bin/git");

// Whether a progress run has given its result: reports still queued for the caller's thread are
// dropped then, as the caller may be gone.
struct ProgressReports
{
    std::atomic<bool> answered = false;
};

// The one-shot runner with a look at each piece of standard error as it arrives.
QCoro::Task<ProcessResult> runGitReportingProgress(
    QStringList arguments, QString folder, double timeout, std::function<void(const GitProgress &)> onProgress)
{
    Command command = AsyncProcess::command(kGit, arguments, folder, timeout);
    // Shared ownership, because queued reports can outlive this coroutine's frame and would
    // otherwise read a dead flag.
    const auto reports = std::make_shared<ProgressReports>();
    CommandRun::OutputHandler onOutput;
    // Without a callback the handler stays empty, and no output is parsed.
    if (onProgress) {
        onOutput = [reports, onProgress](PipePump::Stream stream, QByteArrayView bytes) {
            if (stream != PipePump::Stream::standardError)
                return;
            const std::optional<QString> text = strictUtf8(bytes);
            if (!text)
                return; // kept in the output, but not parsed
            if (const std::optional<GitProgress> progress = GitProgress::parse(*text)) {
                // The progress is captured by value, since the local one is gone by the time the
                // queued call runs.
                QMetaObject::invokeMethod(
                    QCoreApplication::instance(),
                    [reports, onProgress, value = *progress] {
                        if (!reports->answered)
                            onProgress(value);
                    },
                    Qt::QueuedConnection);
            }
        };
    }
    const ProcessResult result = co_await AsyncProcess::execute(std::move(command), std::move(onOutput));
    reports->answered = true;
    co_return result;
}

} // namespace

QCoro::Task<ProcessResult> git(const QStringList &arguments, const QString &folder, double timeout)
{
    if (shellExecutionRefusal())
        co_return ProcessResult::shellExecutionDisabled();
    // -C is an option of git itself and so has to come before the subcommand.
    const QStringList full = QStringList { QStringLiteral("-C"), folder } + arguments;
    co_return co_await AsyncProcess::execute(kGit, full, folder, timeout);
}

QCoro::Task<ProcessResult> shell(const QString &commandLine, const std::optional<QString> &folder, double timeout)
{
    if (shellExecutionRefusal())
        co_return ProcessResult::shellExecutionDisabled();
    const QStringList arguments = { QStringLiteral("-c"), commandLine };
    // No folder is passed on as an empty working directory.
    const QString workingDirectory = folder.value_or(QString());
    co_return co_await AsyncProcess::execute(shellExecutable(), arguments, workingDirectory, timeout);
}

QCoro::Task<ProcessResult> gitWithProgress(const QStringList &arguments, const QString &folder, double timeout,
    std::function<void(const GitProgress &)> onProgress)
{
    if (shellExecutionRefusal())
        co_return ProcessResult::shellExecutionDisabled();
    // The progress option is added before the -C prefix, because gitProgressArguments() recognises
    // a transfer by its first argument.
    const QStringList full = QStringList { QStringLiteral("-C"), folder } + gitProgressArguments(arguments);
    co_return co_await runGitReportingProgress(full, folder, timeout, std::move(onProgress));
}

QStringList gitProgressArguments(const QStringList &arguments)
{
    static const QStringList transfers
        = { QStringLiteral("push"), QStringLiteral("pull"), QStringLiteral("fetch"), QStringLiteral("clone") };
    QStringList result = arguments;
    // "clone", "x" becomes "clone", "--progress", "x", while "status" stays as it is. Only the
    // first argument is compared, so a transfer command behind a leading option is left unchanged.
    // The empty check must come first, as first() needs an element.
    if (!result.isEmpty() && transfers.contains(result.first()) && !result.contains(QStringLiteral("--progress")))
        result.insert(1, QStringLiteral("--progress"));
    return result;
}

} // namespace tessary
