#pragma once

#include <QString>
#include <QStringList>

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

// A child started with posix_spawn, for the runners that read its pipes on threads of their own
// instead of through QProcess. Standard input is the null device; standard output and error are pipes
// (one pipe for both when merged). The object owns the read ends; it never kills or reaps the child.
class ChildProcess
{
public:
    struct Request
    {
        QString executable;
        QStringList arguments;
        std::optional<QString> workingDirectory;
        // NAME=value entries; nothing means the child inherits this program's environment.
        std::optional<QStringList> environment;
        bool mergeOutput = false;
        // Starts the child as the leader of a new process group, so one signal to the group reaches
        // everything it starts.
        bool ownProcessGroup = false;
    };

    // The read ends of the child's pipes; -1 for one that is not there.
    struct Pipes
    {
        int standardOutput = -1;
        int standardError = -1;
    };

    // The platform's description of the failure when the child cannot be started.
    static std::expected<ChildProcess, QString> spawn(const Request &request);

    ChildProcess(ChildProcess &&other) noexcept;
    ChildProcess &operator=(ChildProcess &&other) noexcept;
    ChildProcess(const ChildProcess &) = delete;
    ChildProcess &operator=(const ChildProcess &) = delete;
    ~ChildProcess();

    pid_t pid() const { return m_pid; }
    int stdoutFd() const { return m_stdoutFd; }
    // -1 when standard error shares the standard-output pipe.
    int stderrFd() const { return m_stderrFd; }
    void closePipes();
    // Hands the read ends to the caller, who closes them from then on.
    Pipes releasePipes();

    // Blocks the calling thread until the child ends and reaps it.
    static ChildExit waitAndReap(pid_t pid);
    // Blocks until the child ends but leaves it unreaped, so its id stays taken until waitAndReap.
    static void waitWithoutReaping(pid_t pid);
    // Reads a descriptor to end of file, blocking the calling thread.
    static QByteArray readToEnd(int fd);

private:
    ChildProcess() = default;

    pid_t m_pid = -1;
    int m_stdoutFd = -1;
    int m_stderrFd = -1;
};

} // namespace tessary
