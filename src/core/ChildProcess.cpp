#include "core/ChildProcess.h"

#include <QByteArray>
#include <QFile>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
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

} // namespace

std::expected<ChildProcess, QString> ChildProcess::spawn(const Request &request)
{
    int out[2] = {-1, -1};
    int err[2] = {-1, -1};
    if (::pipe2(out, O_CLOEXEC) != 0)
        return std::unexpected(errnoText(errno));
    if (!request.mergeOutput && ::pipe2(err, O_CLOEXEC) != 0) {
        const int error = errno;
        ::close(out[0]);
        ::close(out[1]);
        return std::unexpected(errnoText(error));
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, request.mergeOutput ? out[1] : err[1], STDERR_FILENO);
    const QByteArray folder = request.workingDirectory ? QFile::encodeName(*request.workingDirectory) : QByteArray();
    if (request.workingDirectory)
        posix_spawn_file_actions_addchdir_np(&actions, folder.constData());

    // The child starts with every signal at its default and none blocked, whatever this program set.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigfillset(&defaults);
    sigdelset(&defaults, SIGKILL);
    sigdelset(&defaults, SIGSTOP);
    sigset_t noneBlocked;
    sigemptyset(&noneBlocked);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setsigmask(&attributes, &noneBlocked);
    short flags = POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK;
    if (request.ownProcessGroup) {
        flags |= POSIX_SPAWN_SETPGROUP;
        posix_spawnattr_setpgroup(&attributes, 0);
    }
    posix_spawnattr_setflags(&attributes, flags);

    const QByteArray executable = QFile::encodeName(request.executable);
    CStringList argv(QStringList {request.executable} + request.arguments);
    std::optional<CStringList> envp;
    if (request.environment)
        envp.emplace(*request.environment);

    pid_t pid = -1;
    const int result = ::posix_spawn(
        &pid, executable.constData(), &actions, &attributes, argv.data(), envp ? envp->data() : environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(out[1]);
    if (!request.mergeOutput)
        ::close(err[1]);
    if (result != 0) {
        ::close(out[0]);
        if (!request.mergeOutput)
            ::close(err[0]);
        return std::unexpected(errnoText(result));
    }

    ChildProcess child;
    child.m_pid = pid;
    child.m_stdoutFd = out[0];
    child.m_stderrFd = request.mergeOutput ? -1 : err[0];
    return child;
}

ChildProcess::ChildProcess(ChildProcess &&other) noexcept
    : m_pid(std::exchange(other.m_pid, -1))
    , m_stdoutFd(std::exchange(other.m_stdoutFd, -1))
    , m_stderrFd(std::exchange(other.m_stderrFd, -1))
{
}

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
    return {std::exchange(m_stdoutFd, -1), std::exchange(m_stderrFd, -1)};
}

ChildExit ChildProcess::waitAndReap(pid_t pid)
{
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return {-1, false};
    }
    if (WIFSIGNALED(status))
        return {WTERMSIG(status), true};
    return {WEXITSTATUS(status), false};
}

void ChildProcess::waitWithoutReaping(pid_t pid)
{
    siginfo_t info {};
    while (::waitid(P_PID, id_t(pid), &info, WEXITED | WNOWAIT) < 0) {
        if (errno != EINTR)
            return;
    }
}

QByteArray ChildProcess::readToEnd(int fd)
{
    QByteArray data;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            data.append(buffer, n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            return data;
        }
    }
}

} // namespace tessary
