#include "core/AsyncProcess.h"

#include "core/ChildProcess.h"
#include "core/PipePump.h"
#include "core/TextScan.h"

#include <QDeadlineTimer>
#include <QObject>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <climits>
#include <cmath>
#include <coroutine>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace tessary {

namespace {

constexpr qsizetype kChunk = 65536;

enum class DrainState { open, endOfFile };

// At most this much is read per wake-up, so a writer faster than the reader cannot keep the caller's
// thread reading; the notifier fires again for the rest.
constexpr qsizetype kReadLimitPerWake = 16 * kChunk;

// Reads what is available now (up to the per-wake limit) into `buffer`; tells whether the pipe reached
// its end.
DrainState drain(int fd, QByteArray &buffer)
{
    char chunk[kChunk];
    qsizetype taken = 0;
    while (taken < kReadLimitPerWake) {
        const ssize_t count = ::read(fd, chunk, sizeof chunk);
        if (count > 0) {
            buffer.append(chunk, count);
            taken += count;
            continue;
        }
        if (count == 0)
            return DrainState::endOfFile;
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return DrainState::open;
        return DrainState::endOfFile; // a read error ends the stream as well
    }
    return DrainState::open;
}

// One run of a child. Lives on the caller's thread; every handler runs there, so the delivered flag
// needs no lock: whichever of exit, time-out or launch failure comes first delivers, once.
class Run
{
public:
    static std::shared_ptr<Run> start(const QString &executable, const QStringList &arguments,
        const QString &workingDirectory, double timeout, const std::optional<QProcessEnvironment> &environment);

    ~Run();

    std::optional<ProcessResult> result;
    std::coroutine_handle<> waiter;

private:
    enum Stream { out = 0, err = 1 };

    void launch(const QString &executable, const QStringList &arguments, const QString &workingDirectory,
        const std::optional<QProcessEnvironment> &environment);
    void watchExit();
    bool reapIfEnded();
    void onReadable(Stream stream);
    void onChildEnded(int status);
    void finishAfterExit();
    void onTimeout();
    void closePipe(Stream stream);
    void closePipes();
    void deliver(ProcessResult value);
    void releaseWhenDone();

    std::shared_ptr<Run> m_self; // keeps the run alive while its child or pipes are open
    QObject m_context;           // receives what the fallback wait thread posts
    pid_t m_pid = -1;
    int m_pidFd = -1;
    int m_fds[2] = {-1, -1};
    QByteArray m_data[2];
    std::unique_ptr<QSocketNotifier> m_readers[2];
    std::unique_ptr<QSocketNotifier> m_exitWatcher;
    QTimer m_timeoutTimer;
    QTimer m_drainTimer;
    QDeadlineTimer m_deadline = QDeadlineTimer::Forever;
    double m_timeout = 0;
    bool m_delivered = false;
    bool m_exited = false;
    int m_status = 0;
};

// Stops a notifier that may be the one whose signal is being handled right now; the object itself goes
// with the run, which never ends inside one of its own handlers.
void retire(std::unique_ptr<QSocketNotifier> &notifier)
{
    if (notifier)
        notifier->setEnabled(false);
}

std::shared_ptr<Run> Run::start(const QString &executable, const QStringList &arguments,
    const QString &workingDirectory, double timeout, const std::optional<QProcessEnvironment> &environment)
{
    auto run = std::make_shared<Run>();
    run->m_self = run;
    run->m_timeout = timeout;
    run->launch(executable, arguments, workingDirectory, environment);
    return run;
}

Run::~Run()
{
    closePipes();
    if (m_pidFd >= 0)
        ::close(m_pidFd);
}

void Run::launch(const QString &executable, const QStringList &arguments, const QString &workingDirectory,
    const std::optional<QProcessEnvironment> &environment)
{
    ChildProcess::Request request;
    request.executable = executable;
    request.arguments = arguments;
    if (!workingDirectory.isEmpty())
        request.workingDirectory = workingDirectory;
    if (environment)
        request.environment = environment->toStringList();
    // Its own process group, so the time-out reaches everything it started.
    request.ownProcessGroup = true;
    auto spawned = ChildProcess::spawn(request);
    if (!spawned) {
        deliver({-1, {}, QStringLiteral("Failed to start process: ") + spawned.error()});
        releaseWhenDone();
        return;
    }

    m_pid = spawned->pid();
    const ChildProcess::Pipes pipes = spawned->releasePipes();
    m_fds[out] = pipes.standardOutput;
    m_fds[err] = pipes.standardError;
    for (const Stream stream : {out, err}) {
        ::fcntl(m_fds[stream], F_SETFL, ::fcntl(m_fds[stream], F_GETFL) | O_NONBLOCK);
        m_readers[stream] = std::make_unique<QSocketNotifier>(m_fds[stream], QSocketNotifier::Read);
        QObject::connect(m_readers[stream].get(), &QSocketNotifier::activated, [this, stream] { onReadable(stream); });
    }

    // Time-outs that are not finite or do not fit a timer are treated as none.
    if (std::isfinite(m_timeout) && m_timeout * 1000.0 < double(INT_MAX)) {
        const int milliseconds = m_timeout > 0 ? int(m_timeout * 1000.0) : 0;
        m_deadline = QDeadlineTimer(milliseconds, Qt::PreciseTimer);
        m_timeoutTimer.setSingleShot(true);
        m_timeoutTimer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timeoutTimer, &QTimer::timeout, [this] { onTimeout(); });
        m_timeoutTimer.start(milliseconds);
    }
    m_drainTimer.setSingleShot(true);
    QObject::connect(&m_drainTimer, &QTimer::timeout, [this] { finishAfterExit(); });

