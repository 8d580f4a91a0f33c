#pragma once

#include "core/ActivityType.h"
#include "services/activity/ActivityEntry.h"

#include <QList>
#include <QString>

namespace tessary {

// The newest log lines, newest first and at most `capacity` of them: the oldest line drops out when
// a new one comes in. Plain data for the thread that owns it.
class ActivityLogRing
{
public:
    explicit ActivityLogRing(int capacity);

    // Keeps a line (already masked) as the newest entry, stamped now, and hands it back.
    const ActivityEntry &append(const QString &category, const QString &maskedMessage, ActivityType level);
    const QList<ActivityEntry> &entries() const;
    void clear();

private:
    int m_capacity;
    QList<ActivityEntry> m_entries;
};

} // namespace tessary
