#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QFuture>
#include <QPromise>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

namespace tessary {

// Reads a child's output pipes on a thread of its own as data arrives and hands every piece to a
// handler on that thread, so no pipe is ever read on the GUI thread and a child is never held back by
// whoever consumes its output.
class PipePump
{
public:
    enum class Stream { standardOutput, standardError };
    using Handler = std::function<void(Stream stream, QByteArrayView bytes)>;

    // The descriptors stay owned by the caller; a negative one is not read.
    PipePump(int stdoutFd, int stderrFd, Handler handler);
    ~PipePump();
    PipePump(const PipePump &) = delete;
    PipePump &operator=(const PipePump &) = delete;

    // Finishes once both pipes have reached end of file (or the pump was stopped).
    QFuture<void> reachedEnd() const { return m_reachedEnd; }

    // Ends the reading; what the pipes still hold is left in them. Returns at once when the pump has
    // already reached end of file; otherwise after the handler call in progress, if any.
    void stop();

private:
    void run();

    int m_stdoutFd;
    int m_stderrFd;
    int m_wakeFd;
    // Also asks the thread to end; it is looked at between waits when there is no wake-up descriptor.
    std::atomic<bool> m_stopping = false;
    Handler m_handler;
    QFuture<void> m_reachedEnd;
    std::shared_ptr<QPromise<void>> m_promise;
    std::thread m_thread;
};

// The bytes the pipe holds at this moment, read without blocking and no more than that: a process that
// keeps writing into it cannot keep the caller reading. The descriptor must be non-blocking.
QByteArray readPipeBacklog(int fd);

} // namespace tessary
