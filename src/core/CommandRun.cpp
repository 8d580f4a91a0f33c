#include "core/CommandRun.h"

#include "core/BoundedOutput.h"
#include "core/ProcessThreads.h"

#include <csignal>
#include <mutex>
#include <optional>
#include <unistd.h>

namespace tessary {

namespace {

enum Stream { out = 0, err = 1 };

Stream indexOf(PipePump::Stream stream)
{
    return stream == PipePump::Stream::standardOutput ? out : err;
}

} // namespace

// Everything but the collecting is touched only on the pump's thread.
struct CommandRun::Private
{
    Command command;
    OutputHandler onOutput;
    int fds[2] = { -1, -1 };
    bool open[2] = { false, false };
    BoundedOutput kept[2] = { { keptHead, keptTail }, { keptHead, keptTail } };
    std::optional<ChildExit> exit;
    bool answered = false;
    bool outputDone = false;
    std::unique_ptr<PipePump> pump;
    // Set once the pump exists; its callbacks may run before the constructor has handed it over.
    std::atomic<bool> pumpReady = false;

    std::mutex collectLock;
    int holds = 0;
    bool readingDone = false;
    bool collected = false;

    PipePump &readyPump()
    {
        pumpReady.wait(false);
        return *pump;
    }
};

std::expected<std::shared_ptr<CommandRun>, QString> CommandRun::start(const Command &command, OutputHandler onOutput)
{
    auto spawned = ChildProcess::spawn(command);
    if (!spawned)
        return std::unexpected(spawned.error());

    std::shared_ptr<CommandRun> run(new CommandRun);
    run->m_pid = spawned->pid();
    run->m_finished = std::make_shared<QPromise<CommandOutcome>>();
    run->m_finished->start();
    run->m_outputEnded = std::make_shared<QPromise<CommandOutcome>>();
    run->m_outputEnded->start();
    run->d = std::make_unique<Private>();
    Private &d = *run->d;
    d.command = command;
    d.onOutput = std::move(onOutput);
    const ChildProcess::Pipes pipes = spawned->releasePipes();
    d.fds[out] = pipes.standardOutput;
    d.fds[err] = pipes.standardError;
    d.open[out] = d.fds[out] >= 0;
    d.open[err] = d.fds[err] >= 0;

    // The callbacks hold the run until the pump has ended, so it outlives its child whoever lets go
    // of it first.
    PipePump::Watch watch;
    watch.child = run->m_pid;
    watch.childEnded = [run] { run->onChildEnded(); };
    watch.streamEnded = [run](PipePump::Stream stream) { run->onStreamEnded(indexOf(stream)); };
    if (command.timeout)
        watch.alarmAt = PipePump::Clock::now() + *command.timeout;
    watch.alarm = [run] { run->onAlarm(); };
    d.pump = std::make_unique<PipePump>(
        d.fds[out], d.fds[err],
        [run](PipePump::Stream stream, QByteArrayView bytes) { run->onOutput(indexOf(stream), bytes); },
        std::move(watch));
    d.pumpReady = true;
    d.pumpReady.notify_all();
    return run;
}

QFuture<CommandOutcome> CommandRun::run(const Command &command, OutputHandler onOutput)
{
    auto started = start(command, std::move(onOutput));
    if (started)
        return (*started)->finished();
    QPromise<CommandOutcome> failed;
    failed.start();
    CommandOutcome outcome;
    outcome.end = CommandOutcome::End::failedToStart;
    outcome.launchError = started.error();
    failed.addResult(std::move(outcome));
    failed.finish();
    return failed.future();
}

CommandRun::~CommandRun()
{
    d->pump.reset();
    for (int &fd : d->fds) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
    // Normally collected once the run has finished; here only when the program goes down first.
    if (!d->collected && d->exit)
        ChildProcess::collect(m_pid);
}

void CommandRun::onOutput(int stream, QByteArrayView bytes)
{
    // Once the run has answered (a time-out) nothing is kept or handed on: the caller may be gone.
    if (d->answered)
        return;
    if (d->command.keepOutput)
        d->kept[stream].append(bytes);
    if (d->onOutput)
        d->onOutput(stream == out ? PipePump::Stream::standardOutput : PipePump::Stream::standardError, bytes);
}

void CommandRun::onStreamEnded(int stream)
{
    d->open[stream] = false;
    if (d->open[out] || d->open[err])
        return;
    endOutput();
    if (d->exit)
        finishRun();
}

void CommandRun::onChildEnded()
{
    d->exit = ChildProcess::peekExit(m_pid).value_or(ChildExit {});
    m_exited = true;
    if (d->answered || (!d->open[out] && !d->open[err])) {
        finishRun();
        return;
    }
    // Something the child started still holds a pipe: wait for the end of the output, but not for ever.
    d->readyPump().setAlarm(PipePump::Clock::now() + d->command.exitDrainGrace);
}

void CommandRun::onAlarm()
{
    if (d->exit)
        finishRun();
    else
        timeOut();
}

void CommandRun::timeOut()
{
    d->answered = true;
    d->onOutput = {};
    for (BoundedOutput &output : d->kept)
        output.clear();
    endOutput();
    CommandOutcome outcome;
    outcome.end = CommandOutcome::End::timedOut;
    m_finished->addResult(std::move(outcome));
    m_finished->finish();
    // The answer does not wait for the child; the pump reads on (and drops) what it still writes
    // until it has ended.
    const StopSequence sequence { { SIGTERM, SIGKILL }, d->command.killGrace };
    stop(sequence);
}

void CommandRun::endOutput()
{
    if (d->outputDone)
        return;
    d->outputDone = true;
    CommandOutcome outcome;
    outcome.standardOutput = d->kept[out].text();
    outcome.standardError = d->kept[err].text();
    m_outputEnded->addResult(std::move(outcome));
    m_outputEnded->finish();
}

void CommandRun::finishRun()
{
    // The last read takes what the pipes hold now and no more: something the child left behind may
    // still be writing.
    for (const int stream : { out, err }) {
        if (!d->open[stream])
            continue;
        const QByteArray rest = readPipeBacklog(d->fds[stream]);
        if (!rest.isEmpty())
            onOutput(stream, rest);
    }
    d->readyPump().stop();
    endOutput();
    if (!d->answered) {
        d->answered = true;
        CommandOutcome outcome;
        outcome.exit = *d->exit;
        outcome.standardOutput = d->kept[out].text();
        outcome.standardError = d->kept[err].text();
        for (BoundedOutput &output : d->kept)
            output.clear();
        d->onOutput = {};
        m_finished->addResult(std::move(outcome));
        m_finished->finish();
    }
    std::lock_guard guard(d->collectLock);
    d->readingDone = true;
    collectIfIdle();
}

void CommandRun::collectIfIdle()
{
    if (d->collected || !d->readingDone || d->holds > 0)
        return;
    d->collected = true;
    ChildProcess::collect(m_pid);
}

std::shared_ptr<void> CommandRun::hold()
{
    std::lock_guard guard(d->collectLock);
    if (d->collected)
        return nullptr;
    ++d->holds;
    return std::shared_ptr<void>(this, [self = shared_from_this()](void *) {
        std::lock_guard released(self->d->collectLock);
        --self->d->holds;
        self->collectIfIdle();
    });
}

QFuture<void> CommandRun::stop(const StopSequence &sequence)
{
    std::shared_ptr<void> held = hold();
    if (!held) {
        // Collected already: the tree is gone and its ids may belong to others by now.
        QPromise<void> done;
        done.start();
        done.finish();
        return done.future();
    }
    return ProcessThreads::shared().run([pid = m_pid, held, sequence] { stopProcessTree(pid, true, sequence); });
}

} // namespace tessary
