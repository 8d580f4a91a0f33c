#pragma once

#include "core/ChildProcess.h"
#include "core/Command.h"
#include "core/PipePump.h"
#include "core/ProcessTree.h"

#include <QByteArray>
#include <QFuture>
#include <QPromise>

#include <atomic>
#include <expected>
#include <memory>

namespace tessary {

// What a run of a command ended with.
struct CommandOutcome
{
    enum class End { exited, timedOut, failedToStart };

    End end = End::exited;
    // How the child ended (End::exited).
    ChildExit exit;
    // The platform's description (End::failedToStart).
    QString launchError;
    // What the run kept of the output (Command::keepOutput; empty after a time-out): the first
    // keptHead and the last keptTail bytes of each stream, the cut marked in the text.
    QByteArray standardOutput;
    QByteArray standardError;
};

// The one engine behind every runner of outside programs (the one-shot runner, the git and shell
// wrappers, the shell service's runners, the streaming executor): it starts the command through
// ChildProcess, reads its pipes through one PipePump on ProcessThreads, waits for its end there, keeps
// its output within bounds, applies the time-out and stops the child's tree. A fix here reaches them
// all.
//
// The run finishes when the child has ended and its output has ended, or exitDrainGrace after the
// child ended (what the pipes hold then is still read); it answers at once when the time-out comes,
// then stops the tree and finishes in the background. The child is collected only after the run and
// every stop of its tree are done, so its id, and its group's id, stay its own until then.
class CommandRun : public std::enable_shared_from_this<CommandRun>
{
public:
    using OutputHandler = PipePump::Handler;

    // How much of each stream the run keeps. The head holds the answer a caller parses (JSON, a
    // porcelain list: none this program asks for comes near 8 MiB); the tail holds the reason a
    // failing command gives at its end. A runaway writer (`yes` under a 30 s time-out writes
    // gigabytes) so costs at most 10 MiB per stream instead of all it writes.
    static constexpr qsizetype keptHead = 8 * 1024 * 1024;
    static constexpr qsizetype keptTail = 1024 * 1024;

    // Starts the command. `onOutput` sees every piece of output on the run's pump thread as it
    // arrives, until the run has answered. Fails with the platform's description when the child
    // cannot be started.
    static std::expected<std::shared_ptr<CommandRun>, QString> start(
        const Command &command, OutputHandler onOutput = {});
    // start() and finished() in one; a child that cannot start gives End::failedToStart.
    static QFuture<CommandOutcome> run(const Command &command, OutputHandler onOutput = {});

    ~CommandRun();
    CommandRun(const CommandRun &) = delete;
    CommandRun &operator=(const CommandRun &) = delete;

    pid_t pid() const { return m_pid; }
    // Whether the child has ended (it may still be handing over its last output).
    bool hasExited() const { return m_exited.load(); }

    QFuture<CommandOutcome> finished() const { return m_finished->future(); }
    // For callers that want the output without waiting for the exit: finishes when both pipes have
    // ended or the run has finished, with the kept output (no exit status).
    QFuture<CommandOutcome> outputEnded() const { return m_outputEnded->future(); }

    // Stops the child's tree (see stopProcessTree) on ProcessThreads; finishes when the signalling is
    // done, not when the tree has ended.
    QFuture<void> stop(const StopSequence &sequence);

    struct Private;

private:
    CommandRun() = default;

    // The pump's callbacks (its thread).
    void onOutput(int stream, QByteArrayView bytes);
    void onStreamEnded(int stream);
    void onChildEnded();
    void onAlarm();
    void timeOut();
    void endOutput();
    void finishRun();
    // With the collect lock held.
    void collectIfIdle();
    // Keeps the child uncollected while the token lives; nothing once it has been collected.
    std::shared_ptr<void> hold();

    pid_t m_pid = -1;
    std::atomic<bool> m_exited = false;
    std::shared_ptr<QPromise<CommandOutcome>> m_finished;
    std::shared_ptr<QPromise<CommandOutcome>> m_outputEnded;
    std::unique_ptr<Private> d;
};

} // namespace tessary
