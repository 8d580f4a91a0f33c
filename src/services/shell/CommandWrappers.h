#pragma once

#include "core/GitProgress.h"
#include "core/ProcessResult.h"

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace tessary {

// The one-shot runner behind the shell-execution switch. While the switch is off each of these returns
// ProcessResult::shellExecutionDisabled() at once and starts nothing. Results come back on the caller's
// (GUI) thread.

// "/usr/bin/git -C <folder> <arguments>", run in the folder.
QCoro::Task<ProcessResult> git(const QStringList &arguments, const QString &folder, double timeout);

// "<shell> -c <command line>" with shellExecutable() (not a login shell; the program's own
// environment), in the folder when one is given.
QCoro::Task<ProcessResult> shell(const QString &commandLine, const std::optional<QString> &folder, double timeout);

// git for long transfers: push, pull, fetch and clone get "--progress", and each piece of standard
// error that shows progress is reported once, as its latest state, through onProgress on the GUI
// thread (possibly still after the result was returned).
QCoro::Task<ProcessResult> gitWithProgress(const QStringList &arguments, const QString &folder, double timeout,
    std::function<void(const GitProgress &)> onProgress);

// The arguments gitWithProgress gives git after "-C <folder>": "--progress" right after a transfer
// command unless already present.
QStringList gitProgressArguments(const QStringList &arguments);

} // namespace tessary
