#pragma once

#include "core/RawValue.h"

#include <QColor>
#include <QString>

namespace tessary {

// Where a project's server is in its life while the application runs. Never stored.
enum class ProjectRunState { stopped, starting, running, stopping, failed };

constexpr auto rawValueTable(ProjectRunState)
{
    using S = ProjectRunState;
    return std::to_array<RawValuePair<S>>({
        { S::stopped, "stopped" },
        { S::starting, "starting" },
        { S::running, "running" },
        { S::stopping, "stopping" },
        { S::failed, "failed" },
    });
}

QString title(ProjectRunState state);

// True while the server is on its way up or down.
bool isTransitioning(ProjectRunState state);

// The colour a state is drawn in. Starting and running take the theme's accent and failed the
// theme's danger colour, which only the design tokens know; the two grey states are fixed.
struct ProjectRunStateColor
{
    enum class Source { fixed, accent, danger };
    Source source;
    QColor fixed;

    // The colour to draw, given the current theme's accent and danger colours.
    QColor resolved(const QColor &accent, const QColor &danger) const;
};

ProjectRunStateColor color(ProjectRunState state);

} // namespace tessary
