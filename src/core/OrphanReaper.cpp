#include "core/OrphanReaper.h"

#include "core/ProcessThreads.h"
#include "core/ProcessTree.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tessary {

namespace {

// After a SIGCHLD, how long a run gets to collect its own child before the sweep looks.
constexpr std::chrono::milliseconds kSweepDelay(250);
// Without a wake-up descriptor the reaper looks this often.
constexpr int kFallbackSweepMs = 2000;

std::atomic<int> g_wakeFd = -1;
using SignalAction = struct sigaction;
SignalAction g_previousAction {};

// Async-signal-safe: a write to an eventfd, then whatever handler was there before.
void onChildSignal(int signal, siginfo_t *info, void *context)
{
    const int savedErrno = errno;
    const int fd = g_wakeFd.load(std::memory_order_relaxed);
    if (fd >= 0) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(fd, &one, sizeof one);
    }
    errno = savedErrno;
    if (g_previousAction.sa_flags & SA_SIGINFO) {
        if (g_previousAction.sa_sigaction)
            g_previousAction.sa_sigaction(signal, info, context);
    } else if (g_previousAction.sa_handler != SIG_DFL && g_previousAction.sa_handler != SIG_IGN) {
        g_previousAction.sa_handler(signal);
    }
}

} // namespace

OrphanReaper &OrphanReaper::shared()
{
    // Never destroyed: the SIGCHLD handler and the reaper's job may use it until the very end.
    static OrphanReaper *reaper = new OrphanReaper;
    return *reaper;
}

OrphanReaper::OrphanReaper()
    : m_wakeFd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    g_wakeFd = m_wakeFd;
    SignalAction action {};
    action.sa_sigaction = onChildSignal;
    action.sa_flags = SA_SIGINFO | SA_RESTART | SA_NOCLDSTOP;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGCHLD, &action, &g_previousAction);
    if (!(g_previousAction.sa_flags & SA_SIGINFO) && g_previousAction.sa_handler == SIG_IGN) {
        // Someone asked the kernel to discard ended children: nothing ever waits to be collected.
        ::sigaction(SIGCHLD, &g_previousAction, nullptr);
    }
    ProcessThreads::shared().start([this] { watch(); });
}

pid_t OrphanReaper::startChild(const std::function<pid_t()> &start)
{
    std::lock_guard guard(m_lock);
    const pid_t pid = start();
    if (pid > 0)
        m_started.insert(pid);
    return pid;
}

void OrphanReaper::collect(pid_t pid)
{
    std::lock_guard guard(m_lock);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) { }
    m_started.erase(pid);
    // The child led its own group: whatever of that group ended since it left is ours to collect.
    siginfo_t info {};
    for (;;) {
        info.si_pid = 0;
        if (::waitid(P_PGID, id_t(pid), &info, WEXITED | WNOHANG) != 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (info.si_pid == 0)
            break;
    }
}

void OrphanReaper::release(pid_t pid)
{
    {
        std::lock_guard guard(m_lock);
        m_started.erase(pid);
    }
    // It may have ended already, while it was still ours to leave.
    sweep();
}

void OrphanReaper::sweep()
{
    // Most of the time nothing has ended: one call says so without a look at the process table.
    siginfo_t info {};
    if (::waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid == 0)
        return;
    const pid_t self = ::getpid();
    const pid_t ownGroup = ::getpgrp();
    const QList<ProcessRecord> table = readProcessTable();
    std::lock_guard guard(m_lock);
    for (const ProcessRecord &record : table) {
        if (record.parent != self || record.state != 'Z' || record.group == ownGroup || m_started.contains(record.pid))
            continue;
        int status = 0;
        ::waitpid(record.pid, &status, WNOHANG);
    }
}

void OrphanReaper::watch()
{
    const ProcessThreads &threads = ProcessThreads::shared();
    pollfd fds[2] = { { m_wakeFd, POLLIN, 0 }, { threads.shutdownFd(), POLLIN, 0 } };
    const int waitMs = m_wakeFd >= 0 && fds[1].fd >= 0 ? -1 : kFallbackSweepMs;
    while (!threads.isShuttingDown()) {
        fds[0].revents = 0;
        fds[1].revents = 0;
        const int ready = ::poll(fds, 2, waitMs);
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (fds[1].revents)
            return;
        if (fds[0].revents) {
            std::uint64_t count = 0;
            [[maybe_unused]] const ssize_t read = ::read(m_wakeFd, &count, sizeof count);
            if (!threads.sleep(kSweepDelay))
                return;
        }
        sweep();
    }
}

} // namespace tessary
