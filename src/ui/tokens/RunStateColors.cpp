#include "ui/tokens/RunStateColors.h"

#include "ui/tokens/StatusTones.h"
#include "ui/tokens/Theme.h"

namespace tessary::Theme {

QColor resolved(const ProjectRunStateColor &color)
{
    // Only the colours the state needs are looked up: the danger mark derives the theme's tones.
    switch (color.source) {
    case ProjectRunStateColor::Source::accent:
        return accent();
    case ProjectRunStateColor::Source::danger:
        return dangerColor().resolved();
    case ProjectRunStateColor::Source::fixed:
        break;
    }
    return color.fixed;
}

QColor runStateColor(ProjectRunState state)
{
    return resolved(color(state));
}

} // namespace tessary::Theme
