/*
 * Prints container results as text when a GoogleTest comparison fails; the functions sit in the
 * namespace of the printed types because GoogleTest finds PrintTo through argument-dependent
 * lookup.
 */
#pragma once

#include "services/containers/ContainerService.h"

#include <ostream>

namespace tessary {

// Readable failure messages for the container service's values.
inline void PrintTo(const ContainerService::RunOutcome &outcome, std::ostream *os)
{
    *os << (outcome.succeeded() ? std::string("success") : "failure(\"" + outcome.message().toStdString() + "\")");
}

inline void PrintTo(const ContainerService::CommandResult &result, std::ostream *os)
{
    *os << "{" << result.exitCode << ", \"" << result.standardOutput.toStdString() << "\", \""
        << result.standardError.toStdString() << "\"}";
}

// Labels and image are left out, so summaries differing just there print alike.
inline void PrintTo(const ContainerService::ContainerSummary &summary, std::ostream *os)
{
    *os << "{" << summary.id.toStdString() << ", " << summary.state.toStdString() << "}";
}

} // namespace tessary
