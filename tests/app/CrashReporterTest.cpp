/*
 * Covers the path of a crash report from the dying process to the user: capture by the handlers,
 * decoding and formatting, removal of private names, and the offer at the next start. Real crashes
 * cannot happen inside the test process, so the program starts itself again as a child with a
 * single disabled case, and the parent reads the file that child leaves behind. The service case
 * replaces the alert and the URL opener with recorders and keeps its files in a temporary folder.
 */
#include "app/lifecycle/CrashHandlers.h"
#include "app/lifecycle/CrashRedaction.h"
#include "app/lifecycle/CrashReport.h"
#include "app/lifecycle/CrashReporterService.h"
#include "app/lifecycle/ModalAlert.h"
#include "platform/UserDefaults.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <stdexcept>

namespace tessary {
namespace {

// The crashing children: this test program run again with one of these cases and the report path.
// They are disabled, so only a parent that asks for them runs them.
void installForChild()
{
    // The parent passes the report path through the environment. The version and build texts are
    // fixed here because the parent compares the decoded report with the same values.
    CrashHandlers::install(qEnvironmentVariable("TESSARY_CRASH_REPORT_PATH"), QStringLiteral("1.2.3"),
        QStringLiteral("45"), CrashHandlers::systemVersion(), CrashHandlers::readDeviceModel());
}

// Being kept out of line gives the function a stack frame of its own, and volatile marks the write
// as one the optimiser should not drop.
[[gnu::noinline]] void writeThroughNull(volatile int *target)
{
    *target = 1;
}

[[gnu::noinline]] void throwNow()
{
    // The quotation marks in the message check that the reason is escaped in the JSON and comes
    // back unchanged.
    throw std::runtime_error("the \"index\" went missing");
}

// GoogleTest catches exceptions that leave a test body by default. The noexcept boundary ends the
// process before the exception can get that far.
[[gnu::noinline]] void throwThroughNoexcept() noexcept
{
    throwNow();
}

TEST(CrashChild, DISABLED_Segfault)
{
    installForChild();
    writeThroughNull(nullptr);
}

TEST(CrashChild, DISABLED_Abort)
{
    installForChild();
    std::abort();
}

TEST(CrashChild, DISABLED_UncaughtException)
{
    installForChild();
    // Thrown where nothing catches it: leaving a noexcept function ends in std::terminate.
    throwThroughNoexcept();
}

// One child to run and what its report must contain. An empty optional means that the field must
// be absent, not that it goes unchecked.
struct CrashCase
{
    // The full GoogleTest name, with the DISABLED_ prefix, since it is used as the filter.
    const char *test;
    int signal;
    const char *type;
    std::optional<QString> signalName;
    std::optional<QString> exceptionName;
    std::optional<QString> exceptionReason;
};

TEST(CrashHandlers, ACrashingProgramLeavesAReportThatDecodes)
{
    // An uncaught exception also ends in abort(), yet its report must carry the exception's name
    // and reason and no signal name.
    const std::vector<CrashCase> cases = {
        { "CrashChild.DISABLED_Segfault", SIGSEGV, "crash", QStringLiteral("SIGSEGV"), std::nullopt, std::nullopt },
        { "CrashChild.DISABLED_Abort", SIGABRT, "crash", QStringLiteral("SIGABRT"), std::nullopt, std::nullopt },
        { "CrashChild.DISABLED_UncaughtException", SIGABRT, "exception", std::nullopt,
            QStringLiteral("std::runtime_error"), QStringLiteral("the \"index\" went missing") },
    };
    for (const CrashCase &c : cases) {
        SCOPED_TRACE(c.test);
        // A new folder for each case, so a report left by one child cannot satisfy the checks for
        // the next.
        QTemporaryDir folder;
        const QString reportPath = folder.filePath(QStringLiteral("pending_crash.json"));
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TESSARY_CRASH_REPORT_PATH"), reportPath);
        child.setProcessEnvironment(environment);
        // Both arguments are needed: the first allows disabled cases to run, and the filter limits
        // the child to one, so it does not run this test again.
        child.start(QCoreApplication::applicationFilePath(),
            { QStringLiteral("--gtest_also_run_disabled_tests"),
                QStringLiteral("--gtest_filter=") + QLatin1String(c.test) });
        // Waits up to 60 seconds, so a handler that hangs fails the test instead of blocking it.
        ASSERT_TRUE(child.waitForFinished(60000));
        EXPECT_EQ(child.exitStatus(), QProcess::CrashExit) << "the process still dies of its signal";

        QFile file(reportPath);
        // If no report was written, the child's error output is the best clue, so it is added to
        // the failure message.
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << child.readAllStandardError().toStdString();
        const QByteArray json = file.readAll();
        EXPECT_FALSE(json.contains('\n')) << "one compact object";
        const std::optional<CrashReport> report = CrashReport::fromJson(json);
        ASSERT_TRUE(report) << json.toStdString();
        EXPECT_EQ(report->type, QString::fromLatin1(c.type));
        EXPECT_EQ(report->signal, c.signalName);
        EXPECT_EQ(report->exceptionName, c.exceptionName);
        EXPECT_EQ(report->exceptionReason, c.exceptionReason);
        EXPECT_EQ(report->appVersion, QStringLiteral("1.2.3"));
        EXPECT_EQ(report->buildNumber, QStringLiteral("45"));
        EXPECT_FALSE(report->macOSVersion.isEmpty());
        // The absolute difference accepts a clock reading on either side, up to two minutes apart,
        // which leaves room for a slow child.
        EXPECT_LE(qAbs(report->timestamp.secsTo(QDateTime::currentDateTimeUtc())), 120);
        ASSERT_TRUE(report->stackTrace);
        // More than two line breaks means at least three, so a trace squeezed into one line fails.
        EXPECT_GT(report->stackTrace->count(QLatin1Char('\n')), 2) << "one line per frame";
        // Neither side file may remain next to the finished report.
        EXPECT_FALSE(QFile::exists(reportPath + QStringLiteral(".partial")));
        EXPECT_FALSE(QFile::exists(reportPath + QStringLiteral(".trace")));
    }
}

TEST(CrashReport, NamesSignalsAndReadsOnlyWholeRecords)
{
    EXPECT_EQ(CrashReport::signalName(SIGSEGV), QStringLiteral("SIGSEGV"));
    EXPECT_EQ(CrashReport::signalName(SIGBUS), QStringLiteral("SIGBUS"));
    // A signal without a known name falls back to its number; if SIGUSR1 is 10, the text is
    // "SIGNAL(10)".
    EXPECT_EQ(CrashReport::signalName(SIGUSR1), QStringLiteral("SIGNAL(%1)").arg(SIGUSR1));

    const QByteArray whole
        = R"({"timestamp":"2026-01-02T03:04:05Z","type":"crash","signal":"SIGSEGV","appVersion":"1",)"
          R"("buildNumber":"2","macOSVersion":"Debian","deviceModel":"PC","later":"ignored"})";
    const auto report = CrashReport::fromJson(whole);
    ASSERT_TRUE(report) << "an unknown key is ignored";
    EXPECT_EQ(report->timestamp, QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5), Qt::UTC));
    // Encoding, decoding and encoding again must give the same bytes, which covers every field
    // that is written without comparing them one by one.
    EXPECT_EQ(CrashReport::fromJson(report->toJson())->toJson(), report->toJson());
    // The record is rejected as a whole when the version key is missing, and likewise below when
    // the signal is a number instead of a string.
    EXPECT_FALSE(CrashReport::fromJson(QByteArray(whole).replace(R"("appVersion":"1",)", "")));
    EXPECT_FALSE(CrashReport::fromJson(QByteArray(whole).replace(R"("signal":"SIGSEGV")", R"("signal":11)")));
}

