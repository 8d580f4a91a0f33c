#pragma once

#include <QObject>

#include <functional>
#include <memory>

namespace tessary {

// When the timed work of notices and overlays runs (a toast's expiry, a dismissed sheet's removal).
// The standard one uses single-shot timers on the GUI thread; tests hold the calls and run them when
// they choose, so no case depends on how fast the machine is.
class DeferredWork
{
public:
    virtual ~DeferredWork() = default;

    // Runs `work` once on the GUI thread after `seconds`, unless the returned handle is destroyed
    // first (destroying it is how the work is cancelled).
    virtual std::unique_ptr<QObject> after(double seconds, std::function<void()> work) = 0;

    // Single-shot timers; lives for the process.
    static DeferredWork &timers();
};

} // namespace tessary
