#include "services/terminal/PseudoTerminal.h"

#include "core/OrphanReaper.h"

#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QStandardPaths>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace tessary {

namespace {

// How much read output may wait for the owner's thread before the reader stops reading.
constexpr qsizetype readBacklogLimit = 1 << 20;
// How long a terminated program has before it is killed.
constexpr auto killGrace = std::chrono::seconds(3);

// What a child that could not run reports through its error pipe.
constexpr int setupStage = 0;
constexpr int folderStage = 1;
constexpr int execStage = 2;

QString systemError(const QString &what, int error)
{
    return what + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(error));
}

int openPidFd(pid_t pid)
{
#ifdef SYS_pidfd_open
    return int(::syscall(SYS_pidfd_open, pid, 0));
#else
    Q_UNUSED(pid);
    return -1;
#endif
}

TerminalExit exitFrom(int status)
{
    if (WIFSIGNALED(status))
        return { WTERMSIG(status), true };
    return { WIFEXITED(status) ? WEXITSTATUS(status) : 0, false };
}

void wakeUp(int eventFd)
{
    const quint64 one = 1;
    while (::write(eventFd, &one, sizeof one) < 0 && errno == EINTR) { }
}

} // namespace

// What the I/O thread and the owner share. The thread keeps it alive after the owner is gone, so an
// abandoned program is still hung up on, terminated and collected.
struct PseudoTerminal::Io
{
    std::mutex mutex;
    int master = -1;
    int pidFd = -1;
    int wake = -1;
    pid_t pid = -1;
    QByteArray readBuffer; // read, waiting for the owner
    QByteArray writeBuffer; // waiting for the terminal
    bool deliveryPosted = false;
    std::optional<TerminalExit> exit;
    bool terminateRequested = false;
    PseudoTerminal *owner = nullptr; // null once the owner is gone

    ~Io()
    {
        if (master >= 0)
            ::close(master);
        if (pidFd >= 0)
            ::close(pidFd);
        if (wake >= 0)
            ::close(wake);
    }

    // Under the mutex: asks the owner's thread to take what is waiting.
    void postDelivery()
    {
        if (deliveryPosted || !owner)
            return;
        deliveryPosted = true;
        PseudoTerminal *target = owner;
        QMetaObject::invokeMethod(
            target, [target] { target->deliver(); }, Qt::QueuedConnection);
    }

    // Reads what the terminal has, up to the backlog limit (`drain` ignores it: the program has ended and
    // what is left is finite). False once the terminal has no writer left.
    bool readAvailable(bool drain)
    {
        static thread_local std::array<char, 1 << 16> chunk;
        bool open = true;
        while (true) {
            size_t filled = 0;
            while (filled < chunk.size()) {
                const ssize_t n = ::read(master, chunk.data() + filled, chunk.size() - filled);
                if (n > 0) {
                    filled += size_t(n);
                    continue;
                }
                if (n < 0 && errno == EINTR)
                    continue;
                if (n == 0 || errno != EAGAIN)
                    open = false; // EIO: every writer of the terminal has gone
                break;
            }
            std::lock_guard lock(mutex);
            if (filled > 0) {
                readBuffer.append(chunk.data(), qsizetype(filled));
                postDelivery();
            }
            if (!open || filled < chunk.size() || (!drain && readBuffer.size() >= readBacklogLimit))
                return open;
        }
    }

    void writePending()
    {
        std::lock_guard lock(mutex);
        while (!writeBuffer.isEmpty()) {
            const ssize_t n = ::write(master, writeBuffer.constData(), size_t(writeBuffer.size()));
            if (n > 0) {
                writeBuffer.remove(0, qsizetype(n));
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && errno != EAGAIN)
                writeBuffer.clear(); // the terminal is gone; nobody will read it
            return;
        }
    }

