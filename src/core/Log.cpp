/*
 * Passes log lines to the installed sink under a reader-writer lock, so threads can log at the
 * same time while a change of sink waits for them.
 */
#include "core/Log.h"

#include <mutex>
#include <shared_mutex>

namespace tessary {

namespace {

std::shared_mutex &sinkMutex()
{
    static std::shared_mutex mutex;
    return mutex;
}

LogSink *&installedSink()
{
    static LogSink *sink = nullptr;
    return sink;
}

} // namespace

void Log::write(const QString &category, const QString &message, ActivityType level)
{
    // Held during the sink's write(), which therefore must not call setSink().
    std::shared_lock lock(sinkMutex());
    if (LogSink *sink = installedSink())
        sink->write(category, message, level);
}

void Log::setSink(LogSink *sink)
{
    std::unique_lock lock(sinkMutex());
    installedSink() = sink;
}

LogSink *Log::sink()
{
    std::shared_lock lock(sinkMutex());
    return installedSink();
}

} // namespace tessary
