#include "services/runtime/TcpProbe.h"

#include <QCoreApplication>
#include <QTcpSocket>
#include <QTimer>

#include <qcoro/qcorotimer.h>

#include <chrono>
#include <coroutine>
#include <utility>

namespace tessary {

namespace {

constexpr double attemptTimeoutSeconds = 2.0;

// Hands the first answer of an attempt (ready, failed or timed out) to the one waiting caller and
// drops every later one, so the caller resumes exactly once.
class ResumeOnce
{
public:
    // What the caller awaits. It only points at the guard: the compiler may copy an awaiter.
    struct Awaiter
    {
        ResumeOnce *once;

        bool await_ready() const noexcept { return once->m_claimed; }
        void await_suspend(std::coroutine_handle<> waiter) noexcept { once->m_waiter = waiter; }
        bool await_resume() const noexcept { return once->m_answer; }
    };

    Awaiter wait() { return Awaiter { this }; }

    void answer(bool value)
    {
        if (m_claimed)
            return;
        m_claimed = true;
        m_answer = value;
        if (const std::coroutine_handle<> waiter = std::exchange(m_waiter, {}))
            // Resumed on a later turn: the caller destroys the socket whose signal is being handled.
            QTimer::singleShot(0, qApp, [waiter] { waiter.resume(); });
    }

private:
    bool m_claimed = false;
    bool m_answer = false;
    std::coroutine_handle<> m_waiter;
};

} // namespace

QCoro::Task<bool> tcpConnectSucceeds(const QString &host, quint16 port, double timeoutSeconds)
{
    // Declared first so that it outlives the socket and the timer, whose handlers point at it.
    ResumeOnce once;
    QTimer timeout;
    QTcpSocket socket;
    QObject::connect(&socket, &QTcpSocket::connected, [&once] { once.answer(true); });
    QObject::connect(&socket, &QTcpSocket::errorOccurred, [&once] { once.answer(false); });
    timeout.setSingleShot(true);
    QObject::connect(&timeout, &QTimer::timeout, [&once] { once.answer(false); });
    timeout.start(std::chrono::milliseconds(qint64(std::max(0.0, timeoutSeconds) * 1000)));
    socket.connectToHost(host, port);
    ResumeOnce::Awaiter answered = once.wait();
    const bool connected = co_await answered;
    timeout.stop();
    socket.disconnect();
    socket.abort();
    co_return connected;
}

QCoro::Task<bool> waitForTCPConnect(const QString &host, int port, int attempts, double intervalSeconds)
{
    const int tries = std::max(1, attempts);
    for (int attempt = 1; attempt <= tries; ++attempt) {
        if (port >= 1 && port <= 65535) {
            const quint16 endpointPort = quint16(port);
            const bool connected = co_await tcpConnectSucceeds(host, endpointPort, attemptTimeoutSeconds);
            if (connected)
                co_return true;
        }
        if (attempt < tries && intervalSeconds > 0) {
            const auto pause = std::chrono::milliseconds(qint64(intervalSeconds * 1000));
            co_await QCoro::sleepFor(pause);
        }
    }
    co_return false;
}

} // namespace tessary
