#pragma once

#include "core/ProcessResult.h"

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

namespace tessary {

// Runs one outside program to its end and hands back its exit status and output. The caller's
// coroutine is suspended, never blocked, and resumes on its own thread (which must run an event loop).
// Never fails: a program that cannot start, or outlives its time-out, gives exit code -1 with the
// reason in standard error. Consults no permission; callers check the switch they need first.
//
// The child starts in its own process group with standard input from /dev/null. At the time-out the
// whole group gets SIGTERM once and the result is delivered at once. After the child exits, the wait
// for the end of its output is bounded (by the time-out and a short grace), so a grandchild that keeps
// a pipe open cannot hold the caller.
class AsyncProcess
{
public:
    // `executable` is an absolute path; `arguments` reach it unchanged; an empty `workingDirectory`
    // keeps the program's own. The child inherits the program's environment.
    static QCoro::Task<ProcessResult> execute(const QString &executable, const QStringList &arguments,
        const QString &workingDirectory = {}, double timeout = 30.0);
    // The same with `environment` as the child's whole environment (how passwords reach a child).
    static QCoro::Task<ProcessResult> execute(const QString &executable, const QStringList &arguments,
        const QString &workingDirectory, double timeout, const QProcessEnvironment &environment);

    // Keeps only the final state of lines redrawn with carriage returns; CR LF pairs stay as they are.
    static QString collapseCarriageReturns(const QString &text);

    // The bytes that can be read from the descriptor right now, without blocking. Leaves it
    // non-blocking.
    static QByteArray readAvailableData(int fd);

    // "Process timed out after N seconds", N the time-out truncated to whole seconds.
    static QString timeoutMessage(double timeout);

    // How long, after the child exited, the end of its output is awaited at most.
    static constexpr int exitDrainGraceMs = 1000;
};

} // namespace tessary
