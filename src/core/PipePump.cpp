#include "core/PipePump.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace tessary {

namespace {

constexpr size_t kReadSize = 65536;
// Without a wake-up descriptor (none was left to create) the thread looks for a stop this often.
constexpr int kStopCheckMs = 50;

} // namespace

PipePump::PipePump(int stdoutFd, int stderrFd, Handler handler)
    : m_stdoutFd(stdoutFd)
    , m_stderrFd(stderrFd)
    , m_wakeFd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
    , m_handler(std::move(handler))
{
    m_promise = std::make_shared<QPromise<void>>();
    m_promise->start();
    m_reachedEnd = m_promise->future();
    for (const int fd : {m_stdoutFd, m_stderrFd}) {
        if (fd >= 0)
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    }
    m_thread = std::thread([this] {
        run();
        m_promise->finish();
    });
}

PipePump::~PipePump()
{
    stop();
    if (m_wakeFd >= 0)
        ::close(m_wakeFd);
}

void PipePump::stop()
{
    if (!m_thread.joinable())
        return;
    m_stopping = true;
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(m_wakeFd, &one, sizeof one);
    m_thread.join();
}

void PipePump::run()
{
    std::unique_ptr<char[]> buffer(new char[kReadSize]);
    pollfd fds[3] = {{m_wakeFd, POLLIN, 0}, {m_stdoutFd, POLLIN, 0}, {m_stderrFd, POLLIN, 0}};
    const int waitMs = m_wakeFd >= 0 ? -1 : kStopCheckMs;
    while ((fds[1].fd >= 0 || fds[2].fd >= 0) && !m_stopping) {
        if (::poll(fds, 3, waitMs) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (fds[0].revents)
            return;
        for (int i = 1; i <= 2; ++i) {
            if (fds[i].fd < 0 || !fds[i].revents)
                continue;
            const ssize_t n = ::read(fds[i].fd, buffer.get(), kReadSize);
            if (n > 0)
                m_handler(i == 1 ? Stream::standardOutput : Stream::standardError, QByteArrayView(buffer.get(), n));
            else if (n == 0 || (errno != EAGAIN && errno != EINTR))
                fds[i].fd = -1; // end of file: poll skips negative descriptors
        }
    }
}

QByteArray readPipeBacklog(int fd)
{
    int available = 0;
    if (fd < 0 || ::ioctl(fd, FIONREAD, &available) != 0 || available <= 0)
        return {};
    QByteArray bytes(available, Qt::Uninitialized);
    qsizetype filled = 0;
    while (filled < available) {
        const ssize_t n = ::read(fd, bytes.data() + filled, size_t(available - filled));
        if (n > 0)
            filled += n;
        else if (n < 0 && errno == EINTR)
            continue;
        else
            break;
    }
    bytes.truncate(filled);
    return bytes;
}

} // namespace tessary
