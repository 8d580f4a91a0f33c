/*
 * Turns a run state into what the interface shows. color() answers with a recipe, either a fixed
 * colour or the name of a theme role, and resolved() makes a real colour of it once the caller
 * passes in the theme's accent and danger colours. Nothing here keeps state.
 */
#include "models/ProjectRunState.h"

#include <QCoreApplication>

namespace tessary {

QString title(ProjectRunState state)
{
    // There is no default label, so compilers that warn about unhandled enumerators point out a
    // new state; without its own case it would read as Failed.
    switch (state) {
    case ProjectRunState::stopped:
        return QCoreApplication::translate("ProjectRunState", "Stopped");
    case ProjectRunState::starting:
        return QCoreApplication::translate("ProjectRunState", "Starting");
    case ProjectRunState::running:
        return QCoreApplication::translate("ProjectRunState", "Running");
    case ProjectRunState::stopping:
        return QCoreApplication::translate("ProjectRunState", "Stopping");
    case ProjectRunState::failed:
        break;
    }
    return QCoreApplication::translate("ProjectRunState", "Failed");
}

bool isTransitioning(ProjectRunState state)
{
    return state == ProjectRunState::starting || state == ProjectRunState::stopping;
}

ProjectRunStateColor color(ProjectRunState state)
{
    using Source = ProjectRunStateColor::Source;
    switch (state) {
    case ProjectRunState::stopped:
        // QColor takes the hue as a fraction of the circle, so 220 degrees is 220/360, about 0.61.
        return { Source::fixed, QColor::fromHsvF(220.0f / 360.0f, 0.03f, 0.72f, 1.0f) };
    case ProjectRunState::stopping:
        return { Source::fixed, QColor::fromHsvF(220.0f / 360.0f, 0.04f, 0.87f, 1.0f) };
    case ProjectRunState::starting:
    case ProjectRunState::running:
        return { Source::accent, {} };
    case ProjectRunState::failed:
        break;
    }
    return { Source::danger, {} };
}

QColor ProjectRunStateColor::resolved(const QColor &accent, const QColor &danger) const
{
    switch (source) {
    case Source::accent:
        return accent;
    case Source::danger:
        return danger;
    case Source::fixed:
        break;
    }
    return fixed;
}

} // namespace tessary
