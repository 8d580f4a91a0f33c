/*
 * Turns a delay in seconds into a single-shot Qt timer, which the caller owns as the handle of the
 * pending call.
 */
#include "services/toasts/DeferredWork.h"

#include <QTimer>

namespace tessary {

namespace {

class TimerWork final : public DeferredWork
{
public:
    std::unique_ptr<QObject> after(double seconds, std::function<void()> work) override
    {
        auto timer = std::make_unique<QTimer>();
        timer->setSingleShot(true);
        timer->setTimerType(Qt::PreciseTimer);
        QObject::connect(timer.get(), &QTimer::timeout, timer.get(), std::move(work));
        // The cast cuts off fractions of a millisecond: 0.0015 seconds becomes 1 ms.
        timer->start(std::chrono::milliseconds(qint64(seconds * 1000)));
        return timer;
    }
};

} // namespace

DeferredWork &DeferredWork::timers()
{
    static TimerWork work;
    return work;
}

} // namespace tessary
