#pragma once

#include <QString>

namespace tessary {

// One event of a streamed command run: a piece of standard output or standard error as the child
// wrote it (escape sequences and carriage returns included), or its final exit code, sent once, last.
// (The cases cannot be called stdout and stderr: those are macros of the C library.)
struct ProcessOutput
{
    enum class Kind { standardOutput, standardError, exitCode };

    Kind kind = Kind::standardOutput;
    QString text;
    qint32 code = 0;

    static ProcessOutput standardOutput(QString text) { return { Kind::standardOutput, std::move(text), 0 }; }
    static ProcessOutput standardError(QString text) { return { Kind::standardError, std::move(text), 0 }; }
    static ProcessOutput exitCode(qint32 code) { return { Kind::exitCode, {}, code }; }

    bool operator==(const ProcessOutput &) const = default;
};

} // namespace tessary
