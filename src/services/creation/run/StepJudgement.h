#pragma once

#include <QString>

#include <optional>

namespace tessary {

// What a finished build step's exit code and output mean for the build: it succeeded, it is a file
// copy that ran to its statistics footer and counts as done despite skipped files, or it failed, with
// the one line the user is shown as the reason.
struct StepJudgement
{
    enum class Verdict { succeeded, toleratedPartialTransfer, failed };

    Verdict verdict = Verdict::succeeded;
    QString failureMessage;

    // `inTerminalSession`: the step ran in the terminal-backed build shell rather than the executor,
    // which changes what a stall of ten minutes tells the user to do.
    static StepJudgement judge(
        qint32 exitCode, bool toleratesPartialTransfer, const QString &output, bool inTerminalSession);

    // The line of the output that best explains a failure, as printed, cut to 200 characters and "...";
    // nothing when the output holds no line with anything on it.
    static std::optional<QString> summarizeStepFailure(const QString &output);

    bool operator==(const StepJudgement &) const = default;
};

} // namespace tessary
