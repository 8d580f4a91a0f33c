#include "core/ProcessOutputStream.h"

#include <QObject>
#include <QThread>

#include <coroutine>
#include <deque>
#include <mutex>

namespace tessary {

struct ProcessOutputStream::Continuation::Channel
{
    mutable std::mutex lock;
    std::deque<ProcessOutput> events;
    bool finished = false;
    std::optional<ProcessExecutorError> error;
    // The consumer suspended in next(), if any, and whether a wake-up is already on its way to it.
    std::coroutine_handle<> waiter;
    bool wakePosted = false;
    // Lives in the consumer's thread; wake-ups are posted to it. The last owner may be a producer
    // thread, so it is handed back to its own thread for deletion.
    struct DeleteInOwnThread
    {
        void operator()(QObject *object) const
        {
            if (object->thread() == QThread::currentThread())
                delete object;
            else
                object->deleteLater();
        }
    };
    std::unique_ptr<QObject, DeleteInOwnThread> context {new QObject};

    // Called with the lock held after something changed.
    void wakeLocked(const std::shared_ptr<Channel> &self)
    {
        if (!waiter || wakePosted)
            return;
        wakePosted = true;
        QMetaObject::invokeMethod(
            context.get(),
            [self] {
                std::coroutine_handle<> handle;
                {
                    std::lock_guard guard(self->lock);
                    self->wakePosted = false;
                    handle = std::exchange(self->waiter, nullptr);
                }
                if (handle)
                    handle.resume();
            },
            Qt::QueuedConnection);
    }
};

ProcessOutputStream::Continuation::Continuation(std::shared_ptr<Channel> channel)
    : m_channel(std::move(channel))
{
}

void ProcessOutputStream::Continuation::yield(ProcessOutput event) const
{
    std::lock_guard guard(m_channel->lock);
    if (m_channel->finished)
        return;
    m_channel->events.push_back(std::move(event));
    m_channel->wakeLocked(m_channel);
}

void ProcessOutputStream::Continuation::finish() const
{
    std::lock_guard guard(m_channel->lock);
    if (m_channel->finished)
        return;
    m_channel->finished = true;
    m_channel->wakeLocked(m_channel);
}

void ProcessOutputStream::Continuation::finish(ProcessExecutorError error) const
{
    std::lock_guard guard(m_channel->lock);
    if (m_channel->finished)
        return;
    m_channel->finished = true;
    m_channel->error = std::move(error);
    m_channel->wakeLocked(m_channel);
}

ProcessOutputStream::ProcessOutputStream()
    : m_channel(std::make_shared<Continuation::Channel>())
{
}

ProcessOutputStream::Continuation ProcessOutputStream::continuation() const
{
    return Continuation(m_channel);
}

namespace {

// Suspends the consumer until the channel holds an event or has ended.
template<typename Channel>
struct NextEvent
{
    std::shared_ptr<Channel> channel;

    bool await_ready() const
    {
        std::lock_guard guard(channel->lock);
        return !channel->events.empty() || channel->finished;
    }

    bool await_suspend(std::coroutine_handle<> handle)
    {
        std::lock_guard guard(channel->lock);
        if (!channel->events.empty() || channel->finished)
            return false;
        channel->waiter = handle;
        return true;
    }

    void await_resume() const { }

    // A consumer destroyed while suspended must not be resumed later.
    ~NextEvent()
    {
        std::lock_guard guard(channel->lock);
        channel->waiter = nullptr;
    }
};

} // namespace

QCoro::Task<std::optional<ProcessOutput>> ProcessOutputStream::next()
{
    const std::shared_ptr<Continuation::Channel> channel = m_channel;
    for (;;) {
        {
            std::lock_guard guard(channel->lock);
            if (!channel->events.empty()) {
                ProcessOutput event = std::move(channel->events.front());
                channel->events.pop_front();
                co_return event;
            }
            if (channel->finished)
                co_return std::nullopt;
        }
        NextEvent<Continuation::Channel> wait {channel};
        co_await wait;
    }
}

std::optional<ProcessExecutorError> ProcessOutputStream::error() const
{
    std::lock_guard guard(m_channel->lock);
    return m_channel->error;
}

bool ProcessOutputStream::isFinished() const
{
    std::lock_guard guard(m_channel->lock);
    return m_channel->finished;
}

} // namespace tessary
