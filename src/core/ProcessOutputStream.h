#pragma once

#include "core/ProcessExecutorError.h"
#include "core/ProcessOutput.h"

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace tessary {

// The events of one streamed command run, in the order they were produced. The producer may feed it
// from any thread and never waits, so a child is never held back by its reader; what a reader that
// falls far behind has not read yet is bounded instead (see Bounds). The consumer reads it from the
// thread that created it:
//
//     while (auto event = co_await stream.next()) { ... }
//     if (auto error = stream.error()) { ... }
class ProcessOutputStream
{
public:
    // The producing end: accepts events and the end of the stream from any thread.
    class Continuation
    {
    public:
        void yield(ProcessOutput event) const;
        void finish() const;
        void finish(ProcessExecutorError error) const;

    private:
        friend class ProcessOutputStream;
        struct Channel;
        explicit Continuation(std::shared_ptr<Channel> channel);
        std::shared_ptr<Channel> m_channel;
    };

    // Once `head` characters wait unread, what arrives goes to a tail of at most `tail` characters,
    // whose oldest part makes way for newer output; when the reader has taken the head, one
    // standard-error event says how many characters were left out, then the tail follows. Exit codes
    // are never dropped. The defaults (64 MiB and 2 MiB of text) are far more than a reader that keeps
    // up ever lets wait, even behind a writer as fast as `yes`, and still a bound where the queue
    // would otherwise take all a runaway step writes.
    struct Bounds
    {
        qsizetype head = 32 * 1024 * 1024;
        qsizetype tail = 1024 * 1024;
    };

    // A new, open stream tied to the calling thread's event loop.
    ProcessOutputStream();
    explicit ProcessOutputStream(Bounds bounds);

    Continuation continuation() const;

    // The next event; nothing once the stream has ended (then error() tells how it ended).
    QCoro::Task<std::optional<ProcessOutput>> next();
    // The error that ended the stream, when it ended with one.
    std::optional<ProcessExecutorError> error() const;
    bool isFinished() const;

private:
    std::shared_ptr<Continuation::Channel> m_channel;
};

} // namespace tessary
