#pragma once

#include <qcoro/qcorotask.h>

namespace tessary {

// Starts nothing itself: it marks a coroutine that was started and is awaited by no one, so each such
// start can be found by this name. A QCoro coroutine runs on after its task is dropped, to its end,
// and frees itself then; it must hold (by value or shared pointer) everything it touches.
inline void fireAndForget(QCoro::Task<void> task)
{
    [[maybe_unused]] const QCoro::Task<void> dropped = std::move(task);
}

} // namespace tessary
