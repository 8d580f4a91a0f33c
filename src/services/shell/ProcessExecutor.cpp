#include "services/shell/ProcessExecutor.h"

#include "core/CommandRun.h"
#include "core/FireAndForget.h"
#include "core/Log.h"
#include "core/OutputClock.h"
#include "core/ProcessThreads.h"
#include "core/ProcessTree.h"
#include "core/Utf8ChunkDecoder.h"
#include "services/shell/CommandGate.h"

#include <QCoreApplication>
#include <QDir>
#include <QFuture>
#include <QPointer>

#include <qcoro/qcorofuture.h>

#include <csignal>
#include <unistd.h>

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

// Turns a run's pieces of output into stream events, on the run's pump thread until the run has
// finished, then once more on the GUI thread for what the decoders still hold.
class OutputForwarder
{
public:
    explicit OutputForwarder(ProcessOutputStream::Continuation output)
        : continuation(std::move(output))
    { }

    void forward(PipePump::Stream stream, QByteArrayView bytes)
    {
        const bool isStdout = stream == PipePump::Stream::standardOutput;
        QString text = (isStdout ? stdoutDecoder : stderrDecoder).decode(bytes);
        if (text.isEmpty())
            return; // only the start of a character so far; it comes with the next piece
        clock->touch();
        continuation.yield(
            isStdout ? ProcessOutput::standardOutput(std::move(text)) : ProcessOutput::standardError(std::move(text)));
    }

    // After the run: a character left unfinished at the very end, as replacement text.
    void flush()
    {
        if (const QString rest = stdoutDecoder.finish(); !rest.isEmpty())
            continuation.yield(ProcessOutput::standardOutput(rest));
        if (const QString rest = stderrDecoder.finish(); !rest.isEmpty())
            continuation.yield(ProcessOutput::standardError(rest));
    }

    ProcessOutputStream::Continuation continuation;
    std::shared_ptr<OutputClock> clock = std::make_shared<OutputClock>();

private:
    Utf8ChunkDecoder stdoutDecoder;
    Utf8ChunkDecoder stderrDecoder;
};

// One started child of the executor. GUI thread only; the forwarder belongs to the run's pump thread
// until the run has finished.
class RunningChild
{
public:
    RunningChild(std::shared_ptr<CommandRun> started, std::shared_ptr<OutputForwarder> output)
        : run(std::move(started))
        , forwarder(std::move(output))
    { }

    pid_t pid() const { return run->pid(); }
    // Once the child has ended (it stays uncollected, so its id stays taken, until its run is done).
    bool exited() const { return run->hasExited(); }

    std::shared_ptr<CommandRun> run;
    std::shared_ptr<OutputForwarder> forwarder;
    // How the run was stopped. They belong to the run, not the executor: a next run may start while
    // this one still hands over its last output, and must not clear them.
    bool isCancelling = false;
    bool stoppedForSilence = false;
    std::unique_ptr<QObject> watchdog;
};

// Marks the run as stopped for silence and stops its process tree.
static QCoro::Task<void> stopSilentChild(std::shared_ptr<RunningChild> child);

namespace {

// Looks at the output clock every check interval and stops the run once it has been silent for the
// limit. Deleting it cancels it.
class IdleWatchdog : public QObject
{
public:
    IdleWatchdog(
        ProcessExecutor *executor, const std::shared_ptr<RunningChild> &child, ProcessExecutor::IdleTiming timing)
        : m_executor(executor)
        , m_child(child)
        , m_clock(child->forwarder->clock)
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
            fireAndForget(m_executor->stopForSilence(child));
        else if (!child->exited())
            fireAndForget(stopSilentChild(child));
    }

    QPointer<ProcessExecutor> m_executor;
    std::weak_ptr<RunningChild> m_child;
    std::shared_ptr<OutputClock> m_clock;
    ProcessExecutor::IdleTiming m_timing;
    BootClockTimer m_timer;
};

// How cancel() stops a tree: SIGINT, then SIGTERM and SIGKILL half a second apart for what is left.
StopSequence escalation(int firstSignal)
{
    return { { firstSignal, SIGTERM, SIGKILL }, 500ms };
}

} // namespace

ProcessExecutor::ProcessExecutor(QObject *parent)
    : ProcessExecutor(IdleTiming {}, parent)
{ }

ProcessExecutor::ProcessExecutor(IdleTiming idleTiming, QObject *parent)
    : QObject(parent)
    , m_idleTiming(idleTiming)
{ }

