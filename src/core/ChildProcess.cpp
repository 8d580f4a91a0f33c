#include "core/ChildProcess.h"

#include "core/OrphanReaper.h"

#include <QByteArray>
#include <QFile>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <new>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

extern char **environ;

namespace tessary {

namespace {

QString errnoText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// NUL-terminated copies of a list of texts, with the pointer array execve wants.
class CStringList
{
public:
    explicit CStringList(const QStringList &texts)
    {
        m_storage.reserve(texts.size());
        for (const QString &text : texts)
            m_storage.push_back(QFile::encodeName(text));
        for (QByteArray &bytes : m_storage)
            m_pointers.push_back(bytes.data());
        m_pointers.push_back(nullptr);
    }
    char **data() { return m_pointers.data(); }

private:
    std::vector<QByteArray> m_storage;
    std::vector<char *> m_pointers;
};

void closeFd(int &fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

// Moves a descriptor above the three standard ones, so putting it in place of one of them in the child
// can never overwrite another that is still needed (a program started with a standard descriptor
// closed hands out 0, 1 or 2 for its pipes).
bool liftAboveStandard(int &fd)
{
    if (fd > STDERR_FILENO)
        return true;
    const int lifted = ::fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    ::close(fd);
    fd = lifted;
    return fd >= 0;
}

// Everything the new process needs, made before it exists: between its start and execve it shares
// this program's memory and may only make system calls.
struct ChildSetup
{
    const char *path = nullptr;
    char **argv = nullptr;
    char **envp = nullptr;
    const char *folder = nullptr;
    int standardOutput = -1;
    int standardError = -1;
    // Written by the child when a step before execve fails.
    int error = 0;
};

constexpr size_t kChildStackSize = 64 * 1024;

// The stack the child runs on until execve, one per starting thread: this thread waits while the
// child uses it, so it is free again for the next start.
char *childStack()
{
    thread_local std::unique_ptr<char[]> stack;
    if (!stack)
        stack.reset(new (std::nothrow) char[kChildStackSize]);
    return stack.get();
}

// The kernel's signal set is 64 bits; glibc's wrapper would quietly leave its own two signals out.
void setSignalMask(const sigset_t *mask, sigset_t *previous)
{
    ::syscall(SYS_rt_sigprocmask, SIG_SETMASK, mask, previous, _NSIG / 8);
}

[[noreturn]] void childFailed(ChildSetup *setup, int error)
{
    setup->error = error;
    ::_exit(127);
}

int startChild(void *argument)
{
    auto *setup = static_cast<ChildSetup *>(argument);
    // Every signal at its default: execve keeps what this program ignores. All are blocked until
    // execve, so none of this program's handlers can run in the child.
    using SignalAction = struct sigaction;
    SignalAction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    for (int signal = 1; signal < _NSIG; ++signal) {
        if (signal != SIGKILL && signal != SIGSTOP)
            ::sigaction(signal, &byDefault, nullptr); // glibc's own signals refuse; execve resets them
    }
    // A group of its own: one signal to the group reaches everything the child starts.
    if (::setpgid(0, 0) != 0)
        childFailed(setup, errno);
    // Processes that leave their parent (a daemon's double fork, "(sleep 9 &)") become the child's
    // instead of going up to this program, so they stay in its tree, and a stop finds them, while it
    // runs.
    if (::prctl(PR_SET_CHILD_SUBREAPER, 1) != 0)
        childFailed(setup, errno);
    // The plain system call: glibc's open is a cancellation point and touches this program's thread.
    const int null = int(::syscall(SYS_openat, AT_FDCWD, "/dev/null", O_RDONLY));
    if (null < 0)
        childFailed(setup, errno);
    if (null != STDIN_FILENO) {
        if (::dup2(null, STDIN_FILENO) < 0)
            childFailed(setup, errno);
        if (null > STDERR_FILENO)
            ::close(null);
    }
    if (::dup2(setup->standardOutput, STDOUT_FILENO) < 0 || ::dup2(setup->standardError, STDERR_FILENO) < 0)
        childFailed(setup, errno);
    if (setup->folder && ::chdir(setup->folder) != 0)
        childFailed(setup, errno);
    sigset_t none;
    sigemptyset(&none);
    setSignalMask(&none, nullptr);
    ::execve(setup->path, setup->argv, setup->envp);
    childFailed(setup, errno);
}

} // namespace

std::expected<ChildProcess, QString> ChildProcess::spawn(const Command &command)
{
    int out[2] = { -1, -1 };
    int err[2] = { -1, -1 };
    auto closeAll = [&] {
        for (int *fd : { &out[0], &out[1], &err[0], &err[1] })
            closeFd(*fd);
    };
    if (::pipe2(out, O_CLOEXEC) != 0 || (!command.mergeOutput && ::pipe2(err, O_CLOEXEC) != 0)) {
        const int error = errno;
        closeAll();
        return std::unexpected(errnoText(error));
    }
    for (int *fd : { &out[0], &out[1], &err[0], &err[1] }) {
        if (*fd >= 0 && !liftAboveStandard(*fd)) {
            const int error = errno;
            closeAll();
            return std::unexpected(errnoText(error));
        }
    }

    const QByteArray path = QFile::encodeName(command.executable);
    CStringList argv(QStringList { command.executable } + command.arguments);
    std::optional<CStringList> envp;
    if (command.environment)
        envp.emplace(*command.environment);
    const QByteArray folder = command.workingDirectory ? QFile::encodeName(*command.workingDirectory) : QByteArray();

    ChildSetup setup;
    setup.path = path.constData();
    setup.argv = argv.data();
    setup.envp = envp ? envp->data() : environ;
    setup.folder = command.workingDirectory ? folder.constData() : nullptr;
    setup.standardOutput = out[1];
    setup.standardError = command.mergeOutput ? out[1] : err[1];

    char *stack = childStack();
    if (!stack) {
        closeAll();
        return std::unexpected(errnoText(ENOMEM));
    }
    // The child shares this program's memory until execve and this thread waits for it (as
    // posix_spawn does), so nothing is copied; a process-group and subreaper setting is what
    // posix_spawn cannot give.
    sigset_t all;
    sigset_t previous;
    sigfillset(&all);
    setSignalMask(&all, &previous);
    int startError = 0;
    const pid_t pid = OrphanReaper::shared().startChild([&] {
        // The stack grows down from its end, kept 16-byte aligned.
        const pid_t started
            = ::clone(startChild, stack + (kChildStackSize & ~size_t(15)), CLONE_VM | CLONE_VFORK | SIGCHLD, &setup);
        startError = errno;
        return started;
    });
    setSignalMask(&previous, nullptr);
    closeFd(out[1]);
    closeFd(err[1]);

    if (pid < 0) {
        closeAll();
        return std::unexpected(errnoText(startError));
    }
    if (setup.error != 0) {
        // The child has ended already (with status 127); it must not stay a zombie.
        collect(pid);
        closeAll();
        return std::unexpected(errnoText(setup.error));
    }

    ChildProcess child;
    child.m_pid = pid;
    child.m_stdoutFd = std::exchange(out[0], -1);
    child.m_stderrFd = std::exchange(err[0], -1);
    return child;
}

ChildProcess::ChildProcess(ChildProcess &&other) noexcept
    : m_pid(std::exchange(other.m_pid, -1))
    , m_stdoutFd(std::exchange(other.m_stdoutFd, -1))
    , m_stderrFd(std::exchange(other.m_stderrFd, -1))
{ }

ChildProcess &ChildProcess::operator=(ChildProcess &&other) noexcept
{
    if (this != &other) {
        closePipes();
        m_pid = std::exchange(other.m_pid, -1);
        m_stdoutFd = std::exchange(other.m_stdoutFd, -1);
        m_stderrFd = std::exchange(other.m_stderrFd, -1);
    }
    return *this;
}

ChildProcess::~ChildProcess()
{
    closePipes();
}

void ChildProcess::closePipes()
{
    closeFd(m_stdoutFd);
    closeFd(m_stderrFd);
}

ChildProcess::Pipes ChildProcess::releasePipes()
{
    return { std::exchange(m_stdoutFd, -1), std::exchange(m_stderrFd, -1) };
}

std::optional<ChildExit> ChildProcess::peekExit(pid_t pid)
{
    siginfo_t info {};
    while (::waitid(P_PID, id_t(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0) {
        if (errno != EINTR)
            return ChildExit {};
    }
    if (info.si_pid == 0)
        return std::nullopt;
    if (info.si_code == CLD_EXITED)
        return ChildExit { info.si_status, false };
    return ChildExit { info.si_status, true };
}

void ChildProcess::collect(pid_t pid)
{
    OrphanReaper::shared().collect(pid);
}

} // namespace tessary
