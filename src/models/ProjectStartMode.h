#pragma once

#include "core/RawValue.h"

#include <array>

namespace tessary {

// For a project started from a stack: built from the chosen stack, or a blank project of a chosen type.
// A draft keeps the raw value.
enum class ProjectStartMode { stack, blank };

constexpr auto rawValueTable(ProjectStartMode)
{
    return std::to_array<RawValuePair<ProjectStartMode>>({
        { ProjectStartMode::stack, "stack" },
        { ProjectStartMode::blank, "blank" },
    });
}

} // namespace tessary
