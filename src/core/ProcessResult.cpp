#include "core/ProcessResult.h"

namespace tessary {

QString ProcessResult::combinedOutput() const
{
    // With both texts empty this returns an empty string, not a lone line feed.
    if (standardError.isEmpty())
        return standardOutput;
    if (standardOutput.isEmpty())
        return standardError;
    return standardOutput + QLatin1Char('\n') + standardError;
}

ProcessResult ProcessResult::shellExecutionDisabled()
{
    // Exit code 1 makes succeeded() false.
    return ProcessResult { 1, QStringLiteral("Shell execution is disabled"), QStringLiteral("Permission denied") };
}

} // namespace tessary