TEST(CrashReport, TitlesAndBodies)
{
    CrashReport report;
    report.timestamp = QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5), Qt::UTC);
    report.type = QStringLiteral("crash");
    report.signal = QStringLiteral("SIGSEGV");
    report.appVersion = QStringLiteral("1.0");
    report.buildNumber = QStringLiteral("7");
    report.macOSVersion = QStringLiteral("Debian GNU/Linux 12 (bookworm)");
    report.deviceModel = QStringLiteral("PC");
    EXPECT_EQ(report.issueTitle(), QStringLiteral("[Crash Report] SIGSEGV"));

    // The copies leave `report` untouched for the body checks further down. The title takes the
    // signal for the crash, the context for the error, and "Unknown crash" when both are absent.
    CrashReport error = report;
    error.type = QStringLiteral("error");
    error.signal.reset();
    error.errorContext = QStringLiteral("saving");
    EXPECT_EQ(error.issueTitle(), QStringLiteral("[Error Report] saving"));
    CrashReport bare = error;
    bare.type = QStringLiteral("crash");
    bare.errorContext.reset();
    EXPECT_EQ(bare.issueTitle(), QStringLiteral("[Crash Report] Unknown crash"));

    // Exactly 4000 characters is the longest trace kept whole; the 4001 characters set further
    // down lose one and gain the truncation line.
    report.stackTrace = QString(4000, QLatin1Char('x'));
    // The first argument becomes the label of the system line in the body; the second is the
    // recent activity, here only white space.
    const QString body = report.issueBody(QStringLiteral("Debian GNU/Linux"), QStringLiteral("  \n "));
    EXPECT_TRUE(
        body.startsWith(QStringLiteral("## Crash Report\n\n**Type:** Signal (SIGSEGV)\n**Timestamp:** "
                                       "2026-01-02T03:04:05Z\n\n### Environment\n- **App Version:** 1.0 (7)\n- "
                                       "**Debian GNU/Linux:** Debian GNU/Linux 12 (bookworm)\n- **Device:** PC")));
    EXPECT_TRUE(body.contains(QStringLiteral("```\n") + QString(4000, QLatin1Char('x')) + QStringLiteral("\n```")));
    EXPECT_FALSE(body.contains(QStringLiteral("### Reason")));
    EXPECT_FALSE(body.contains(QStringLiteral("### Recent Activity"))) << "white space alone is no activity";
    report.stackTrace = QString(4001, QLatin1Char('x'));
    EXPECT_TRUE(report.issueBody(QStringLiteral("Linux"), {})
                    .contains(QString(4000, QLatin1Char('x')) + QStringLiteral("\n... (truncated)\n```")));
}

