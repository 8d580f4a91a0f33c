#pragma once

#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

namespace tessary {

// The shell of build steps, of the shell wrappers and runners and of login-shell queries.
inline QString shellExecutable()
{
    return QStringLiteral("/bin/zsh");
}

// One program to run, as every runner of this program describes it before handing it to CommandRun.
// The child always starts with standard input from the null device, every signal at its default, in
// a process group of its own (so one signal reaches everything it starts) and as the reaper of its own
// orphans (so a process that leaves its parent stays in the child's tree until the child ends).
struct Command
{
    // An absolute path; no search on PATH.
    QString executable;
    // Handed to the program as they are.
    QStringList arguments;
    // Nothing: this program's own current folder.
    std::optional<QString> workingDirectory;
    // NAME=value entries, the child's whole environment; nothing: this program's environment.
    std::optional<QStringList> environment;
    // Standard error into the standard-output pipe, interleaved as written.
    bool mergeOutput = false;
    // The run answers "timed out" once this has passed without the child ending, then stops the child's
    // tree (SIGTERM, then SIGKILL after `killGrace`). Nothing: no limit.
    std::optional<std::chrono::milliseconds> timeout;
    std::chrono::milliseconds killGrace { 2000 };
    // After the child has ended, how long the end of its output is still awaited: a process it left
    // behind may hold a pipe open for ever. What the pipes hold then is still read.
    std::chrono::milliseconds exitDrainGrace { 1000 };
    // Whether the run keeps the output for its result (bounded: see CommandRun); a streaming caller
    // takes every piece as it comes instead.
    bool keepOutput = true;
};

} // namespace tessary
