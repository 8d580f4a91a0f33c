/*
 * Offers the report of a crashed session to the user at a later launch and prepares it for a
 * GitHub issue. installHandlers names the file a crash is written to, and checkPendingReport reads
 * that same file, asks, and removes it once it is dealt with. On consent prepareIssue builds the
 * redacted title and body, which openPrefilledIssue puts on the clipboard before it opens the
 * issue page. The model context has to be set before the check, since the project names to redact
 * come from it.
 */
#include "app/lifecycle/CrashReporterService.h"

#include "app/lifecycle/CrashHandlers.h"
#include "app/lifecycle/CrashRedaction.h"
#include "app/lifecycle/ModalAlert.h"
#include "core/AppInfo.h"
#include "core/Log.h"
#include "core/SharedInstance.h"
#include "models/ModelContext.h"
#include "models/Project.h"
#include "platform/AppPaths.h"
#include "platform/UserDefaults.h"
#include "services/shell/PermissionsService.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QGuiApplication>

#include <algorithm>
#include <pwd.h>
#include <unistd.h>

namespace tessary {

namespace {

// Asks the user database first and falls back to the environment. If both give nothing the result
// is empty, and redact skips a name that short.
QString shortUserName()
{
    if (const passwd *entry = ::getpwuid(::getuid()); entry && entry->pw_name)
        return QString::fromLocal8Bit(entry->pw_name);
    return qEnvironmentVariable("USER");
}

// An unreadable or missing file gives empty text, for which issueBody writes no activity section.
QString previousSessionDiagnostics()
{
    QFile file(AppPaths::dataPath(QStringLiteral("previous-session-diagnostics.txt")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

} // namespace

CrashReporterService::CrashReporterService(UserDefaults &defaults, QString pendingReportPath)
    : m_defaults(defaults)
    , m_pendingReportPath(std::move(pendingReportPath))
    , m_openUrl([](const QUrl &url) { return QDesktopServices::openUrl(url); })
{
    // The crash handlers open the file but create no folders, so its folder has to exist before
    // they are installed.
    QDir().mkpath(QFileInfo(m_pendingReportPath).absolutePath());
}

CrashReporterService &CrashReporterService::shared()
{
    return SharedInstance<CrashReporterService>::get();
}

QString CrashReporterService::defaultPendingReportPath()
{
    return AppPaths::dataPath(QStringLiteral("pending_crash.json"));
}

QString CrashReporterService::sendCrashReportsKey()
{
    return QStringLiteral("sendCrashReports");
}

QString CrashReporterService::issueOwner()
{
    return QStringLiteral("veldmark");
}

QString CrashReporterService::issueRepo()
{
    return QStringLiteral("tessary-releases");
}

QUrl CrashReporterService::newIssuePage()
{
    return QUrl(QStringLiteral("https://github.com/") + issueOwner() + QLatin1Char('/') + issueRepo()
        + QStringLiteral("/issues/new"));
}

void CrashReporterService::setModelContext(ModelContext *context)
{
    m_context = context;
}

// Replaces the desktop's URL opener set in the constructor. With an empty function the report
// still reaches the clipboard, but no page opens.
void CrashReporterService::setUrlOpener(std::function<bool(const QUrl &)> opener)
{
    m_openUrl = std::move(opener);
}

void CrashReporterService::installHandlers()
{
    CrashHandlers::install(m_pendingReportPath, appVersionString(), appBuildString(), CrashHandlers::systemVersion(),
        CrashHandlers::readDeviceModel());
}

// Writes the default only when no choice is stored, so a user who turned reports off keeps that.
// Meant to run before checkPendingReport reads the setting.
void CrashReporterService::defaultSendCrashReports()
{
    if (!m_defaults.contains(sendCrashReportsKey()))
        m_defaults.setBool(sendCrashReportsKey(), true);
}

// The order of the checks matters: without network access the file stays, even if reports are
// turned off, while with access a turned-off setting deletes it unread. After that a report is
// shown at most once.
void CrashReporterService::checkPendingReport()
{
    if (!PermissionsService::isNetworkAccessEnabled())
        return; // kept for a launch that may open the browser
    if (!m_defaults.boolValue(sendCrashReportsKey())) {
        QFile::remove(m_pendingReportPath);
        return;
    }
    QFile file(m_pendingReportPath);
    if (!file.exists())
        return;
    std::optional<CrashReport> report;
    if (file.open(QIODevice::ReadOnly))
        report = CrashReport::fromJson(file.readAll());
    file.close();
    // A file that cannot be read or parsed is removed, or it would be tried again at each launch.
    if (!report) {
        QFile::remove(m_pendingReportPath);
        return;
    }
    ModalAlert alert;
    alert.messageText = QStringLiteral("Tessary had a problem last session");
    // A report without an exception name shows its type instead, such as "crash".
    alert.informativeText = QStringLiteral("A crash report was captured (")
        + report->exceptionName.value_or(report->type)
        + QStringLiteral("). Would you like to report it on GitHub? The issue page opens in your browser with the "
                         "report on the clipboard to paste — nothing is sent until you submit it.");
    alert.buttons = { QStringLiteral("Report on GitHub…"), QStringLiteral("Dismiss") };
    alert.cancelButton = 1;
    // run() gives the index into `buttons`, so 0 is the report button and its place in the list
    // must not change.
    if (alert.run() == 0)
        openPrefilledIssue(*report);
    // Reached after either answer, so the same crash does not bring up the question again.
    QFile::remove(m_pendingReportPath);
}

// Without a context, or when the fetch fails, the list is empty and redaction covers just the home
// folder and the user name.
QList<QStringList> CrashReporterService::fetchRedactionTerms() const
{
    if (!m_context)
        return {};
    auto projects = m_context->fetch<Project>();
    if (!projects)
        return {};
    QList<Project *> sorted = *projects;
    // redact numbers the projects by their position, so sorting by name makes the labels
    // independent of the order the fetch returns.
    std::sort(sorted.begin(), sorted.end(),
        [](const Project *a, const Project *b) { return a->name().localeAwareCompare(b->name()) < 0; });
    QList<QStringList> terms;
    for (const Project *project : sorted)
        terms.append(CrashRedaction::redactionTerms(*project));
    return terms;
}

// Title and body are redacted with the same terms, so a project has the same label in both.
CrashReporterService::IssueDraft CrashReporterService::prepareIssue(const CrashReport &report) const
{
    const QList<QStringList> terms = fetchRedactionTerms();
    const QString home = QDir::homePath();
    const QString user = shortUserName();
    IssueDraft draft;
    const QString body = report.issueBody(CrashHandlers::systemName(), previousSessionDiagnostics());
    // Redacted first and cut afterwards: a cut at 5500 characters could split a project name or
    // path, and the remaining piece would no longer match its term.
    draft.body = leftGraphemes(CrashRedaction::redact(body, terms, home, user), 5500);
    draft.title = CrashRedaction::redact(report.issueTitle(), terms, home, user);
    return draft;
}

void CrashReporterService::openPrefilledIssue(const CrashReport &report)
{
    const IssueDraft draft = prepareIssue(report);
    // The report goes to the clipboard, not into the address: nothing leaves before the user pastes.
    if (auto *clipboard = QGuiApplication::clipboard())
        clipboard->setText(draft.title + QStringLiteral("\n\n") + draft.body);
    const QUrl page = newIssuePage();
    // The clipboard is already filled here, so when the page fails to open the user can still
    // paste the report; just the log line is left out.
    if (!page.isValid() || !m_openUrl || !m_openUrl(page))
        return;
    Log::info(QStringLiteral("Crash Reporter"), QStringLiteral("Opened prefilled crash report issue in browser"));
}

} // namespace tessary
