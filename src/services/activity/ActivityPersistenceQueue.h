#pragma once

#include <QThreadPool>

#include <functional>

namespace tessary {

// The one serial queue for the activity files ("activity-events.json" and the diagnostics
// snapshots): writes run one at a time, in the order queued, off the GUI thread. Safe from any
// thread.
class ActivityPersistenceQueue
{
public:
    ActivityPersistenceQueue();
    // Waits for the queued writes.
    ~ActivityPersistenceQueue();

    ActivityPersistenceQueue(const ActivityPersistenceQueue &) = delete;
    ActivityPersistenceQueue &operator=(const ActivityPersistenceQueue &) = delete;

    void enqueue(std::function<void()> write);
    // Blocks until every queued write is done (shutdown and tests).
    void waitForDone();

private:
    QThreadPool m_pool;
};

} // namespace tessary
