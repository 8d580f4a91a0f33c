#include "services/containers/internal/PullProgressRelay.h"

#include <QMutexLocker>

namespace tessary {

struct PullProgressRelay::State
{
    QMutex lock;
    Delivery pending;
    bool hasPending = false;
    bool scheduled = false;
    // Set under the lock before the relay goes, so nothing is posted to it after.
    bool closed = false;
    PullProgressRelay *receiver = nullptr;
};

PullProgressRelay::PullProgressRelay(Deliver deliver, std::chrono::milliseconds interval, QObject *parent)
    : QObject(parent)
    , m_deliver(std::move(deliver))
    , m_state(std::make_shared<State>())
{
    m_state->receiver = this;
    m_timer.setSingleShot(true);
    m_timer.setInterval(interval);
    connect(&m_timer, &QTimer::timeout, this, &PullProgressRelay::flush);
}

PullProgressRelay::~PullProgressRelay()
{
    QMutexLocker locker(&m_state->lock);
    m_state->closed = true;
}

std::function<void(const QString &line)> PullProgressRelay::poster() const
{
    return [state = m_state](const QString &line) { post(state, line); };
}

void PullProgressRelay::post(const std::shared_ptr<State> &state, const QString &line)
{
    QMutexLocker locker(&state->lock);
    if (state->closed)
        return;
    state->pending.newest = line;
    if (state->pending.lines.size() < keptLines)
        state->pending.lines.append(line);
    else
        ++state->pending.leftOut;
    state->hasPending = true;
    if (state->scheduled)
        return;
    state->scheduled = true;
    // The timer is the GUI thread's; the relay cannot go while the lock is held, and a call queued to
    // it is dropped if it goes before the call is made.
    PullProgressRelay *receiver = state->receiver;
    QMetaObject::invokeMethod(
        receiver,
        [receiver] {
            if (!receiver->m_timer.isActive())
                receiver->m_timer.start();
        },
        Qt::QueuedConnection);
}

void PullProgressRelay::finish()
{
    m_timer.stop();
    flush();
    QMutexLocker locker(&m_state->lock);
    m_state->closed = true;
}

void PullProgressRelay::flush()
{
    Delivery delivery;
    {
        QMutexLocker locker(&m_state->lock);
        m_state->scheduled = false;
        if (!m_state->hasPending || m_state->closed)
            return;
        delivery = std::move(m_state->pending);
        m_state->pending = {};
        m_state->hasPending = false;
    }
    m_deliver(delivery);
}

} // namespace tessary
