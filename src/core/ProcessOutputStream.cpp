#include "core/ProcessOutputStream.h"

#include <QObject>

#include <chrono>
#include <coroutine>
#include <deque>
#include <mutex>
#include <utility>

namespace tessary {

namespace {

// How long a consumer that has fallen behind takes events without a pause. Then it lets its thread's
// event loop run once (a redraw, a click on Cancel, the end of the run) before it goes on.
constexpr std::chrono::milliseconds kLongestBusyStretch(10);

} // namespace

struct ProcessOutputStream::Continuation::Channel
{
    explicit Channel(Bounds limits)
        : bounds(limits)
    { }

    mutable std::mutex lock;
    const Bounds bounds;
    std::deque<ProcessOutput> events;
    qsizetype queuedCharacters = 0;
    // While the head is full: the newest output, and how many characters made way for it.
    bool overflowing = false;
    std::deque<ProcessOutput> overflow;
    qsizetype overflowCharacters = 0;
    qint64 leftOut = 0;
    bool finished = false;
    std::optional<ProcessExecutorError> error;
    // The consumer suspended in next(), if any, and whether a wake-up is already on its way to it.
    std::coroutine_handle<> waiter;
    bool wakePosted = false;
    // Consumer side: since when it has taken events without suspending.
    std::optional<std::chrono::steady_clock::time_point> busySince;
    // Lives in the consumer's thread; wake-ups are posted to it. The last owner may be a producer
    // thread or a wake-up being delivered to it, so its own thread's event loop deletes it.
    struct DeleteLater
    {
        void operator()(QObject *object) const { object->deleteLater(); }
    };
    std::unique_ptr<QObject, DeleteLater> context { new QObject };

    // The rest with the lock held.
    void push(ProcessOutput event)
    {
        const qsizetype size = event.text.size();
        if (!overflowing && queuedCharacters + size <= bounds.head) {
            queuedCharacters += size;
            events.push_back(std::move(event));
            return;
        }
        overflowing = true;
        overflowCharacters += size;
        overflow.push_back(std::move(event));
        while (overflowCharacters > bounds.tail && overflow.front().kind != ProcessOutput::Kind::exitCode) {
            ProcessOutput &oldest = overflow.front();
            const qsizetype excess = overflowCharacters - bounds.tail;
            if (oldest.text.size() <= excess) {
                leftOut += oldest.text.size();
                overflowCharacters -= oldest.text.size();
                overflow.pop_front();
                continue;
            }
            // Never half a surrogate pair.
            qsizetype cut = excess;
            if (oldest.text.at(cut).isLowSurrogate())
                ++cut;
            oldest.text.remove(0, cut);
            leftOut += cut;
            overflowCharacters -= cut;
        }
    }

    bool hasEvent() const { return !events.empty() || overflowing; }

    ProcessOutput take()
    {
        if (events.empty()) {
            // The head is read: the tail follows, after a word about what made way for it.
            overflowing = false;
            events.swap(overflow);
            queuedCharacters = std::exchange(overflowCharacters, 0);
            if (const qint64 missing = std::exchange(leftOut, 0); missing > 0) {
                return ProcessOutput::standardError(
                    QStringLiteral("\n[… %1 characters of output left out while the reader was behind …]\n")
                        .arg(missing));
            }
        }
        ProcessOutput event = std::move(events.front());
        events.pop_front();
        queuedCharacters -= event.text.size();
        return event;
    }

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
{ }

void ProcessOutputStream::Continuation::yield(ProcessOutput event) const
{
    std::lock_guard guard(m_channel->lock);
    if (m_channel->finished)
        return;
    m_channel->push(std::move(event));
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
    : ProcessOutputStream(Bounds {})
{ }

ProcessOutputStream::ProcessOutputStream(Bounds bounds)
    : m_channel(std::make_shared<Continuation::Channel>(bounds))
{ }

ProcessOutputStream::Continuation ProcessOutputStream::continuation() const
{
    return Continuation(m_channel);
}

namespace {

// Suspends the consumer until the channel holds an event or has ended.
template <typename Channel> struct NextEvent
{
    std::shared_ptr<Channel> channel;
    // Suspend even though events are waiting, resumed by a wake-up posted at once.
    bool pause = false;

    bool await_ready() const
    {
        if (pause)
            return false;
        std::lock_guard guard(channel->lock);
        return channel->hasEvent() || channel->finished;
    }

    bool await_suspend(std::coroutine_handle<> handle)
    {
        std::lock_guard guard(channel->lock);
        if (!pause && (channel->hasEvent() || channel->finished))
            return false;
        channel->waiter = handle;
        if (pause)
            channel->wakeLocked(channel);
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
        bool pause = false;
        {
            std::lock_guard guard(channel->lock);
            if (channel->hasEvent() || channel->finished) {
                const auto now = std::chrono::steady_clock::now();
                if (!channel->busySince)
                    channel->busySince = now;
                pause = now - *channel->busySince >= kLongestBusyStretch;
                if (!pause && channel->hasEvent())
                    co_return channel->take();
                if (!pause)
                    co_return std::nullopt;
            }
            channel->busySince.reset();
        }
        NextEvent<Continuation::Channel> wait { channel, pause };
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
