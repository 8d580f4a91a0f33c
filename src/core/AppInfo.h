#pragma once

#include <QString>

namespace tessary {

// Facts about this run of the program, each worked out once on first use and kept for the life of
// the process. Safe to call from any thread.

// True when the process runs under the unit tests (every test program sets TESSARY_TESTING=1).
bool isRunningTests();
// True when the process renders design-time previews (TESSARY_PREVIEWS=1): like a test run, it keeps
// its store in memory and writes no activity files.
bool isRunningForPreviews();
bool isRunningTestsOrPreviews();

// The version the build was made from ("0.1.0"), or "Unknown".
QString appVersionString();
// The build number, or "Unknown".
QString appBuildString();

} // namespace tessary
