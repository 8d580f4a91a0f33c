#include "services/shell/ProcessExecutor.h"

#include "core/ChildProcess.h"
#include "core/OutputClock.h"
#include "core/OwnThread.h"
#include "core/PipePump.h"
#include "services/shell/PermissionsService.h"
#include "core/ProcessTree.h"
#include "core/Utf8ChunkDecoder.h"
#include "core/Log.h"

#include <QCoreApplication>
#include <QDir>
#include <QFuture>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include <algorithm>
#include <csignal>

namespace tessary {

namespace {

using namespace std::chrono_literals;

const QString kCategory = QStringLiteral("Project Creation");

// Each line is its own GUI-thread task that the run does not wait for.
void postLog(const QString &message, ActivityType level)
{
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [message, level] { Log::write(kCategory, message, level); },
        Qt::QueuedConnection);
}

QStringList environmentEntries(const EnvironmentMap &environment)
{
    QStringList entries;
    entries.reserve(environment.size());
    for (auto it = environment.cbegin(); it != environment.cend(); ++it)
        entries.append(it.key() + QLatin1Char('=') + it.value());
    return entries;
}

} // namespace

// One started child of the executor. GUI thread only, apart from the pump's own thread, which alone
// touches the decoders until the pump is stopped.
class RunningChild
{
public:
    RunningChild(ChildProcess child, ProcessOutputStream::Continuation output)
        : process(std::move(child))
        , continuation(std::move(output))
        , pump(process.stdoutFd(), process.stderrFd(),
              [this](PipePump::Stream stream, QByteArrayView bytes) { forward(stream, bytes); })
    {
    }

    pid_t pid() const { return process.pid(); }

    // After the pump has stopped: what is left in a pipe (no more than it holds now, as a process the
    // step left behind may keep writing), with any character held back at the end of the last piece
    // (as replacement text when it never completed).
    QString drain(PipePump::Stream stream)
    {
        const bool isStdout = stream == PipePump::Stream::standardOutput;
        Utf8ChunkDecoder &decoder = isStdout ? stdoutDecoder : stderrDecoder;
        const QByteArray rest = readPipeBacklog(isStdout ? process.stdoutFd() : process.stderrFd());
        return decoder.decode(rest) + decoder.finish();
    }

    ChildProcess process;
    std::shared_ptr<OutputClock> clock = std::make_shared<OutputClock>();
    ProcessOutputStream::Continuation continuation;
    Utf8ChunkDecoder stdoutDecoder;
    Utf8ChunkDecoder stderrDecoder;
    PipePump pump;
    // Set once the child has ended (it stays unreaped, so its id stays taken, until the run collects it).
    bool exited = false;
    // How the run was stopped. They belong to the run, not the executor: a next run may start while
    // this one still hands over its last output, and must not clear them.
    bool isCancelling = false;
    bool stoppedForSilence = false;
    std::unique_ptr<QObject> watchdog;

private:
    void forward(PipePump::Stream stream, QByteArrayView bytes)
    {
        const bool isStdout = stream == PipePump::Stream::standardOutput;
        QString text = (isStdout ? stdoutDecoder : stderrDecoder).decode(bytes);
        if (text.isEmpty())
            return; // only the start of a character so far; it comes with the next piece
        clock->touch();
        continuation.yield(isStdout ? ProcessOutput::standardOutput(std::move(text))
                                    : ProcessOutput::standardError(std::move(text)));
    }
};

// Marks the run as stopped for silence and stops its process tree.
static QCoro::Task<void> stopSilentChild(std::shared_ptr<RunningChild> child);