    watchExit();
}

void Run::watchExit()
{
#ifdef SYS_pidfd_open
    m_pidFd = int(::syscall(SYS_pidfd_open, m_pid, 0));
#endif
    if (m_pidFd >= 0) {
        ::fcntl(m_pidFd, F_SETFD, FD_CLOEXEC);
        m_exitWatcher = std::make_unique<QSocketNotifier>(m_pidFd, QSocketNotifier::Read);
        QObject::connect(m_exitWatcher.get(), &QSocketNotifier::activated, [this] { reapIfEnded(); });
        return;
    }
    // Kernels without pidfd: one thread waits for the child and hands the status back.
    std::weak_ptr<Run> weak = m_self;
    QObject *context = &m_context;
    std::thread([pid = m_pid, weak, context] {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        QMetaObject::invokeMethod(
            context,
            [weak, status] {
                if (auto run = weak.lock())
                    run->onChildEnded(status);
            },
            Qt::QueuedConnection);
    }).detach();
}

bool Run::reapIfEnded()
{
    if (m_exited || m_pidFd < 0)
        return m_exited;
    int status = 0;
    pid_t reaped = -1;
    do {
        reaped = ::waitpid(m_pid, &status, WNOHANG);
    } while (reaped < 0 && errno == EINTR);
    if (reaped == 0)
        return false;
    retire(m_exitWatcher);
    // Someone else reaped it (ECHILD): the status is unknown.
    onChildEnded(reaped == m_pid ? status : 0);
    return true;
}

void Run::onReadable(Stream stream)
{
    if (m_fds[stream] < 0)
        return;
    if (drain(m_fds[stream], m_data[stream]) == DrainState::endOfFile) {
        closePipe(stream);
        if (m_fds[out] >= 0 || m_fds[err] >= 0)
            return;
        // Both pipes ended: the child has most likely exited too, which saves waiting for the watcher.
        if (m_exited)
            finishAfterExit();
        else
            reapIfEnded();
    }
}

void Run::onChildEnded(int status)
{
    m_exited = true;
    m_status = status;
    m_timeoutTimer.stop();
    if (m_delivered) {
        // The time-out answered already; only the child's end was still awaited.
        closePipes();
        releaseWhenDone();
        return;
    }
    for (const Stream stream : {out, err})
        if (m_fds[stream] >= 0 && drain(m_fds[stream], m_data[stream]) == DrainState::endOfFile)
            closePipe(stream);
    if (m_fds[out] < 0 && m_fds[err] < 0) {
        finishAfterExit();
        return;
    }
    // Something the child started still holds a pipe: wait for the end of the output, but never past
    // the deadline nor longer than the grace.
    const qint64 left = m_deadline.isForever() ? AsyncProcess::exitDrainGraceMs : m_deadline.remainingTime();
    m_drainTimer.start(int(std::clamp<qint64>(left, 0, AsyncProcess::exitDrainGraceMs)));
}

