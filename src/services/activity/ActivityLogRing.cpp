/*
 * Keeps log lines in a list with the newest at the front, cutting the tail once the capacity is
 * passed.
 */
#include "services/activity/ActivityLogRing.h"

namespace tessary {

ActivityLogRing::ActivityLogRing(int capacity)
    : m_capacity(capacity)
{ }

const ActivityEntry &ActivityLogRing::append(const QString &category, const QString &maskedMessage, ActivityType level)
{
    ActivityEntry entry;
    entry.id = QUuid::createUuid();
    entry.timestamp = QDateTime::currentDateTimeUtc();
    entry.thread = category;
    entry.status = maskedMessage;
    entry.type = level;
    // QList keeps room at its front, so prepending stays cheap.
    m_entries.prepend(std::move(entry));
    if (m_entries.size() > m_capacity)
        m_entries.resize(m_capacity);
    // The reference points into the list, so it holds only until the next append() or clear().
    return m_entries.front();
}

const QList<ActivityEntry> &ActivityLogRing::entries() const
{
    return m_entries;
}

void ActivityLogRing::clear()
{
    m_entries.clear();
}

} // namespace tessary
