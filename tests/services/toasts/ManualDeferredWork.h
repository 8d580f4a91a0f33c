#pragma once

#include "services/toasts/DeferredWork.h"

#include <QPointer>

#include <vector>

namespace tessary::test {

// Deferred work on a clock the test moves by hand: nothing runs until `advance` says time has passed.
class ManualDeferredWork : public DeferredWork
{
public:
    std::unique_ptr<QObject> after(double seconds, std::function<void()> work) override
    {
        auto handle = std::make_unique<QObject>();
        m_pending.push_back({ m_now + seconds, m_sequence++, handle.get(), std::move(work) });
        return handle;
    }

    // Moves the clock forward, running what falls due in the order it falls due; work scheduled while
    // running counts from the moment it was scheduled.
    void advance(double seconds)
    {
        const double until = m_now + seconds;
        while (true) {
            auto next = m_pending.end();
            for (auto it = m_pending.begin(); it != m_pending.end(); ++it) {
                if (!it->handle || it->due > until + 1e-9)
                    continue;
                if (next == m_pending.end() || it->due < next->due
                    || (it->due == next->due && it->sequence < next->sequence))
                    next = it;
            }
            if (next == m_pending.end())
                break;
            m_now = std::max(m_now, next->due);
            std::function<void()> work = std::move(next->work);
            m_pending.erase(next);
            work();
        }
        m_now = until;
        std::erase_if(m_pending, [](const Pending &pending) { return !pending.handle; });
    }

    // Seconds since the clock started.
    double now() const { return m_now; }

    // Calls still waiting (cancelled ones do not count).
    int pendingCount() const
    {
        return int(std::count_if(
            m_pending.begin(), m_pending.end(), [](const Pending &pending) { return !pending.handle.isNull(); }));
    }

private:
    struct Pending
    {
        double due;
        quint64 sequence;
        QPointer<QObject> handle;
        std::function<void()> work;
    };
    std::vector<Pending> m_pending;
    double m_now = 0;
    quint64 m_sequence = 0;
};

} // namespace tessary::test
