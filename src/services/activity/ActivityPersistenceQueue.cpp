/*
 * Runs queued writes one after another on a thread pool of its own.
 */
#include "services/activity/ActivityPersistenceQueue.h"

namespace tessary {

ActivityPersistenceQueue::ActivityPersistenceQueue()
{
    // A single thread is what keeps writes in order; a second could let an older state land last.
    m_pool.setMaxThreadCount(1);
    m_pool.setObjectName(QStringLiteral("com.veldmark.Tessary.activity-persistence"));
}

ActivityPersistenceQueue::~ActivityPersistenceQueue()
{
    m_pool.waitForDone();
}

void ActivityPersistenceQueue::enqueue(std::function<void()> write)
{
    m_pool.start(std::move(write));
}

void ActivityPersistenceQueue::waitForDone()
{
    m_pool.waitForDone();
}

} // namespace tessary
