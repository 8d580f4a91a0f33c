/*
 * Runs one poll loop per pump on a thread from ProcessThreads, which delivers output, the child's
 * end and the alarm through callbacks. The constructor fills the shared State before the thread
 * starts; from then on the loop and its callbacks work on the handler and the watch. Other threads
 * reach the loop through the stopping flag and the wake descriptor. When the loop ends, finish()
 * drops the callbacks, completes the future and releases whoever waits in stop().
 */
#include "core/PipePump.h"

#include "core/ChildProcess.h"
#include "core/ProcessThreads.h"

#include <QPromise>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <condition_variable>
#include <cstdint>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace tessary {

namespace {

constexpr size_t kReadSize = 65536;
// Without a descriptor to wait on (none was left to create one, or the kernel gives no pidfd) the
// thread looks this often for what it cannot wait on.
constexpr std::chrono::milliseconds kFallbackCheck(50);

int openPidFd(pid_t pid)
{
#ifdef SYS_pidfd_open
    return int(::syscall(SYS_pidfd_open, pid, 0));
#else
    Q_UNUSED(pid)
    return -1;
#endif
}

} // namespace

// Owned jointly by the pump and its thread, so a callback may destroy the pump and the loop still
// has its state when that callback returns.
struct PipePump::State
{
    int stdoutFd = -1;
    int stderrFd = -1;
    int wakeFd = -1;
    Handler handler;
    Watch watch;
    std::atomic<bool> stopping = false;
    std::atomic<std::thread::id> loopThread;

    std::mutex doneLock;
    std::condition_variable doneChanged;
    bool done = false;
    QPromise<void> promise;
    QFuture<void> future;

    ~State()
    {
        if (wakeFd >= 0)
            ::close(wakeFd);
    }

    void run();
    void finish()
    {
        // The callbacks may hold their owner, which holds this pump: letting go of them breaks the ring.
        handler = {};
        watch = {};
        // Completed before done is set, so reachedEnd() has finished by the time a waiting stop()
        // returns.
        promise.finish();
        std::lock_guard guard(doneLock);
        done = true;
        doneChanged.notify_all();
    }
};

PipePump::PipePump(int stdoutFd, int stderrFd, Handler handler)
    : PipePump(stdoutFd, stderrFd, std::move(handler), Watch {})
{ }

PipePump::PipePump(int stdoutFd, int stderrFd, Handler handler, Watch watch)
    : m_state(std::make_shared<State>())
{
    m_state->stdoutFd = stdoutFd;
    m_state->stderrFd = stderrFd;
    m_state->wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    m_state->handler = std::move(handler);
    m_state->watch = std::move(watch);
    m_state->promise.start();
    m_state->future = m_state->promise.future();
    for (const int fd : { stdoutFd, stderrFd }) {
        // Keeps a read from blocking the loop, which could then not notice a stop;
        // readPipeBacklog() relies on it too.
        if (fd >= 0)
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    }
    ProcessThreads::shared().start([state = m_state] {
        state->loopThread = std::this_thread::get_id();
        state->run();
        state->finish();
    });
}

PipePump::~PipePump()
{
    stop();
}

QFuture<void> PipePump::reachedEnd() const
{
    return m_state->future;
}

void PipePump::setAlarm(std::optional<Clock::time_point> when)
{
    m_state->watch.alarmAt = when;
}

void PipePump::stop()
{
    State &state = *m_state;
    state.stopping = true;
    // The pump's own thread cannot wait here: done is set only after run() has returned.
    if (std::this_thread::get_id() == state.loopThread)
        return;
    if (state.wakeFd >= 0) {
        // The eventfd keeps its count, so the wake-up is not lost if the thread has yet to enter
        // poll.
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(state.wakeFd, &one, sizeof one);
    }
    std::unique_lock guard(state.doneLock);
    state.doneChanged.wait(guard, [&] { return state.done; });
}