ProcessExecutor::~ProcessExecutor() = default;

ProcessOutputStream ProcessExecutor::execute(const QString &command, const std::optional<QString> &workingDirectory,
    const std::optional<EnvironmentMap> &environment)
{
    ProcessOutputStream stream;
    if (const std::optional<QString> refusal = shellExecutionRefusal()) {
        stream.continuation().finish(ProcessExecutorError::executionFailed(*refusal));
        return stream;
    }
    // Not kept: only cancel() and the idle watchdog end a run early.
    fireAndForget(runProcess(command, workingDirectory, environment.value_or(EnvironmentMap()), stream.continuation()));
    return stream;
}

QCoro::Task<void> ProcessExecutor::runProcess(QString command, std::optional<QString> workingDirectory,
    EnvironmentMap environment, ProcessOutputStream::Continuation continuation)
{
    // Nothing below suspends before the child is started, so two runs can never both pass this test.
    if (m_currentProcess && !m_currentProcess->exited()) {
        continuation.finish(ProcessExecutorError::processAlreadyRunning());
        co_return;
    }

    EnvironmentMap childEnvironment = ShellService::childEnvironment(QDir::homePath());
    for (auto it = environment.cbegin(); it != environment.cend(); ++it)
        childEnvironment.insert(it.key(), it.value());

    Command request;
    request.executable = shellExecutable();
    request.arguments = { QStringLiteral("-l"), QStringLiteral("-c"), command };
    request.workingDirectory = workingDirectory;
    request.environment = environmentEntries(childEnvironment);
    // A moment for what the child wrote just before it ended; then what the pipes hold is read.
    request.exitDrainGrace = 50ms;
    request.keepOutput = false;

    postLog(QStringLiteral("Executing: ") + command, ActivityType::info);
    const auto forwarder = std::make_shared<OutputForwarder>(continuation);
    auto started = CommandRun::start(
        request, [forwarder](PipePump::Stream stream, QByteArrayView bytes) { forwarder->forward(stream, bytes); });
    if (!started) {
        m_currentProcess.reset();
        continuation.finish(ProcessExecutorError::executionFailed(started.error()));
        co_return;
    }
    const auto child = std::make_shared<RunningChild>(std::move(*started), forwarder);
    m_currentProcess = child;
    startIdleWatchdog(child);

    QPointer<ProcessExecutor> self(this);
    const QFuture<CommandOutcome> finished = child->run->finished();
    const CommandOutcome outcome = co_await finished;
    child->watchdog.reset();
    forwarder->flush();
    if (self && self->m_currentProcess == child)
        self->m_currentProcess.reset();

    const qint32 code = child->stoppedForSilence ? idleExitCode : outcome.exit.status;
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
    if (!m_currentProcess || m_currentProcess->exited())
        co_return;
    const std::shared_ptr<RunningChild> child = m_currentProcess;
    child->isCancelling = true;
    postLog(QStringLiteral("Cancelling process tree (SIGINT)..."), ActivityType::info);
    const QFuture<void> stopped = child->run->stop(escalation(SIGINT));
    co_await stopped;
}

QCoro::Task<void> ProcessExecutor::stopForSilence(std::shared_ptr<RunningChild> child)
{
    if (!child || child != m_currentProcess || child->exited())
        co_return;
    co_await stopSilentChild(std::move(child));
}

static QCoro::Task<void> stopSilentChild(std::shared_ptr<RunningChild> child)
{
    child->stoppedForSilence = true;
    postLog(
        QStringLiteral("Step printed nothing for the idle limit; stopping its process tree"), ActivityType::warning);
    const QFuture<void> stopped = child->run->stop(escalation(SIGTERM));
    co_await stopped;
}

QCoro::Task<void> ProcessExecutor::signalProcessTree(pid_t pid, int signal)
{
    // A bare id: its group is its own only when it leads one.
    const QFuture<void> stopped = ProcessThreads::shared().run(
        [pid, signal] { stopProcessTree(pid, ::getpgid(pid) == pid, escalation(signal)); });
    co_await stopped;
}

bool ProcessExecutor::isRunning() const
{
    return m_currentProcess && !m_currentProcess->exited();
}

pid_t ProcessExecutor::currentProcessId() const
{
    return isRunning() ? m_currentProcess->pid() : 0;
}

} // namespace tessary
