#pragma once

#include <QString>

namespace tessary {

// Whether this run can show a window at all, told before Qt tries: Qt's own answer is an abort.
class GraphicalSession
{
public:
    // Why no window can be shown; empty when there is a display to try, or the platform asked for
    // (the -platform argument, else QT_QPA_PLATFORM) draws without one.
    static QString missingDisplay(int argc, char **argv);
    // Says in one line on standard error that the program needs a graphical session, and why.
    static void refuseToStart(QString reason);
};

} // namespace tessary
