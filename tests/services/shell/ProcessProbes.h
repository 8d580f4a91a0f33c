#pragma once

#include "core/ProcessTree.h"

#include <QFile>
#include <QList>
#include <QString>

#include <csignal>
#include <unistd.h>

namespace tessary::test {

// A name no other process has: the probes a test starts take it as their command name, so what is
// left of them can be counted wherever they went.
inline QString probeName(const char *what)
{
    return QStringLiteral("tessary-probe-%1-%2").arg(::getpid()).arg(QLatin1String(what));
}

// The processes, not yet ended, whose command line starts with the name.
inline QList<pid_t> liveProcessesNamed(const QString &name)
{
    QList<pid_t> found;
    const QByteArray prefix = name.toUtf8();
    for (const ProcessRecord &record : readProcessTable()) {
        if (record.state == 'Z' || record.state == 'X')
            continue;
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(record.pid));
        if (cmdline.open(QIODevice::ReadOnly) && cmdline.readAll().startsWith(prefix))
            found.append(record.pid);
    }
    return found;
}

// So a failing test leaves nothing running.
inline void killProcessesNamed(const QString &name)
{
    for (const pid_t pid : liveProcessesNamed(name))
        ::kill(pid, SIGKILL);
}

// Children of this test process that have ended but were never collected.
inline int zombieChildren()
{
    int count = 0;
    for (const ProcessRecord &record : readProcessTable())
        count += record.parent == ::getpid() && record.state == 'Z';
    return count;
}

} // namespace tessary::test
