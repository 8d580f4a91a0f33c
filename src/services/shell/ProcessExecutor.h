#pragma once

#include "core/BootClock.h"
#include "core/ProcessOutputStream.h"
#include "services/shell/ShellService.h"

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <memory>
#include <optional>

namespace tessary {

class RunningChild;

// Runs one shell command at a time (the login shell, shellExecutable() -l -c <command>, with the child
// environment of ShellService) and streams its output while it runs, then its exit code. cancel()
// stops the whole process tree the command started, including what left it (see stopProcessTree); a
// run that prints nothing for the idle limit (ten minutes) is stopped by the executor itself and ends
// with exit code 124.
//
// Lives on the GUI thread, which serialises its runs and its stops; each run goes through CommandRun,
// whose pipes are read on ProcessThreads, and nothing here ever blocks the GUI thread. A slow consumer
// never holds the child back; what it has not read yet is bounded (see ProcessOutputStream).
class ProcessExecutor : public QObject
{
    Q_OBJECT

public:
    struct IdleTiming
    {
        BootClock::duration limit = std::chrono::seconds(600);
        // How often the watchdog looks at the output clock.
        BootClock::duration checkInterval = std::chrono::seconds(30);
    };

    explicit ProcessExecutor(QObject *parent = nullptr);
    // For tests and tools that cannot wait ten minutes to see a silent step stopped.
    explicit ProcessExecutor(IdleTiming idleTiming, QObject *parent = nullptr);
    ~ProcessExecutor() override;

    // Starts the command and returns its stream. The stream ends at once, with no event, with
    // executionFailed while shell execution is turned off or when the shell cannot start, and with
    // processAlreadyRunning while another run of this executor is in progress. The caller's variables
    // replace those of the child environment with the same name.
    ProcessOutputStream execute(const QString &command, const std::optional<QString> &workingDirectory = std::nullopt,
        const std::optional<EnvironmentMap> &environment = std::nullopt);

    // Interrupts the running child's process tree (SIGINT, then SIGTERM and SIGKILL for whatever is
    // left); returns once the signalling is done. Does nothing when no child runs.
    QCoro::Task<void> cancel();
    // The idle watchdog's call: stops the tree with SIGTERM and marks the run for exit code 124.
    QCoro::Task<void> stopForSilence(std::shared_ptr<RunningChild> child);

    // Signals the process and all its descendants (leaves first, the process itself last) and, when it
    // leads a process group, the group's members that left its tree; after half a second SIGTERM to
    // every one still running, after another half second SIGKILL (see stopProcessTree).
    static QCoro::Task<void> signalProcessTree(pid_t pid, int signal);

    bool isRunning() const;
    // The id of the running child, or 0.
    pid_t currentProcessId() const;

    static constexpr qint32 idleExitCode = 124;

private:
    QCoro::Task<void> runProcess(QString command, std::optional<QString> workingDirectory, EnvironmentMap environment,
        ProcessOutputStream::Continuation continuation);
    void startIdleWatchdog(const std::shared_ptr<RunningChild> &child);

    IdleTiming m_idleTiming;
    // The child of the current or last run, with how that run was stopped.
    std::shared_ptr<RunningChild> m_currentProcess;
};

} // namespace tessary
