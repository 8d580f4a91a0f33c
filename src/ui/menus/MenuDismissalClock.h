#pragma once

// When a menu last closed, one time for all menus of the process: a menu opened within 0.3 s of
// another closing is shown at once, without its appear motion. GUI thread only.
namespace tessary::MenuDismissalClock {

void noteDismissal();
// Seconds since the last dismissal; very large before the first.
double secondsSinceLastDismissal();
// Less than 0.3 s since the last dismissal.
bool isWithinReopenWindow();

} // namespace tessary::MenuDismissalClock
