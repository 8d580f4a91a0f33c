/*
 * Turns dates, clock times and durations into short display text. The relative forms take the
 * signed distance in seconds and walk up a row of thresholds, cutting each count down to a whole
 * number. The day label compares local calendar dates instead of elapsed time. Words share one
 * translation context, while clock and month forms follow the default locale.
 */
#include "core/TimeFormatting.h"

#include <QCoreApplication>
#include <QLocale>
#include <QRegularExpression>
#include <QTime>

#include <cmath>

namespace tessary {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("TimeFormatting", text);
}

} // namespace

QString shortMonthDay(const QDate &date)
{
    return QLocale().toString(date, QStringLiteral("MMM d"));
}

QString relativeTimeUntil(const QDateTime &date, const QDateTime &now)
{
    // Negative for a past date, which the first test below then catches. Counts are cut, not
    // rounded: 7199 seconds gives "in 1h".
    const double t = double(now.msecsTo(date)) / 1000.0;
    if (t < 60)
        return tr("now");
    if (t < 3600)
        return tr("in %1m").arg(qint64(t / 60));
    if (t < 86400)
        return tr("in %1h").arg(qint64(t / 3600));
    return tr("in %1d").arg(qint64(t / 86400));
}

QString relativeTimeAgo(const QDateTime &date, bool withSuffix, const QDateTime &now)
{
    const double t = double(date.msecsTo(now)) / 1000.0;
    if (t < 60)
        return tr("now");
    if (t < 3600)
        return (withSuffix ? tr("%1m ago") : tr("%1m")).arg(qint64(t / 60));
    if (t < 86400)
        return (withSuffix ? tr("%1h ago") : tr("%1h")).arg(qint64(t / 3600));
    if (t < 604800)
        return (withSuffix ? tr("%1d ago") : tr("%1d")).arg(qint64(t / 86400));
    // Weeks cover 7 days up to just under 30, so 29 days gives 4w.
    if (t < 2592000)
        return (withSuffix ? tr("%1w ago") : tr("%1w")).arg(qint64(t / 604800));
    return shortMonthDay(date.toLocalTime().date());
}

QString formatTimeOfDay(int hour, int minute)
{
    const QTime time(hour, minute);
    // An hour of 24, for example, makes no valid QTime, and 24 and 0 come out as "24:00".
    if (!time.isValid())
        return QStringLiteral("%1:%2").arg(hour, 2, 10, QLatin1Char('0')).arg(minute, 2, 10, QLatin1Char('0'));
    return QLocale().toString(time, QLocale::ShortFormat);
}

QString formatTimeOfDayText(const QString &text)
{
    static const QRegularExpression decimal(QStringLiteral(R"(^[+-]?[0-9]+$)"));
    // Empty parts are dropped before the count, so "9:30:" still has two parts and is formatted.
    const QStringList parts = text.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    if (parts.size() != 2 || !decimal.match(parts.at(0)).hasMatch() || !decimal.match(parts.at(1)).hasMatch())
        return text;
    bool hourOk = false;
    bool minuteOk = false;
    const int hour = parts.at(0).toInt(&hourOk);
    const int minute = parts.at(1).toInt(&minuteOk);
    // The pattern sets no limit on length, so a number too large for an int gets this far and the
    // text comes back as it was.
    if (!hourOk || !minuteOk)
        return text;
    return formatTimeOfDay(hour, minute);
}

QString formatMinutesSeconds(double seconds)
{
    const qint64 s = qint64(std::trunc(seconds));
    return QStringLiteral("%1:%2").arg(s / 60).arg(s % 60, 2, 10, QLatin1Char('0'));
}

QString dayLabel(const QDateTime &date, const QDateTime &now)
{
    const QDate day = date.toLocalTime().date();
    const QDate today = now.toLocalTime().date();
    if (day == today)
        return tr("Today");
    // A time of 23:59 seen at 00:01 is already "Yesterday", though two minutes have passed.
    if (day == today.addDays(-1))
        return tr("Yesterday");
    return shortMonthDay(day);
}

} // namespace tessary
