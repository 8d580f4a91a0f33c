#pragma once

#include <QString>

namespace tessary {

// The operating system's log (syslog(3) here). The activity log mirrors each of its lines to it;
// tests put a recording implementation in its place.
class SystemLog
{
public:
    // The four levels the program uses; `notice` is the system's default level.
    enum class Level { debug, info, notice, error };

    virtual ~SystemLog() = default;

    // Whether the system log currently takes lines of this level (the process's log mask).
    virtual bool accepts(Level level) const;
    // Writes "[category] text" at the level.
    virtual void write(Level level, const QString &category, const QString &text);

    // The syslog channel of the program: identity "com.veldmark.Tessary", facility user.
    static SystemLog &standard();
};

} // namespace tessary
