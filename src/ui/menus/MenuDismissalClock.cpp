/*
 * Keeps one steady-clock time for the whole process, which noteDismissal() overwrites and the
 * other functions measure from, unaffected by changes to the system time.
 */
#include "ui/menus/MenuDismissalClock.h"

#include <chrono>
#include <limits>
#include <optional>

namespace tessary::MenuDismissalClock {

namespace {

std::optional<std::chrono::steady_clock::time_point> &lastDismissal()
{
    static std::optional<std::chrono::steady_clock::time_point> time;
    return time;
}

} // namespace

void noteDismissal()
{
    lastDismissal() = std::chrono::steady_clock::now();
}

double secondsSinceLastDismissal()
{
    // With no dismissal recorded, the huge result makes isWithinReopenWindow() false.
    if (!lastDismissal())
        return std::numeric_limits<double>::max();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - *lastDismissal()).count();
}

bool isWithinReopenWindow()
{
    return secondsSinceLastDismissal() < 0.3;
}

} // namespace tessary::MenuDismissalClock
