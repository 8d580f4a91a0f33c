/*
 * Turns an error's case into a translated sentence. The lookup happens on every call, so an
 * existing error follows a later change of the installed translation.
 */
#include "core/ProcessExecutorError.h"

#include <QCoreApplication>

namespace tessary {

QString ProcessExecutorError::message() const
{
    switch (m_case) {
    case Case::executionFailed:
        return QCoreApplication::translate("ProcessExecutorError", "Execution failed: %1").arg(m_detail);
    case Case::processAlreadyRunning:
        return QCoreApplication::translate("ProcessExecutorError", "A process is already running");
    case Case::processNotRunning:
        return QCoreApplication::translate("ProcessExecutorError", "No process is currently running");
    case Case::cancelled:
        return QCoreApplication::translate("ProcessExecutorError", "Process was cancelled");
    case Case::timeout:
        return QCoreApplication::translate("ProcessExecutorError", "Process timed out");
    }
    // Reached only with a value outside the enumeration. The switch has no default, so compilers
    // can warn about an unhandled case.
    return {};
}

} // namespace tessary
