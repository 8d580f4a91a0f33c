#include "platform/SystemLog.h"

#include <QByteArray>

#include <mutex>
#include <syslog.h>

namespace tessary {

namespace {

int priority(SystemLog::Level level)
{
    switch (level) {
    case SystemLog::Level::debug:
        return LOG_DEBUG;
    case SystemLog::Level::info:
        return LOG_INFO;
    case SystemLog::Level::notice:
        return LOG_NOTICE;
    case SystemLog::Level::error:
        return LOG_ERR;
    }
    return LOG_NOTICE;
}

void openChannel()
{
    static std::once_flag once;
    // The identity string must outlive every later syslog call: a literal does.
    std::call_once(once, [] { openlog("com.veldmark.Tessary", LOG_PID | LOG_NDELAY, LOG_USER); });
}

} // namespace

bool SystemLog::accepts(Level level) const
{
    // setlogmask(0) reads the mask without changing it.
    return (setlogmask(0) & LOG_MASK(priority(level))) != 0;
}

void SystemLog::write(Level level, const QString &category, const QString &text)
{
    openChannel();
    const QByteArray categoryBytes = category.toUtf8();
    const QByteArray textBytes = text.toUtf8();
    // Both values go through "%s": a "%" in a message is printed, never interpreted.
    syslog(priority(level), "[%s] %s", categoryBytes.constData(), textBytes.constData());
}

SystemLog &SystemLog::standard()
{
    static SystemLog instance;
    return instance;
}

} // namespace tessary
