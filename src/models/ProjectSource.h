#pragma once

#include "core/RawValue.h"

#include <QString>

#include <array>

namespace tessary {

// How a new project starts: the creation wizard's first choice. A draft keeps the raw value.
enum class ProjectSource { stack, clone, copyFromServer, importFolder };

constexpr auto rawValueTable(ProjectSource)
{
    return std::to_array<RawValuePair<ProjectSource>>({
        { ProjectSource::stack, "stack" },
        { ProjectSource::clone, "clone" },
        { ProjectSource::copyFromServer, "copyFromServer" },
        { ProjectSource::importFolder, "importFolder" },
    });
}

// The texts of the wizard's source choice, and the short label of its compact form.
QString title(ProjectSource source);
QString summary(ProjectSource source);
QString shortLabel(ProjectSource source);

} // namespace tessary