namespace {

// Looks at the output clock every check interval and stops the run once it has been silent for the
// limit. Deleting it cancels it.
class IdleWatchdog : public QObject
{
public:
    IdleWatchdog(ProcessExecutor *executor, const std::shared_ptr<RunningChild> &child, ProcessExecutor::IdleTiming timing)
        : m_executor(executor)
        , m_child(child)
        , m_clock(child->clock)
        , m_timing(timing)
    {
        connect(&m_timer, &BootClockTimer::timeout, this, &IdleWatchdog::check);
        m_timer.start(m_timing.checkInterval);
    }

private:
    void check()
    {
        if (m_clock->sinceLast() < m_timing.limit) {
            m_timer.start(m_timing.checkInterval);
            return;
        }
        const std::shared_ptr<RunningChild> child = m_child.lock();
        if (!child)
            return;
        // The run goes on when its executor is let go of; it must still be stopped then.
        if (m_executor)
            m_executor->stopForSilence(child);
        else if (!child->exited)
            stopSilentChild(child);
    }

    QPointer<ProcessExecutor> m_executor;
    std::weak_ptr<RunningChild> m_child;
    std::shared_ptr<OutputClock> m_clock;
    ProcessExecutor::IdleTiming m_timing;
    BootClockTimer m_timer;
};

// Each process of a tree, leaves first, the root last; the root alone when the table cannot be read.
QList<ProcessRecord> processTreeOf(pid_t root)
{
    const QList<ProcessRecord> table = readProcessTable();
    QList<ProcessRecord> tree = descendantProcesses(root, table);
    const auto own = std::find_if(table.begin(), table.end(), [root](const ProcessRecord &r) { return r.pid == root; });
    if (own != table.end()) {
        tree.append(*own);
    } else {
        ProcessRecord unknown;
        unknown.pid = root;
        unknown.identityKnown = false;
        tree.append(unknown);
    }
    return tree;
}

void signalAll(const QList<ProcessRecord> &processes, int signal)
{
    for (const ProcessRecord &process : processes)
        signalProcess(process, signal);
}

bool anyStillRunning(const QList<ProcessRecord> &processes)
{
    return std::any_of(processes.begin(), processes.end(), isStillRunning);
}

} // namespace

ProcessExecutor::ProcessExecutor(QObject *parent)
    : ProcessExecutor(IdleTiming {}, parent)
{
}

ProcessExecutor::ProcessExecutor(IdleTiming idleTiming, QObject *parent)
    : QObject(parent)
    , m_idleTiming(idleTiming)
{
}

ProcessExecutor::~ProcessExecutor() = default;

ProcessOutputStream ProcessExecutor::execute(
    const QString &command, const std::optional<QString> &workingDirectory, const std::optional<EnvironmentMap> &environment)
{
    ProcessOutputStream stream;
    if (!PermissionsService::isShellExecutionEnabled()) {
        stream.continuation().finish(ProcessExecutorError::executionFailed(
            PermissionsService::disabledMessage(PermissionsService::Permission::shellExecution)));
        return stream;
    }
    // Not kept: only cancel() and the idle watchdog end a run early.
    runProcess(command, workingDirectory, environment.value_or(EnvironmentMap()), stream.continuation());
    return stream;
}

