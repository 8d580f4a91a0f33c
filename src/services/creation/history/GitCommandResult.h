#pragma once

#include <QString>

#include <optional>

namespace tessary {

// What one git command of the build gave back.
struct GitCommandResult
{
    // The exit code was 0.
    bool success = false;
    // Everything written to standard output.
    QString output;
    // Everything written to standard error, absent when that was empty; for a command that could not
    // run at all (shell execution turned off, git missing, stopped, timed out) the reason.
    std::optional<QString> error;

    bool operator==(const GitCommandResult &) const = default;
};

} // namespace tessary
