/*
 * Runs one git command at a time as a child process and turns its end into a GitCommandResult.
 * run() passes the shell-execution switch and the busy check, prepares the optional input file,
 * starts the process and suspends until it has finished. The shared m_current marks the runner as
 * busy and gives cancel() something to stop; the suspended run() then resumes and reports the
 * outcome.
 */
#include "services/creation/history/GitCommandRunner.h"

#include "core/AsyncProcess.h"
#include "core/CommandRun.h"
#include "core/ProcessTree.h"
#include "core/TextScan.h"
#include "services/shell/CommandGate.h"

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QTemporaryFile>

#include <qcoro/qcorofuture.h>

#include <chrono>
#include <csignal>

namespace tessary {

namespace {

using namespace std::chrono_literals;

const QString kGit = QStringLiteral("/usr/bin/git");

GitCommandResult failure(const QString &reason)
{
    return { false, {}, reason };
}

// The program's environment, with every prompt of git switched off: no terminal can answer one.
QStringList gitEnvironment()
{
    // An inherited askpass program could still open a prompt after the terminal one is off, so
    // that variable is removed as well.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("GIT_TERMINAL_PROMPT"), QStringLiteral("0"));
    environment.remove(QStringLiteral("GIT_ASKPASS"));
    return environment.toStringList();
}

} // namespace

GitCommandRunner::GitCommandRunner() = default;

GitCommandRunner::~GitCommandRunner() = default;

QCoro::Task<GitCommandResult> GitCommandRunner::run(
    QStringList arguments, QString folder, double timeout, std::optional<QString> input)
{
    if (const std::optional<QString> refusal = shellExecutionRefusal())
        co_return failure(*refusal);
    // Nothing suspends between this check and setting m_current below, so two callers on the same
    // thread cannot both get past it.
    if (m_current)
        co_return failure(QStringLiteral("Another git command of this build is still running."));

    // Private to this user (QTemporaryFile creates it 0600) and removed when the run is over.
    QTemporaryFile inputFile(QDir::tempPath() + QStringLiteral("/tessary-git-XXXXXX"));
    if (input) {
        if (!inputFile.open() || inputFile.write(input->toUtf8()) < 0 || !inputFile.flush())
            co_return failure(QStringLiteral("Could not write a temporary file: ") + inputFile.errorString());
        // Closing keeps the file on disk. It is deleted when inputFile goes out of scope, which is
        // after git has ended.
        inputFile.close();
        // Only an argument that equals the placeholder exactly is replaced, and only when an input
        // was given.
        for (QString &argument : arguments)
            if (argument == inputPlaceholder)
                argument = inputFile.fileName();
    }

    Command command
        = AsyncProcess::command(kGit, QStringList { QStringLiteral("-C"), folder } + arguments, folder, timeout);
    command.environment = gitEnvironment();
    std::expected<std::shared_ptr<CommandRun>, QString> started = CommandRun::start(command);
    if (!started)
        co_return failure(QStringLiteral("Failed to start process: ") + started.error());
    m_current = *started;
    // The local copy keeps the run alive across the wait, even if the member lets go of it.
    const std::shared_ptr<CommandRun> running = m_current;
    const QFuture<CommandOutcome> finished = running->finished();
    const CommandOutcome outcome = co_await finished;
    // Frees the runner before any result is returned, so the next command can start. The
    // comparison leaves a different run alone.
    if (m_current == running)
        m_current.reset();

    switch (outcome.end) {
    case CommandOutcome::End::failedToStart:
        co_return failure(QStringLiteral("Failed to start process: ") + outcome.launchError);
    case CommandOutcome::End::timedOut:
        co_return failure(AsyncProcess::timeoutMessage(timeout));
    case CommandOutcome::End::exited:
        break;
    }
    GitCommandResult result;
    // Being ended by a signal is never a success, whatever number the status holds.
    result.success = !outcome.exit.signalled && outcome.exit.status == 0;
    // Output that is not valid UTF-8 becomes empty text and does not change whether the command
    // succeeded.
    result.output = strictUtf8(outcome.standardOutput).value_or(QString());
    const QString error = strictUtf8(outcome.standardError).value_or(QString());
    if (!error.isEmpty())
        result.error = error;
    else if (outcome.exit.signalled)
        result.error = QStringLiteral("git was stopped by signal ") + QString::number(outcome.exit.status);
    co_return result;
}

QCoro::Task<void> GitCommandRunner::cancel()
{
    if (!m_current)
        co_return;
    // Later signals are for a process that did not end on the earlier, gentler ones. m_current is
    // left for the waiting run() to clear.
    const StopSequence sequence { { SIGINT, SIGTERM, SIGKILL }, 500ms };
    const QFuture<void> stopped = m_current->stop(sequence);
    co_await stopped;
}

bool GitCommandRunner::isRunning() const
{
    return m_current != nullptr;
}

} // namespace tessary
