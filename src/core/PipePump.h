#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QFuture>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <sys/types.h>

namespace tessary {

// The one reader of child output: reads a child's pipes on a thread of ProcessThreads as data
// arrives and hands every piece to a handler on that thread, so no pipe is ever read on the GUI
// thread and a child is never held back by whoever consumes its output. It can also watch the child
// itself and an alarm time, so one thread per run waits for everything the run waits for.
class PipePump
{
public:
    enum class Stream { standardOutput, standardError };
    using Handler = std::function<void(Stream stream, QByteArrayView bytes)>;
    using Clock = std::chrono::steady_clock;

    // What the pump waits for besides output. Every callback runs on the pump's thread, one at a time.
    struct Watch
    {
        // Reported once through childEnded when it has ended; it stays uncollected.
        pid_t child = -1;
        std::function<void()> childEnded;
        // A pipe has reached its end (every writer closed it).
        std::function<void(Stream stream)> streamEnded;
        // The time set here or with setAlarm() has come.
        std::optional<Clock::time_point> alarmAt;
        std::function<void()> alarm;
    };

    // The descriptors stay owned by the caller; a negative one is not read.
    PipePump(int stdoutFd, int stderrFd, Handler handler);
    PipePump(int stdoutFd, int stderrFd, Handler handler, Watch watch);
    ~PipePump();
    PipePump(const PipePump &) = delete;
    PipePump &operator=(const PipePump &) = delete;

    // Finishes once the reading has ended: both pipes at their end and the watched child ended, or
    // the pump stopped.
    QFuture<void> reachedEnd() const;

    // Only from one of the pump's own callbacks: when the alarm comes next (nothing: no alarm).
    void setAlarm(std::optional<Clock::time_point> when);

    // Ends the reading; what the pipes still hold is left in them. From one of the pump's own
    // callbacks it returns at once and the reading ends when the callback returns; from any other
    // thread it returns once the reading has ended (after the callback in progress, if any).
    void stop();

    struct State;

private:
    std::shared_ptr<State> m_state;
};

// The bytes the pipe holds at this moment, read without blocking and no more than that: a process that
// keeps writing into it cannot keep the caller reading. The descriptor must be non-blocking.
QByteArray readPipeBacklog(int fd);

} // namespace tessary
