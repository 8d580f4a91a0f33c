#pragma once

#include <QFuture>
#include <QPromise>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>
#include <utility>

namespace tessary {

// The threads that wait on child processes: the pipe readers of running children, the orphan reaper
// and the stops of process trees. One pool for the whole program, with room for a thread per running
// child: a wait may last as long as a build and must never keep other work waiting, which is why this
// is not QThreadPool::globalInstance(). Idle threads are kept for a while, so short runs reuse them.
// They are plain threads without an event loop, so an idle one holds no descriptor.
//
// The pool belongs to the program and goes with it: at exit it wakes every job that waits (each polls
// shutdownFd() beside its own descriptors) and waits for all of them to end.
class ProcessThreads
{
public:
    static ProcessThreads &shared();

    ProcessThreads(const ProcessThreads &) = delete;
    ProcessThreads &operator=(const ProcessThreads &) = delete;
    ~ProcessThreads();

    void start(std::function<void()> job);

    // Runs the job on the pool; its result as a future a coroutine can await.
    template <typename Job> auto run(Job job) -> QFuture<std::invoke_result_t<Job &>>
    {
        using T = std::invoke_result_t<Job &>;
        auto promise = std::make_shared<QPromise<T>>();
        QFuture<T> future = promise->future();
        promise->start();
        start([promise, job = std::move(job)]() mutable {
            if constexpr (std::is_void_v<T>) {
                job();
            } else {
                promise->addResult(job());
            }
            promise->finish();
        });
        return future;
    }

    // Readable once the program is going down; -1 when no descriptor was left to create one (then
    // waiting jobs look at isShuttingDown() between short waits).
    int shutdownFd() const { return m_shutdownFd; }
    bool isShuttingDown() const { return m_shuttingDown.load(); }

    // Sleeps on the boot clock (which counts time spent suspended); false when cut short because the
    // program is going down.
    bool sleep(std::chrono::nanoseconds interval) const;

private:
    ProcessThreads();
    void work();
    void joinEnded();

    std::mutex m_lock;
    std::condition_variable m_jobArrived;
    std::deque<std::function<void()>> m_jobs;
    // Threads waiting for a job right now.
    int m_waiting = 0;
    std::list<std::thread> m_threads;
    // Threads that ended after a while without work, still to be joined.
    std::list<std::thread> m_ended;
    int m_shutdownFd = -1;
    std::atomic<bool> m_shuttingDown = false;
};

} // namespace tessary