QCoro::Task<void> ProcessExecutor::runProcess(QString command, std::optional<QString> workingDirectory,
    EnvironmentMap environment, ProcessOutputStream::Continuation continuation)
{
    // Nothing below suspends before the child is started, so two runs can never both pass this test.
    if (m_currentProcess && !m_currentProcess->exited) {
        continuation.finish(ProcessExecutorError::processAlreadyRunning());
        co_return;
    }

    EnvironmentMap childEnvironment = ShellService::childEnvironment(QDir::homePath());
    for (auto it = environment.cbegin(); it != environment.cend(); ++it)
        childEnvironment.insert(it.key(), it.value());

    ChildProcess::Request request;
    request.executable = QStringLiteral("/bin/zsh");
    request.arguments = {QStringLiteral("-l"), QStringLiteral("-c"), command};
    request.workingDirectory = workingDirectory;
    request.environment = environmentEntries(childEnvironment);

    postLog(QStringLiteral("Executing: ") + command, ActivityType::info);
    auto spawned = ChildProcess::spawn(request);
    if (!spawned) {
        m_currentProcess.reset();
        continuation.finish(ProcessExecutorError::executionFailed(spawned.error()));
        co_return;
    }
    const auto child = std::make_shared<RunningChild>(std::move(*spawned), continuation);
    m_currentProcess = child;
    const pid_t pid = child->pid();
    const QFuture<void> ended = runOnOwnThread([pid] { ChildProcess::waitWithoutReaping(pid); });
    startIdleWatchdog(child);

    QPointer<ProcessExecutor> self(this);
    co_await ended;
    child->exited = true;
    child->watchdog.reset();

    // A moment for the pump to forward what the child wrote just before it ended.
    co_await BootClock::sleep(50ms);
    child->pump.stop();
    const QString restOut = child->drain(PipePump::Stream::standardOutput);
    if (!restOut.isEmpty())
        continuation.yield(ProcessOutput::standardOutput(restOut));
    const QString restErr = child->drain(PipePump::Stream::standardError);
    if (!restErr.isEmpty())
        continuation.yield(ProcessOutput::standardError(restErr));

    const ChildExit status = ChildProcess::waitAndReap(pid);
    child->process.closePipes();
    if (self && self->m_currentProcess == child)
        self->m_currentProcess.reset();

    const qint32 code = child->stoppedForSilence ? idleExitCode : status.status;
    if (child->isCancelling) {
        postLog(QStringLiteral("Process cancelled"), ActivityType::warning);
        continuation.yield(ProcessOutput::exitCode(code));
        continuation.finish(ProcessExecutorError::cancelled());
    } else {
        postLog(QStringLiteral("Process completed with exit code: %1").arg(code),
            code == 0 ? ActivityType::success : ActivityType::error);
        continuation.yield(ProcessOutput::exitCode(code));
        continuation.finish();
    }
}

void ProcessExecutor::startIdleWatchdog(const std::shared_ptr<RunningChild> &child)
{
    child->watchdog = std::make_unique<IdleWatchdog>(this, child, m_idleTiming);
}

QCoro::Task<void> ProcessExecutor::cancel()
{
    if (!m_currentProcess || m_currentProcess->exited)
        co_return;
    m_currentProcess->isCancelling = true;
    postLog(QStringLiteral("Cancelling process tree (SIGINT)..."), ActivityType::info);
    co_await signalProcessTree(m_currentProcess->pid(), SIGINT);
}

QCoro::Task<void> ProcessExecutor::stopForSilence(std::shared_ptr<RunningChild> child)
{
    if (!child || child != m_currentProcess || child->exited)
        co_return;
    co_await stopSilentChild(std::move(child));
}

static QCoro::Task<void> stopSilentChild(std::shared_ptr<RunningChild> child)
{
    child->stoppedForSilence = true;
    postLog(QStringLiteral("Step printed nothing for the idle limit; stopping its process tree"), ActivityType::warning);
    co_await ProcessExecutor::signalProcessTree(child->pid(), SIGTERM);
}

QCoro::Task<void> ProcessExecutor::signalProcessTree(pid_t pid, int signal)
{
    // The list is made once: processes started after this point are not in it.
    const QFuture<QList<ProcessRecord>> listed = QtConcurrent::run([pid, signal] {
        const QList<ProcessRecord> tree = processTreeOf(pid);
        signalAll(tree, signal);
        return tree;
    });
    const QList<ProcessRecord> tree = co_await listed;

    co_await BootClock::sleep(500ms);
    const QFuture<bool> firstCheck = QtConcurrent::run([tree] {
        if (!anyStillRunning(tree))
            return false;
        signalAll(tree, SIGTERM);
        return true;
    });
    const bool escalated = co_await firstCheck;
    if (!escalated)
        co_return;

    co_await BootClock::sleep(500ms);
    const QFuture<void> lastCheck = QtConcurrent::run([tree] {
        if (anyStillRunning(tree))
            signalAll(tree, SIGKILL);
    });
    co_await lastCheck;
}

bool ProcessExecutor::isRunning() const
{
    return m_currentProcess && !m_currentProcess->exited;
}

pid_t ProcessExecutor::currentProcessId() const
{
    return isRunning() ? m_currentProcess->pid() : 0;
}

} // namespace tessary