    void run()
    {
        bool masterOpen = true; // the terminal still has a writer
        bool terminated = false;
        std::optional<std::chrono::steady_clock::time_point> killAt;
        while (true) {
            bool wantRead = false;
            bool wantWrite = false;
            bool terminate = false;
            {
                std::lock_guard lock(mutex);
                wantRead = masterOpen && master >= 0 && readBuffer.size() < readBacklogLimit;
                wantWrite = masterOpen && master >= 0 && !writeBuffer.isEmpty();
                terminate = terminateRequested && !terminated;
            }
            if (terminate) {
                terminated = true;
                {
                    std::lock_guard lock(mutex);
                    if (master >= 0)
                        ::close(master);
                    master = -1;
                }
                masterOpen = false;
                wantRead = wantWrite = false;
                ::kill(pid, SIGTERM);
                killAt = std::chrono::steady_clock::now() + killGrace;
            }

            std::array<pollfd, 3> fds {};
            fds[0] = { wake, POLLIN, 0 };
            // A terminal without a writer reports a hang-up at every poll: it stays out of the set then,
            // and while the owner has a full backlog to take.
            fds[1] = { (wantRead || wantWrite) ? master : -1,
                short((wantRead ? POLLIN : 0) | (wantWrite ? POLLOUT : 0)), 0 };
            fds[2] = { pidFd, POLLIN, 0 };
            int timeout = pidFd < 0 ? 100 : -1; // without a pidfd the program is looked at ten times a second
            if (killAt) {
                const auto left
                    = std::chrono::duration_cast<std::chrono::milliseconds>(*killAt - std::chrono::steady_clock::now());
                timeout = int(std::max<qint64>(0, left.count()));
            }
            if (::poll(fds.data(), fds.size(), timeout) < 0 && errno != EINTR)
                break;

            if (fds[0].revents & POLLIN) {
                quint64 count = 0;
                while (::read(wake, &count, sizeof count) < 0 && errno == EINTR) { }
            }
            if (wantRead && (fds[1].revents & (POLLIN | POLLHUP | POLLERR)))
                masterOpen = readAvailable(false) && masterOpen;
            if (wantWrite && (fds[1].revents & POLLOUT))
                writePending();
            if (killAt && std::chrono::steady_clock::now() >= *killAt) {
                ::kill(pid, SIGKILL);
                killAt.reset();
            }

            int status = 0;
            const bool ended = pidFd >= 0 ? bool(fds[2].revents & POLLIN) : ::waitpid(pid, &status, WNOHANG) == pid;
            if (!ended)
                continue;
            if (pidFd >= 0) {
                while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) { }
            }
            // Collected: from now on the reaper may take whatever else ends with this id.
            OrphanReaper::shared().release(pid);
            // What the program printed before it ended is still in the terminal: hand it over first.
            if (masterOpen && master >= 0)
                readAvailable(true);
            std::lock_guard lock(mutex);
            exit = exitFrom(status);
            postDelivery();
            return;
        }
    }
};

PseudoTerminal::PseudoTerminal(QObject *parent)
    : QObject(parent)
    , m_io(std::make_shared<Io>())
{
    m_io->owner = this;
}

PseudoTerminal::~PseudoTerminal()
{
    std::lock_guard lock(m_io->mutex);
    m_io->owner = nullptr;
    if (m_started && !m_io->exit) {
        m_io->terminateRequested = true;
        wakeUp(m_io->wake);
    }
}

