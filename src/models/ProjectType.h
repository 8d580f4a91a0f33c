#pragma once

#include "core/RawValue.h"

#include <array>

namespace tessary {

// The framework kind of a project. The raw text is stored and is also the label users see.
enum class ProjectType { laravel, tall, wordpress, staticSite };

constexpr auto rawValueTable(ProjectType)
{
    return std::to_array<RawValuePair<ProjectType>>({
        { ProjectType::laravel, "Laravel" },
        { ProjectType::tall, "TALL Stack" },
        { ProjectType::wordpress, "WordPress" },
        { ProjectType::staticSite, "Static Site" },
    });
}

} // namespace tessary
