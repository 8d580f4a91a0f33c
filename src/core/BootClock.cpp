/*
 * Reads the boot clock and waits on it through a timerfd watched by a socket notifier. Starting
 * arms the descriptor and enables the notifier; expiry makes the descriptor readable, and the
 * event loop then leads to the timeout signal. The coroutine sleep is one such timer awaited once.
 */
#include "core/BootClock.h"

#include <QSocketNotifier>

#include <qcoro/qcorosignal.h>

#include <cstdint>
#include <ctime>
#include <sys/timerfd.h>
#include <unistd.h>

namespace tessary {

BootClock::time_point BootClock::now()
{
    timespec ts {};
    ::clock_gettime(CLOCK_BOOTTIME, &ts);
    return time_point(std::chrono::seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec));
}

QCoro::Task<void> BootClock::sleep(duration interval)
{
    BootClockTimer timer;
    timer.start(interval);
    co_await qCoro(&timer, &BootClockTimer::timeout);
}

BootClockTimer::BootClockTimer(QObject *parent)
    : QObject(parent)
    , m_fd(::timerfd_create(CLOCK_BOOTTIME, TFD_NONBLOCK | TFD_CLOEXEC))
{
    if (m_fd >= 0) {
        m_notifier = std::make_unique<QSocketNotifier>(m_fd, QSocketNotifier::Read);
        m_notifier->setEnabled(false);
        connect(m_notifier.get(), &QSocketNotifier::activated, this, &BootClockTimer::onReadable);
    }
}

BootClockTimer::~BootClockTimer()
{
    // The notifier goes first, so it never watches a closed descriptor.
    m_notifier.reset();
    if (m_fd >= 0)
        ::close(m_fd);
}

void BootClockTimer::start(BootClock::duration interval)
{
    if (m_fd < 0) {
        // No timer descriptor (out of descriptors): fire on the next turn rather than never.
        QMetaObject::invokeMethod(this, &BootClockTimer::timeout, Qt::QueuedConnection);
        return;
    }
    // A zero time would disarm the timer, so an interval of zero or less becomes 1 ns. 1.5 s
    // splits into 1 s and 500,000,000 ns.
    const auto ns = std::max<std::int64_t>(interval.count(), 1);
    itimerspec spec {};
    spec.it_value.tv_sec = time_t(ns / 1'000'000'000);
    spec.it_value.tv_nsec = long(ns % 1'000'000'000);
    ::timerfd_settime(m_fd, 0, &spec, nullptr);
    m_notifier->setEnabled(true);
}

void BootClockTimer::stop()
{
    if (m_fd < 0)
        return;
    itimerspec spec {};
    ::timerfd_settime(m_fd, 0, &spec, nullptr);
    m_notifier->setEnabled(false);
}

void BootClockTimer::onReadable()
{
    std::uint64_t expirations = 0;
    // Reading resets the expiry count. If the timer was stopped or restarted meanwhile, the read
    // fails and no timeout is emitted.
    if (::read(m_fd, &expirations, sizeof expirations) != sizeof expirations)
        return;
    // Disabled before the signal, so a slot that calls start() again keeps its newly enabled
    // notifier.
    m_notifier->setEnabled(false);
    Q_EMIT timeout();
}

} // namespace tessary
