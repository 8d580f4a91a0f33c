#pragma once

#include <QDateTime>
#include <QString>

namespace tessary {

// Short localized times. `now` is there for callers that already hold the time (and for tests).

// "now" (also for past dates), "in 5m", "in 2h", "in 3d".
QString relativeTimeUntil(const QDateTime &date, const QDateTime &now = QDateTime::currentDateTime());
// "now" (also for future dates), "5m ago", "2h ago", "3d ago", "2w ago" (without the suffix "5m" …),
// then the short month and day ("Mar 5") from 30 days on.
QString relativeTimeAgo(
    const QDateTime &date, bool withSuffix = true, const QDateTime &now = QDateTime::currentDateTime());

// The time of day in the user's 12- or 24-hour form; "%02d:%02d" when hour and minute make no time.
QString formatTimeOfDay(int hour, int minute);
// formatTimeOfDay of an "H:MM" text; any other text comes back unchanged.
QString formatTimeOfDayText(const QString &text);
// "2:05" for 125.7 seconds.
QString formatMinutesSeconds(double seconds);
// "Today", "Yesterday" or the short month and day.
QString dayLabel(const QDateTime &date, const QDateTime &now = QDateTime::currentDateTime());

// The short month-and-day form ("Mar 5") used by the labels above.
QString shortMonthDay(const QDate &date);

} // namespace tessary
