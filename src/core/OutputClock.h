#pragma once

#include "core/BootClock.h"

#include <mutex>

namespace tessary {

// When a run last printed anything; shared by its output readers and its idle watchdog.
class OutputClock
{
public:
    OutputClock()
        : m_last(BootClock::now())
    { }

    void touch()
    {
        const auto now = BootClock::now();
        std::lock_guard lock(m_lock);
        m_last = now;
    }

    BootClock::duration sinceLast() const
    {
        const auto now = BootClock::now();
        std::lock_guard lock(m_lock);
        return now - m_last;
    }

private:
    mutable std::mutex m_lock;
    BootClock::time_point m_last;
};

} // namespace tessary
