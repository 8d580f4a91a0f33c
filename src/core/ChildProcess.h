#pragma once

#include "core/Command.h"

#include <QString>

#include <expected>
#include <optional>
#include <sys/types.h>

namespace tessary {

// How a child ended: its exit status, or the number of the signal that ended it.
struct ChildExit
{
    qint32 status = 0;
    bool signalled = false;
};

// The one way this program starts a child. Standard input is the null device; standard output and
// error are pipes (one pipe for both when merged); the child leads a process group of its own and
// reaps its own orphans (see Command). The object owns the read ends; it never signals or collects
// the child: CommandRun does, through peekExit and collect.
//
// Every child started here is known to the OrphanReaper until it is collected, so the reaper never
// takes it for an orphan.
class ChildProcess
{
public:
    // The platform's description of the failure when the child cannot be started.
    static std::expected<ChildProcess, QString> spawn(const Command &command);

    ChildProcess(ChildProcess &&other) noexcept;
    ChildProcess &operator=(ChildProcess &&other) noexcept;
    ChildProcess(const ChildProcess &) = delete;
    ChildProcess &operator=(const ChildProcess &) = delete;
    ~ChildProcess();

    // The read ends of the child's pipes; -1 for one that is not there.
    struct Pipes
    {
        int standardOutput = -1;
        int standardError = -1;
    };

    pid_t pid() const { return m_pid; }
    // Hands the read ends to the caller, who closes them from then on.
    Pipes releasePipes();

    // How the child ended, once it has, leaving it uncollected so its id stays taken; nothing while
    // it runs. A child someone else collected reads as exit status 0.
    static std::optional<ChildExit> peekExit(pid_t pid);
    // Collects an ended child started here and frees its id.
    static void collect(pid_t pid);

private:
    ChildProcess() = default;
    void closePipes();

    pid_t m_pid = -1;
    int m_stdoutFd = -1;
    int m_stderrFd = -1;
};

} // namespace tessary
