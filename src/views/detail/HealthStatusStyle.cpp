/*
 * Turns a project's health status into its translated title and its display colour, through two
 * independent switches that both have to be extended when a status is added.
 */
#include "views/detail/HealthStatusStyle.h"

#include "ui/tokens/StatusTones.h"

#include <QCoreApplication>

namespace tessary::HealthStatusStyle {

QString title(ProjectHealthStatus status)
{
    switch (status) {
    case ProjectHealthStatus::healthy:
        return QCoreApplication::translate("ProjectHealth", "Healthy");
    case ProjectHealthStatus::needsAttention:
        return QCoreApplication::translate("ProjectHealth", "Needs attention");
    case ProjectHealthStatus::stopped:
        return QCoreApplication::translate("ProjectHealth", "Stopped");
    }
    // Only a value outside the enum gets here; the title is then empty.
    return {};
}

QColor color(ProjectHealthStatus status)
{
    switch (status) {
    case ProjectHealthStatus::healthy:
        return Theme::successColor().resolved();
    case ProjectHealthStatus::needsAttention:
        return Theme::warningColor().resolved();
    case ProjectHealthStatus::stopped:
        break;
    }
    // Hue, saturation and value run from 0 to 1, so 0.6111 is about 220 degrees, and a saturation
    // of 0.03 leaves almost pure grey. EnvironmentBar.cpp repeats these numbers for its hollow
    // dot.
    return QColor::fromHsvF(0.6111f, 0.03f, 0.72f);
}

} // namespace tessary::HealthStatusStyle
