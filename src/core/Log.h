#pragma once

#include "core/ActivityType.h"

#include <QString>

namespace tessary {

// Where log lines end up. The application installs one (the activity log); until it does, and
// after it is removed, lines are dropped.
class LogSink
{
public:
    virtual ~LogSink() = default;
    // Called on the thread that logs; an implementation that keeps state hands the line over to its
    // own thread.
    virtual void write(const QString &category, const QString &message, ActivityType level) = 0;
};

// The one logging front every layer calls: a level, a short title-case category ("Store", "Git Info")
// and a message. Safe from any thread.
class Log
{
public:
    static void write(const QString &category, const QString &message, ActivityType level);

    static void info(const QString &category, const QString &message) { write(category, message, ActivityType::info); }
    static void success(const QString &category, const QString &message)
    {
        write(category, message, ActivityType::success);
    }
    static void warning(const QString &category, const QString &message)
    {
        write(category, message, ActivityType::warning);
    }
    static void error(const QString &category, const QString &message)
    {
        write(category, message, ActivityType::error);
    }
    static void debug(const QString &category, const QString &message)
    {
        write(category, message, ActivityType::debug);
    }

    // Installs the sink; nullptr removes it. Returns once no other thread is still writing to the
    // sink it replaces, so that sink can be destroyed right after.
    static void setSink(LogSink *sink);
    static LogSink *sink();
};

} // namespace tessary
