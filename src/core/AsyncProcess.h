#pragma once

#include "core/Command.h"
#include "core/CommandRun.h"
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
// The run goes through CommandRun: the child leads its own process group with standard input from
// /dev/null. At the time-out the result is delivered at once and the child's tree gets SIGTERM, then
// SIGKILL after the command's kill grace. After the child exits, the wait for the end of its output is
// bounded, so a grandchild that keeps a pipe open cannot hold the caller. Output beyond
// CommandRun::keptHead + keptTail bytes per stream is left out, the cut marked in the text.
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
    // The same for a command described in full; `onOutput` sees each piece of output as it arrives, on
    // the run's own thread, until the result is given.
    static QCoro::Task<ProcessResult> execute(Command command, CommandRun::OutputHandler onOutput = {});

    // The command the first two forms run. Time-outs that are not finite or do not fit a timer are
    // treated as none.
    static Command command(
        const QString &executable, const QStringList &arguments, const QString &workingDirectory, double timeout);

    // Keeps only the final state of lines redrawn with carriage returns; CR LF pairs stay as they are.
    static QString collapseCarriageReturns(const QString &text);

    // The bytes that can be read from the descriptor right now, without blocking. Leaves it
    // non-blocking.
    static QByteArray readAvailableData(int fd);

    // "Process timed out after N seconds", N the time-out truncated to whole seconds.
    static QString timeoutMessage(double timeout);
};

} // namespace tessary
