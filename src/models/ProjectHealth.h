#pragma once

#include "core/RawValue.h"

#include <QString>

#include <optional>

namespace tessary {

// The verdict of a project's health evaluation.
enum class ProjectHealthStatus { healthy, needsAttention, stopped };

constexpr auto rawValueTable(ProjectHealthStatus)
{
    using S = ProjectHealthStatus;
    return std::to_array<RawValuePair<S>>({
        { S::healthy, "healthy" },
        { S::needsAttention, "needsAttention" },
        { S::stopped, "stopped" },
    });
}

struct ProjectHealth
{
    ProjectHealthStatus status = ProjectHealthStatus::healthy;
    // The reason shown beside the verdict; absent for a plain healthy result.
    std::optional<QString> detail;

    bool operator==(const ProjectHealth &other) const = default;
};

} // namespace tessary
