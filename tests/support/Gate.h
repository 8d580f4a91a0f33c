#pragma once

#include <QCoreApplication>
#include <QTimer>

#include <coroutine>
#include <memory>
#include <utility>
#include <vector>

namespace tessary::test {

// Holds coroutines back until it is opened. Awaiters only point at the shared state, so copies made
// by the compiler do no harm.
class Gate
{
public:
    struct Awaiter
    {
        std::shared_ptr<std::vector<std::coroutine_handle<>>> waiters;
        std::shared_ptr<bool> open;

        bool await_ready() const noexcept { return *open; }
        void await_suspend(std::coroutine_handle<> waiter) { waiters->push_back(waiter); }
        void await_resume() const noexcept { }
    };

    Awaiter wait() const { return { m_waiters, m_open }; }

    void open()
    {
        *m_open = true;
        for (std::coroutine_handle<> waiter : std::exchange(*m_waiters, {}))
            QTimer::singleShot(0, qApp, [waiter] { waiter.resume(); });
    }
    void close() { *m_open = false; }
    size_t waiting() const { return m_waiters->size(); }

private:
    std::shared_ptr<std::vector<std::coroutine_handle<>>> m_waiters
        = std::make_shared<std::vector<std::coroutine_handle<>>>();
    std::shared_ptr<bool> m_open = std::make_shared<bool>(true);
};

} // namespace tessary::test
