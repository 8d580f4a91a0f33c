#pragma once

#include <QString>

namespace tessary {

// What a one-shot command gave back. `stdout`/`stderr` are C macros, hence the longer field names.
struct ProcessResult
{
    // The exit status; the signal's number for a child ended by a signal; -1 when the runner made the
    // result itself (time-out, launch failure).
    int exitCode = 0;
    // Decoded as UTF-8 (empty when not valid UTF-8) and trimmed.
    QString standardOutput;
    // Decoded, with redrawn progress lines collapsed to their last state, trimmed; or the runner's
    // own message.
    QString standardError;

    bool succeeded() const { return exitCode == 0; }

    // Standard output and standard error joined by a line feed, either alone when the other is empty.
    QString combinedOutput() const;

    // The answer of a runner that refuses because shell command execution is turned off.
    static ProcessResult shellExecutionDisabled();

    bool operator==(const ProcessResult &) const = default;
};

} // namespace tessary