TEST(CrashRedaction, ScrubsWholeTokensLongestFirst)
{
    // All names of one project map to the same placeholder. The single letter and "localhost" are
    // listed to show that such common words are left alone.
    const QList<QStringList> projects = { { QStringLiteral("shop"), QStringLiteral("/Users/me/Sites/shop"),
        QStringLiteral("x"), QStringLiteral("localhost") } };
    struct Case
    {
        QString text;
        QString expected;
    };
    // Matching ignores case and takes whole tokens: a slash, dot, space or line break ends one,
    // while a letter, hyphen or underscore next to the name prevents the match. The full path must
    // go before the short name, or the fourth case would give "/Users/me/Sites/[project-1]/app".
    // In the same way the home folder goes before the user name, or the last would start with
    // "/home/USER".
    const std::vector<Case> cases = {
        { "shop Shop SHOP", "[project-1] [project-1] [project-1]" },
        { "/var/shop/x.shop\nshop", "/var/[project-1]/x.[project-1]\n[project-1]" },
        { "shops my-shop shop_2", "shops my-shop shop_2" },
        { "at /Users/me/Sites/shop/app", "at [project-1]/app" },
        { "x on localhost", "x on localhost" },
        { "/home/alice/notes by alice", "~/notes by USER" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(CrashRedaction::redact(c.text, projects, QStringLiteral("/home/alice"), QStringLiteral("alice")),
            c.expected)
            << c.text.toStdString();
}

TEST(CrashReporterService, OffersThePendingReportOnceWithTheReportOnTheClipboard)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("pending_crash.json"));
    // The defaults live in the temporary folder, so the case neither reads nor changes the user's
    // stored settings.
    UserDefaults defaults(folder.filePath(QStringLiteral("defaults.json")));
    CrashReporterService service(defaults, path);
    QList<QUrl> opened;
    // Records the address and reports success, so no browser is opened.
    service.setUrlOpener([&](const QUrl &url) {
        opened.append(url);
        return true;
    });
    QList<ModalAlert> alerts;
    int answer = 0;
    ModalAlert::setResponder([&](const ModalAlert &alert) {
        alerts.append(alert);
        return answer;
    });
    const QByteArray report
        = R"({"timestamp":"2026-01-02T03:04:05Z","type":"crash","signal":"SIGSEGV","appVersion":"1",)"
          R"("buildNumber":"2","macOSVersion":"Debian","deviceModel":"PC"})";
    // The file object is destroyed when the lambda returns, which flushes and closes the file
    // before the service reads it. ASSERT_TRUE needs a function returning void and leaves only the
    // lambda when it fails.
    auto writePending = [&](const QByteArray &bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };

    // Nothing is stored yet, so the default turns reporting on; without that the first check could
    // not expect an alert.
    service.defaultSendCrashReports();
    EXPECT_EQ(defaults.storedBool(QStringLiteral("sendCrashReports")), true);

    writePending(report);
    service.checkPendingReport();
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts[0].messageText, QStringLiteral("Tessary had a problem last session"));
    EXPECT_TRUE(alerts[0].informativeText.startsWith(QStringLiteral("A crash report was captured (crash).")));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0], CrashReporterService::newIssuePage()) << "nothing of the report goes into the address";
    EXPECT_FALSE(opened[0].hasQuery());
    EXPECT_TRUE(
        QGuiApplication::clipboard()->text().startsWith(QStringLiteral("[Crash Report] SIGSEGV\n\n## Crash Report")));
    // The file is gone once the report has been offered, so the same crash is not raised again at
    // the next check.
    EXPECT_FALSE(QFile::exists(path));

    // Unreadable: removed without asking.
    writePending("{\"type\":\"crash\"}");
    // The record lacks required keys and does not decode. The alert count stays at 1 from the
    // first report.
    service.checkPendingReport();
    EXPECT_EQ(alerts.size(), 1);
    EXPECT_FALSE(QFile::exists(path));

    // Reports turned off: removed without asking; a false stays false.
    defaults.setBool(QStringLiteral("sendCrashReports"), false);
    // Called again on purpose: it fills in a missing value and must not overwrite the user's
    // refusal.
    service.defaultSendCrashReports();
    writePending(report);
    service.checkPendingReport();
    EXPECT_EQ(alerts.size(), 1);
    EXPECT_FALSE(QFile::exists(path));
    // The responder holds references to the local `alerts` and `answer`, so it has to be cleared
    // before they go out of scope.
    ModalAlert::setResponder({});
}

} // namespace
} // namespace tessary
