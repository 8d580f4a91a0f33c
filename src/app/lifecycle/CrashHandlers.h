#pragma once

#include <QString>

namespace tessary {

// Captures a fatal signal (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP) or an uncaught C++
// exception as a pending crash report, then lets the process die as it would have.
//
// Everything the handlers write that is known beforehand (the file paths, the versions, the system
// and the machine) is formatted when they are installed. At the crash they only format the time and
// the signal name into a fixed buffer and copy the call stack that backtrace_symbols_fd writes, using
// open, write, read, rename and close: no allocation and no lock, which the crash may be holding.
// The signal handler runs on an alternate stack, so a stack overflow is captured too.
class CrashHandlers
{
public:
    // Installs both handlers; the report goes to `reportPath` ("pending_crash.json").
    static void install(const QString &reportPath, const QString &appVersion, const QString &buildNumber,
        const QString &systemVersion, const QString &deviceModel);
    static bool isInstalled();

    // The machine's model as the firmware names it ("ThinkPad X1 Carbon Gen 9"), else "Unknown".
    static QString readDeviceModel();
    // The system's own name and version ("Debian GNU/Linux 12 (bookworm)"), and its name alone.
    static QString systemVersion();
    static QString systemName();
};

} // namespace tessary