void Run::finishAfterExit()
{
    m_drainTimer.stop();
    // The last read takes what the pipes hold now and no more: something the child left behind may
    // still be writing.
    for (const Stream stream : {out, err})
        if (m_fds[stream] >= 0)
            m_data[stream].append(readPipeBacklog(m_fds[stream]));
    closePipes();
    if (!m_delivered) {
        ProcessResult value;
        if (WIFEXITED(m_status))
            value.exitCode = WEXITSTATUS(m_status);
        else if (WIFSIGNALED(m_status))
            value.exitCode = WTERMSIG(m_status);
        // Strict UTF-8: output that is not valid as a whole gives empty text.
        value.standardOutput = strictUtf8(m_data[out]).value_or(QString()).trimmed();
        value.standardError
            = AsyncProcess::collapseCarriageReturns(strictUtf8(m_data[err]).value_or(QString())).trimmed();
        deliver(std::move(value));
    }
    releaseWhenDone();
}

void Run::onTimeout()
{
    if (m_delivered || m_exited)
        return;
    // The whole group: a shell's children get the request as well. Sent once; nothing waits for it.
    ::kill(-m_pid, SIGTERM);
    closePipes();
    deliver({-1, {}, AsyncProcess::timeoutMessage(m_timeout)});
}

void Run::closePipe(Stream stream)
{
    retire(m_readers[stream]);
    if (m_fds[stream] >= 0) {
        ::close(m_fds[stream]);
        m_fds[stream] = -1;
    }
}

void Run::closePipes()
{
    closePipe(out);
    closePipe(err);
}

void Run::deliver(ProcessResult value)
{
    if (m_delivered)
        return;
    m_delivered = true;
    result = std::move(value);
    if (waiter) {
        // Resumed from the event loop, never from inside one of this run's own handlers.
        QTimer::singleShot(0, [handle = waiter, keep = m_self] { handle.resume(); });
        waiter = {};
    }
}

void Run::releaseWhenDone()
{
    if (!m_delivered || (m_pid > 0 && !m_exited) || m_fds[out] >= 0 || m_fds[err] >= 0 || !m_self)
        return;
    // While the awaiting coroutine or a queued resumption still holds the run, letting go is enough;
    // otherwise the last reference goes from the event loop, outside this run's handlers.
    if (m_self.use_count() > 1)
        m_self.reset();
    else
        QTimer::singleShot(0, [keep = std::move(m_self)] {});
}

struct RunAwaiter
{
    std::shared_ptr<Run> run;

    bool await_ready() const noexcept { return run->result.has_value(); }
    void await_suspend(std::coroutine_handle<> handle) noexcept { run->waiter = handle; }
    ProcessResult await_resume() { return std::move(*run->result); }
};

QCoro::Task<ProcessResult> executeRun(std::shared_ptr<Run> run)
{
    RunAwaiter awaiter {std::move(run)};
    co_return co_await awaiter;
}

} // namespace

QCoro::Task<ProcessResult> AsyncProcess::execute(
    const QString &executable, const QStringList &arguments, const QString &workingDirectory, double timeout)
{
    return executeRun(Run::start(executable, arguments, workingDirectory, timeout, std::nullopt));
}

QCoro::Task<ProcessResult> AsyncProcess::execute(const QString &executable, const QStringList &arguments,
    const QString &workingDirectory, double timeout, const QProcessEnvironment &environment)
{
    return executeRun(Run::start(executable, arguments, workingDirectory, timeout, environment));
}

QString AsyncProcess::timeoutMessage(double timeout)
{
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
            lastPiece.clear();
        } else {
            piece += c;
        }
    }
    endPiece();
    result += lastPiece;
    return result;
}

QByteArray AsyncProcess::readAvailableData(int fd)
{
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) < 0)
        return {};
    QByteArray bytes;
    char chunk[kChunk];
    for (;;) {
        const ssize_t count = ::read(fd, chunk, sizeof chunk);
        if (count < 1)
            break;
        bytes.append(chunk, count);
    }
    return bytes;
}

} // namespace tessary
