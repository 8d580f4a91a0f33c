#pragma once

#include "services/projects/ProjectFilter.h"
#include "services/projects/SidebarFilter.h"

#include <optional>

namespace tessary {

// The sidebar's active filter as the main window hands it to the projects list: none, a built-in
// filter, or a saved filter (a copy taken when it was chosen).
struct ActiveProjectFilter
{
    enum class Kind { none, builtIn, saved };

    Kind kind = Kind::none;
    SidebarFilter builtInFilter = SidebarFilter::running;
    std::optional<ProjectFilter> savedFilter;

    static ActiveProjectFilter none() { return {}; }
    static ActiveProjectFilter builtIn(SidebarFilter filter) { return { Kind::builtIn, filter, std::nullopt }; }
    static ActiveProjectFilter saved(const ProjectFilter &filter) { return { Kind::saved, {}, filter }; }

    bool operator==(const ActiveProjectFilter &) const = default;
};

} // namespace tessary
