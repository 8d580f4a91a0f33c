#pragma once

#include <QObject>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <memory>

class QSocketNotifier;

namespace tessary {

// The clock that keeps counting while the machine sleeps (CLOCK_BOOTTIME), so "ten minutes without
// output" means ten minutes of wall time even across a suspend.
class BootClock
{
public:
    using duration = std::chrono::nanoseconds;
    using time_point = std::chrono::time_point<BootClock, duration>;

    static time_point now();

    // Suspends the caller for the given time on this clock; the GUI thread is never blocked.
    static QCoro::Task<void> sleep(duration interval);
};

// A single-shot timer on the boot clock, delivered through the event loop of the thread it lives in.
// Deleting it before it fires cancels it.
class BootClockTimer : public QObject
{
    Q_OBJECT

public:
    explicit BootClockTimer(QObject *parent = nullptr);
    ~BootClockTimer() override;

    void start(BootClock::duration interval);
    void stop();

Q_SIGNALS:
    void timeout();

private:
    void onReadable();

    int m_fd = -1;
    std::unique_ptr<QSocketNotifier> m_notifier;
};

} // namespace tessary