void PipePump::State::run()
{
    ProcessThreads &threads = ProcessThreads::shared();
    std::unique_ptr<char[]> buffer(new char[kReadSize]);
    const bool watchingChild = watch.child > 0;
    bool childEnded = !watchingChild;
    const int pidFd = watchingChild ? openPidFd(watch.child) : -1;
    enum { wake, shutdown, out, err, child, count };
    pollfd fds[count] = { { wakeFd, POLLIN, 0 }, { threads.shutdownFd(), POLLIN, 0 }, { stdoutFd, POLLIN, 0 },
        { stderrFd, POLLIN, 0 }, { pidFd, POLLIN, 0 } };
    const bool mustLook = wakeFd < 0 || fds[shutdown].fd < 0 || (watchingChild && pidFd < 0);

    auto endChild = [&] {
        childEnded = true;
        // An ended child's pidfd stays readable; left in the set, it would make each poll return
        // at once.
        fds[child].fd = -1;
        if (watch.childEnded)
            watch.childEnded();
    };

    // A pipe passed as negative counts as ended from the start, as does a child that is not
    // watched.
    while (!stopping && !threads.isShuttingDown() && (fds[out].fd >= 0 || fds[err].fd >= 0 || !childEnded)) {
        int waitMs = -1;
        if (watch.alarmAt) {
            // Rounded up, so 0.4 ms left waits 1 ms instead of spinning with a timeout of 0; an
            // alarm already due gives 0.
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(*watch.alarmAt - Clock::now());
            waitMs = int(std::clamp<qint64>(left.count(), 0, INT_MAX));
        }
        // With an alarm 200 ms away this waits 50 ms; with one 20 ms away it waits 20.
        if (mustLook && (waitMs < 0 || waitMs > kFallbackCheck.count()))
            waitMs = int(kFallbackCheck.count());
        for (pollfd &fd : fds)
            fd.revents = 0;
        if (::poll(fds, count, waitMs) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (fds[wake].revents || fds[shutdown].revents)
            break;
        for (const int i : { out, err }) {
            if (fds[i].fd < 0 || !fds[i].revents)
                continue;
            // One read per pipe and round, so a flood on one pipe cannot starve the rest; poll
            // reports what remains again.
            const ssize_t n = ::read(fds[i].fd, buffer.get(), kReadSize);
            const Stream stream = i == out ? Stream::standardOutput : Stream::standardError;
            if (n > 0) {
                if (handler)
                    handler(stream, QByteArrayView(buffer.get(), n));
            } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
                fds[i].fd = -1; // end of file: poll skips negative descriptors
                if (watch.streamEnded)
                    watch.streamEnded(stream);
            }
            // The callback just made may have called stop(), after which no other may follow.
            if (stopping)
                break;
        }
        if (stopping)
            break;
        if (!childEnded && (fds[child].revents || (pidFd < 0 && ChildProcess::peekExit(watch.child))))
            endChild();
        if (stopping)
            break;
        if (watch.alarmAt && Clock::now() >= *watch.alarmAt) {
            // Cleared before the call, so that a new time the callback sets with setAlarm()
            // survives.
            watch.alarmAt.reset();
            if (watch.alarm)
                watch.alarm();
        }
    }
    if (pidFd >= 0)
        ::close(pidFd);
}

QByteArray readPipeBacklog(int fd)
{
    int available = 0;
    // The size is asked for once and bounds the loop below, however much is written meanwhile.
    if (fd < 0 || ::ioctl(fd, FIONREAD, &available) != 0 || available <= 0)
        return {};
    QByteArray bytes(available, Qt::Uninitialized);
    qsizetype filled = 0;
    while (filled < available) {
        const ssize_t n = ::read(fd, bytes.data() + filled, size_t(available - filled));
        if (n > 0)
            filled += n;
        else if (n < 0 && errno == EINTR)
            continue;
        else
            break;
    }
    // Cuts off the uninitialized tail when fewer bytes came than were announced.
    bytes.truncate(filled);
    return bytes;
}

} // namespace tessary