std::expected<void, QString> PseudoTerminal::start(const Request &request)
{
    if (m_started)
        return std::unexpected(QStringLiteral("A program has already been started on this terminal"));

    QString executable = request.executable;
    if (!executable.contains(QLatin1Char('/')))
        executable = QStandardPaths::findExecutable(executable);
    if (executable.isEmpty() || !QFileInfo(executable).isExecutable())
        return std::unexpected(QStringLiteral("No program to run at ") + request.executable);

    // Everything the child needs is made before it exists: after fork only async-signal-safe calls.
    const QByteArray path = QFile::encodeName(executable);
    const QByteArray folder = QFile::encodeName(request.workingDirectory);
    std::vector<QByteArray> argumentBytes;
    argumentBytes.push_back(request.argv0.isEmpty() ? path : request.argv0.toLocal8Bit());
    for (const QString &argument : request.arguments)
        argumentBytes.push_back(argument.toLocal8Bit());
    std::vector<QByteArray> environmentBytes;
    for (const QString &entry : request.environment)
        environmentBytes.push_back(entry.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &argument : argumentBytes)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::vector<char *> envp;
    for (QByteArray &entry : environmentBytes)
        envp.push_back(entry.data());
    envp.push_back(nullptr);

    // posix_openpt with O_CLOEXEC rather than forkpty: no child started meanwhile by another thread can
    // inherit the master and keep the terminal from hanging up when we close it.
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0)
        return std::unexpected(systemError(QStringLiteral("Could not open a pseudo-terminal"), errno));
    char slaveName[128];
    if (::grantpt(master) != 0 || ::unlockpt(master) != 0 || ::ptsname_r(master, slaveName, sizeof slaveName) != 0) {
        const int error = errno;
        ::close(master);
        return std::unexpected(systemError(QStringLiteral("Could not set up the pseudo-terminal"), error));
    }
    const int slave = ::open(slaveName, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave < 0) {
        const int error = errno;
        ::close(master);
        return std::unexpected(systemError(QStringLiteral("Could not open the terminal's other end"), error));
    }
    termios modes {};
    if (::tcgetattr(slave, &modes) == 0) {
        modes.c_iflag |= IUTF8;
        ::tcsetattr(slave, TCSANOW, &modes);
    }
    const winsize size { ushort(std::max(request.rows, 1)), ushort(std::max(request.columns, 1)), 0, 0 };
    ::ioctl(master, TIOCSWINSZ, &size);

    int errorPipe[2];
    if (::pipe2(errorPipe, O_CLOEXEC) != 0) {
        const int error = errno;
        ::close(slave);
        ::close(master);
        return std::unexpected(systemError(QStringLiteral("Could not start ") + executable, error));
    }

    // Started under the reaper's lock, so its sweep never takes the shell for an orphan and steals its
    // exit status.
    const pid_t pid = OrphanReaper::shared().startChild([] { return ::fork(); });
    if (pid == 0) {
        // The child: a session of its own with the terminal as its controlling terminal.
        // Tells the parent which stage failed and why.
        const auto fail = [&](int stage) {
            const std::array<int, 2> report { stage, errno };
            while (::write(errorPipe[1], report.data(), sizeof report) < 0 && errno == EINTR) { }
            ::_exit(127);
        };
        sigset_t none;
        ::sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        struct sigaction defaults
        {
        };
        defaults.sa_handler = SIG_DFL;
        for (int signal = 1; signal < NSIG; ++signal)
            ::sigaction(signal, &defaults, nullptr);
        if (::setsid() < 0 || ::ioctl(slave, TIOCSCTTY, 0) < 0)
            fail(setupStage);
        for (int fd = 0; fd < 3; ++fd)
            if (::dup2(slave, fd) < 0)
                fail(setupStage);
        // Whatever else this program has open stays behind at exec.
        ::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
        if (!folder.isEmpty() && ::chdir(folder.constData()) != 0)
            fail(folderStage);
        ::execve(path.constData(), argv.data(), envp.data());
        fail(execStage);
    }
    const int forkError = errno;
    ::close(slave);
    ::close(errorPipe[1]);
    if (pid < 0) {
        ::close(errorPipe[0]);
        ::close(master);
        return std::unexpected(systemError(QStringLiteral("Could not start ") + executable, forkError));
    }
    // Nothing to read means exec succeeded and closed the pipe.
    std::array<int, 2> report {};
    ssize_t got = 0;
    while ((got = ::read(errorPipe[0], report.data(), sizeof report)) < 0 && errno == EINTR) { }
    ::close(errorPipe[0]);
    if (got > 0) {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) { }
        OrphanReaper::shared().release(pid);
        ::close(master);
        const QString what = report[0] == folderStage ? QStringLiteral("Could not enter ") + request.workingDirectory
                                                      : QStringLiteral("Could not start ") + executable;
        return std::unexpected(systemError(what, report[1]));
    }

    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    m_io->master = master;
    m_io->pid = pid;
    m_io->pidFd = openPidFd(pid);
    m_io->wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    m_pid = pid;
    m_started = true;
    m_running = true;
    std::thread([io = m_io] { io->run(); }).detach();
    return {};
}

void PseudoTerminal::write(const QByteArray &bytes)
{
    if (!m_running || bytes.isEmpty())
        return;
    m_writeBatch.append(bytes);
    if (m_flushPosted)
        return;
    m_flushPosted = true;
    QMetaObject::invokeMethod(this, &PseudoTerminal::flushWrites, Qt::QueuedConnection);
}

void PseudoTerminal::flushWrites()
{
    m_flushPosted = false;
    if (m_writeBatch.isEmpty())
        return;
    std::lock_guard lock(m_io->mutex);
    if (m_io->master >= 0)
        m_io->writeBuffer.append(m_writeBatch);
    m_writeBatch.clear();
    wakeUp(m_io->wake);
}

void PseudoTerminal::resize(int rows, int columns)
{
    if (!m_started)
        return;
    const winsize size { ushort(std::clamp(rows, 1, 0xffff)), ushort(std::clamp(columns, 1, 0xffff)), 0, 0 };
    std::lock_guard lock(m_io->mutex);
    if (m_io->master >= 0)
        ::ioctl(m_io->master, TIOCSWINSZ, &size);
}

void PseudoTerminal::terminate()
{
    if (!m_running)
        return;
    m_writeBatch.clear();
    std::lock_guard lock(m_io->mutex);
    m_io->terminateRequested = true;
    wakeUp(m_io->wake);
}

void PseudoTerminal::deliver()
{
    QByteArray bytes;
    std::optional<TerminalExit> exit;
    {
        std::lock_guard lock(m_io->mutex);
        m_io->deliveryPosted = false;
        const bool wasFull = m_io->readBuffer.size() >= readBacklogLimit;
        bytes.swap(m_io->readBuffer);
        exit = m_io->exit;
        if (wasFull)
            wakeUp(m_io->wake); // the reader waits for room
    }
    if (!bytes.isEmpty())
        Q_EMIT received(bytes);
    if (exit && m_running) {
        m_running = false;
        Q_EMIT finished(*exit);
    }
}

} // namespace tessary
