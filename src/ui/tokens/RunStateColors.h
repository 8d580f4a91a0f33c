#pragma once

#include "models/ProjectRunState.h"

#include <QColor>

namespace tessary::Theme {

// A run state's colour with the active theme's accent and danger mark filled in.
QColor resolved(const ProjectRunStateColor &color);
QColor runStateColor(ProjectRunState state);

} // namespace tessary::Theme
