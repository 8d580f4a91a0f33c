/*
 * Table-driven tests for how a finished build step is judged and how its output is boiled down to
 * text for the user. Exit code, tolerance flag, captured output and session flag go into the
 * judgement, which yields a verdict and a failure message; for ordinary failures that message is
 * the line picked by the summarizer tested first. The rsync tests cover the statistics footer of a
 * copy, whose byte total is shown in decimal units. The tests share no state, so they can run in
 * any order, and a new case is one more row in a table.
 */
#include "services/creation/run/StepJudgement.h"
#include "services/creation/run/RsyncTransferSummary.h"

#include <QString>

#include <gtest/gtest.h>

using namespace tessary;
using Verdict = StepJudgement::Verdict;

namespace {

// The rows pin a search in three stages: a scan for strong markers such as "fatal:" or "error:", a
// scan for weaker words such as "failed", then the last non-blank line. Scans run from the bottom
// up, so "error: second" beats "error: first". In the noise row, the later lines also contain
// "failed", yet the first line wins because counters, paths, rulers and usage text are skipped.
TEST(StepJudgementTest, SummarizesTheLineThatExplainsAFailure)
{
    // 12 characters plus 238 make 250, so the result is the first 200 followed by three dots, 203
    // in all. The word "failed" sits inside the part that is kept.
    const QString longFailure = QStringLiteral("step failed ") + QString(238, u'x');
    const struct
    {
        const char *what;
        QString output;
        // Holds nullopt when the output has no non-blank line, which is distinct from an empty
        // summary.
        std::optional<QString> summary;
    } cases[] = {
        { "nothing printed", QString(), std::nullopt },
        { "only blank lines", QStringLiteral("\n  \n\t\n"), std::nullopt },
        { "a fatal: line before keyword-free lines wins the first scan",
            QStringLiteral("Cloning into 'site'...\nfatal: repository 'x' not found\nsome more\nlast words\n"),
            QStringLiteral("fatal: repository 'x' not found") },
        { "the first scan compares in lower case and keeps the case printed",
            QStringLiteral("could not do it\nERROR: Disk full\ntrailing line"), QStringLiteral("ERROR: Disk full") },
        { "the first scan goes from the last line up", QStringLiteral("error: first\nerror: second\nok"),
            QStringLiteral("error: second") },
        { "an rsync line", QStringLiteral("sending\nrsync: connection unexpectedly closed\ndone"),
            QStringLiteral("rsync: connection unexpectedly closed") },
        { "rsync error: inside a line",
            QStringLiteral("x\n  rsync error: some files could not be transferred (code 23)\ny"),
            QStringLiteral("rsync error: some files could not be transferred (code 23)") },
        { "an ssh refusal", QStringLiteral("Permission denied (publickey).\nbye"),
            QStringLiteral("Permission denied (publickey).") },
        { "the second scan takes the last line with a keyword",
            QStringLiteral("Installing\nPackage foo could not be installed\nDone in 3s"),
            QStringLiteral("Package foo could not be installed") },
        { "progress counters, bare paths, rulers and usage lines are passed over",
            QStringLiteral("Build failed hard\n[3/4] failed to link\n/usr/lib/failed\n-- == --\n"
                           "create-project [--failed]\nUsage: failed things\n"),
            QStringLiteral("Build failed hard") },
        { "keywords in the table's order do not matter, the last line does",
            QStringLiteral("Connection refused\nFile already exists"), QStringLiteral("File already exists") },
        { "without any keyword the last line, even a progress counter",
            QStringLiteral("Resolving\n   [12/40] packages   \n"), QStringLiteral("[12/40] packages") },
        { "a long line is cut to 200 characters", longFailure, longFailure.first(200) + QStringLiteral("...") },
        { "a line of exactly 200 characters is kept whole", QString(200, u'y'), QString(200, u'y') },
    };
    for (const auto &c : cases)
        EXPECT_EQ(StepJudgement::summarizeStepFailure(c.output), c.summary) << c.what;
}

// Code 0 succeeds whatever was printed. A non-zero code is tolerated when the step allows partial
// copies and the output reached the rsync footer. Codes 124 and -1 have fixed messages that win
// over an error line in the output, and other failures use the summary or, with no output, the
// code itself.
TEST(StepJudgementTest, JudgesExitCodes)
{
    // Carries both an error line and a footer, so one text serves both outcomes: tolerated when
    // the flag is set, otherwise a failure quoting the first line.
    const QString rsyncFooter = QStringLiteral("rsync error: some files vanished (code 24)\nNumber of files: 12\n");
    const struct
    {
        const char *what;
        qint32 code;
        bool tolerates;
        QString output;
        // Picks the wording for code 124: the terminal message offers takeover or retry, the
        // executor message suggests running the command by hand.
        bool session;
        // An empty initializer stands for success with no message, so the success rows depend on
        // the default verdict of StepJudgement.
        StepJudgement judgement;
    } cases[] = {
        { "success", 0, false, QStringLiteral("error: ignored"), false, {} },
        { "success in the terminal", 0, true, QString(), true, {} },
        { "a tolerated copy that reached its footer", 23, true, rsyncFooter, false,
            { Verdict::toleratedPartialTransfer, {} } },
        { "any non-zero code is tolerated with the footer", 1, true, rsyncFooter, true,
            { Verdict::toleratedPartialTransfer, {} } },
        { "without the footer the copier's error line is the reason", 23, true,
            QStringLiteral("rsync error: some files vanished (code 24)\n"), false,
            { Verdict::failed, QStringLiteral("rsync error: some files vanished (code 24)") } },
        { "the footer does not help a step that does not tolerate partial copies", 23, false, rsyncFooter, false,
            { Verdict::failed, QStringLiteral("rsync error: some files vanished (code 24)") } },
        { "silence in the executor", 124, false, QStringLiteral("error: x"), false,
            { Verdict::failed,
                QStringLiteral("The step printed nothing for 10 minutes and was stopped. Run its command in the "
                               "terminal to see what it was waiting for.") } },
        { "silence in the terminal", 124, false, QString(), true,
            { Verdict::failed,
                QStringLiteral("The step went silent for 10 minutes and was stopped. Take Over Terminal to inspect, or "
                               "Retry Step.") } },
        { "the shell ended", -1, false, QStringLiteral("fatal: boom"), true,
            { Verdict::failed, QStringLiteral("The build shell ended unexpectedly before this step could finish.") } },
        { "a silent failure", 2, false, QString(), false,
            { Verdict::failed, QStringLiteral("Command exited with code 2") } },
        { "a failure that printed", 1, false, QStringLiteral("npm ERR! missing script: build\nnpm error: code 1\n"),
            false, { Verdict::failed, QStringLiteral("npm error: code 1") } },
    };
    for (const auto &c : cases) {
        const StepJudgement judgement = StepJudgement::judge(c.code, c.tolerates, c.output, c.session);
        EXPECT_EQ(judgement.verdict, c.judgement.verdict) << c.what;
        // Checked apart from the verdict so that a mismatch shows which half is wrong. A null
        // QString equals an empty one here.
        EXPECT_EQ(judgement.failureMessage, c.judgement.failureMessage) << c.what;
    }
}

// The file count is required: without it there is no summary, even if a size is present. The size
// is optional and left out when it is zero or too large for 64 bits, as with the 20-digit row. The
// count keeps its commas, while 56,700,000 bytes becomes 56.7 MB.
TEST(StepJudgementTest, SummarizesRsyncStatistics)
{
    const struct
    {
        QString text;
        std::optional<QString> summary;
    } cases[] = {
        { QStringLiteral("Number of files: 1,234 (reg: 1,100, dir: 134)\nTotal file size: 56,700,000 bytes\n"),
            QStringLiteral("1,234 files · 56.7 MB") },
        { QStringLiteral("Number of files: 7\nTotal file size: 0 bytes\n"), QStringLiteral("7 files") },
        { QStringLiteral("Total file size: 56,700,000 bytes\n"), std::nullopt },
        { QStringLiteral("nothing here"), std::nullopt },
        { QStringLiteral("Number of files: 3\nTotal file size: 99,999,999,999,999,999,999 bytes\n"),
            QStringLiteral("3 files") },
        { QStringLiteral("Number of files: 3\nTotal file size: 12,345 bytes\n"), QStringLiteral("3 files · 12 KB") },
    };
    for (const auto &c : cases)
        EXPECT_EQ(rsyncTransferSummary(c.text), c.summary) << qPrintable(c.text);
}

// Units step by 1000, and rounding can move a value up a unit: 999499 gives 999 KB, but 999500
// would round to 1000 KB and so reads 1 MB. Kilobytes are whole (12345 gives 12 KB), the larger
// units can carry decimals, and trailing zeros are dropped, as in 2 MB.
TEST(StepJudgementTest, FormatsFileSizesInDecimalUnits)
{
    const struct
    {
        qint64 bytes;
        const char *text;
    } cases[] = {
        { 1, "1 byte" },
        { 999, "999 bytes" },
        { 1000, "1 KB" },
        { 12345, "12 KB" },
        { 999499, "999 KB" },
        { 999500, "1 MB" },
        { 56700000, "56.7 MB" },
        { 2000000, "2 MB" },
        { 1234567890, "1.23 GB" },
        { 5000000000000, "5 TB" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(formattedFileSize(c.bytes), QString::fromUtf8(c.text)) << c.bytes;
}

} // namespace
