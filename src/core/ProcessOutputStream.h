#pragma once

#include "core/ProcessExecutorError.h"
#include "core/ProcessOutput.h"

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace tessary {

// The events of one streamed command run, in the order they were produced. The producer may feed it
// from any thread and never waits. What a consumer that falls far behind has not read yet is bounded:
// past 8 Mi queued characters the oldest of the newer output makes way (the tail keeps the newest
// 1 Mi), and one event says how much was left out. The consumer reads it from the thread that
// created it:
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

    // A new, open stream tied to the calling thread's event loop.
    ProcessOutputStream();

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
