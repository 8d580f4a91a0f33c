#include "platform/InstanceLock.h"

#include "core/SharedInstance.h"
#include "platform/AppPaths.h"

namespace tessary {

InstanceLock::InstanceLock(const QString &lockFilePath)
    : m_path(lockFilePath)
    , m_lock(lockFilePath)
{
    // Only a lock whose owner is gone is stale, however old it is.
    m_lock.setStaleLockTime(0);
}

InstanceLock &InstanceLock::shared()
{
    return SharedInstance<InstanceLock>::get();
}

QString InstanceLock::lockFilePath() const
{
    return m_path;
}

bool InstanceLock::isHeldElsewhere(int waitMs)
{
    if (m_lock.isLocked())
        return false;
    if (m_lock.tryLock(waitMs))
        return false;
    // Only a live owner means another instance; a lock that could not be written at all does not.
    return m_lock.error() == QLockFile::LockFailedError;
}

bool InstanceLock::isHeldHere() const
{
    return m_lock.isLocked();
}

} // namespace tessary
