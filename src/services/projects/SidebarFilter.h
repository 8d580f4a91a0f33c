#pragma once

#include "core/RawValue.h"

#include <QString>

namespace tessary {

// The sidebar's built-in filters of the projects list.
enum class SidebarFilter { running, modified, recent };

constexpr auto rawValueTable(SidebarFilter)
{
    return std::to_array<RawValuePair<SidebarFilter>>({
        { SidebarFilter::running, "running" },
        { SidebarFilter::modified, "modified" },
        { SidebarFilter::recent, "recent" },
    });
}

// "Running", "Modified", "Recent", localized.
QString sidebarFilterTitle(SidebarFilter filter);

} // namespace tessary
