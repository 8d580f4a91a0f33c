#pragma once

#include "models/ProjectHealth.h"

#include <QColor>
#include <QString>

namespace tessary::HealthStatusStyle {

// "Healthy", "Needs attention", "Stopped".
QString title(ProjectHealthStatus status);
// The theme's success and warning tones; a fixed neutral grey for stopped.
QColor color(ProjectHealthStatus status);

} // namespace tessary::HealthStatusStyle
