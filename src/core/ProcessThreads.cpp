#include "core/ProcessThreads.h"

#include "core/BootClock.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <ctime>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/timerfd.h>
#include <unistd.h>

namespace tessary {

namespace {

constexpr std::chrono::seconds kIdleThreadLifetime(30);
// Without descriptors to wait on, how often a sleep looks whether the program is going down.
constexpr std::chrono::milliseconds kShutdownCheck(50);

} // namespace

ProcessThreads &ProcessThreads::shared()
{
    static ProcessThreads threads;
    return threads;
}

ProcessThreads::ProcessThreads()
    : m_shutdownFd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{ }

ProcessThreads::~ProcessThreads()
{
    {
        std::lock_guard guard(m_lock);
        m_shuttingDown = true;
    }
    if (m_shutdownFd >= 0) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(m_shutdownFd, &one, sizeof one);
    }
    m_jobArrived.notify_all();
    // Jobs still queued run too (each sees the shutdown at once), and a job may start another while
    // it ends; then every thread ends.
    for (;;) {
        std::list<std::thread> threads;
        {
            std::lock_guard guard(m_lock);
            threads.splice(threads.end(), m_threads);
            threads.splice(threads.end(), m_ended);
        }
        if (threads.empty())
            break;
        for (std::thread &thread : threads)
            thread.join();
    }
    if (m_shutdownFd >= 0)
        ::close(m_shutdownFd);
}

void ProcessThreads::start(std::function<void()> job)
{
    joinEnded();
    std::lock_guard guard(m_lock);
    m_jobs.push_back(std::move(job));
    // Every queued job needs a thread of its own at once: it may block for as long as a child runs.
    if (qsizetype(m_jobs.size()) > m_waiting)
        m_threads.emplace_back([this] { work(); });
    else
        m_jobArrived.notify_one();
}

void ProcessThreads::work()
{
    std::unique_lock guard(m_lock);
    for (;;) {
        if (!m_jobs.empty()) {
            std::function<void()> job = std::move(m_jobs.front());
            m_jobs.pop_front();
            guard.unlock();
            job();
            job = {};
            guard.lock();
            continue;
        }
        if (m_shuttingDown)
            return;
        ++m_waiting;
        const bool woken
            = m_jobArrived.wait_for(guard, kIdleThreadLifetime, [&] { return !m_jobs.empty() || m_shuttingDown; });
        --m_waiting;
        if (!woken) {
            // Idle for long enough: this thread ends; the next start() joins it.
            const std::thread::id self = std::this_thread::get_id();
            for (auto it = m_threads.begin(); it != m_threads.end(); ++it) {
                if (it->get_id() == self) {
                    m_ended.splice(m_ended.end(), m_threads, it);
                    break;
                }
            }
            return;
        }
    }
}

void ProcessThreads::joinEnded()
{
    std::list<std::thread> ended;
    {
        std::lock_guard guard(m_lock);
        ended.swap(m_ended);
    }
    for (std::thread &thread : ended)
        thread.join();
}

bool ProcessThreads::sleep(std::chrono::nanoseconds interval) const
{
    if (m_shuttingDown)
        return false;
    const int timer = ::timerfd_create(CLOCK_BOOTTIME, TFD_CLOEXEC);
    if (timer < 0 || m_shutdownFd < 0) {
        if (timer >= 0)
            ::close(timer);
        // No descriptors left: short sleeps on the boot clock, looking for the shutdown between them.
        const BootClock::time_point until = BootClock::now() + interval;
        for (;;) {
            const BootClock::duration left = until - BootClock::now();
            if (left.count() <= 0)
                return true;
            if (m_shuttingDown)
                return false;
            const auto step = std::min<BootClock::duration>(left, kShutdownCheck);
            const timespec pause { time_t(step.count() / 1'000'000'000), long(step.count() % 1'000'000'000) };
            ::clock_nanosleep(CLOCK_BOOTTIME, 0, &pause, nullptr);
        }
    }
    const auto ns = std::max<std::int64_t>(interval.count(), 1);
    itimerspec spec {};
    spec.it_value.tv_sec = time_t(ns / 1'000'000'000);
    spec.it_value.tv_nsec = long(ns % 1'000'000'000);
    ::timerfd_settime(timer, 0, &spec, nullptr);
    pollfd fds[2] = { { timer, POLLIN, 0 }, { m_shutdownFd, POLLIN, 0 } };
    while (::poll(fds, 2, -1) < 0 && errno == EINTR) { }
    ::close(timer);
    return !fds[1].revents && !m_shuttingDown;
}

} // namespace tessary
