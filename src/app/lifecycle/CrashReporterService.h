#pragma once

#include "app/lifecycle/CrashReport.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

namespace tessary {

class ModelContext;
class UserDefaults;

// Offers, at the next launch, to report a crash the handlers captured. Reporting opens the issue
// tracker's new-issue page in the browser and puts the report, scrubbed of what identifies the
// user's projects, home folder and name, on the clipboard to paste: nothing goes into the address
// and the program sends nothing itself. GUI thread only.
class CrashReporterService : public QObject
{
    Q_OBJECT

public:
    explicit CrashReporterService(UserDefaults &defaults, QString pendingReportPath = defaultPendingReportPath());

    static CrashReporterService &shared();

    // "pending_crash.json" in the data folder.
    static QString defaultPendingReportPath();
    static QString sendCrashReportsKey(); // "sendCrashReports"
    static QString issueOwner();
    static QString issueRepo();
    // The tracker's bare new-issue page.
    static QUrl newIssuePage();

    QString pendingReportPath() const { return m_pendingReportPath; }

    // The store whose projects' texts are scrubbed from reports; none until the store opens.
    void setModelContext(ModelContext *context);

    // Installs the signal and exception handlers for this process.
    void installHandlers();
    // Stores true for "sendCrashReports" when it has no value at all.
    void defaultSendCrashReports();

    // Offers the pending report once (then removes it). Kept while network access is off.
    void checkPendingReport();

    struct IssueDraft
    {
        QString title;
        QString body; // scrubbed, at most 5500 characters
    };
    IssueDraft prepareIssue(const CrashReport &report) const;
    // Opens the new-issue page and puts the draft on the clipboard.
    void openPrefilledIssue(const CrashReport &report);

    QList<QStringList> fetchRedactionTerms() const;

    // Opens a web page; tests record instead.
    void setUrlOpener(std::function<bool(const QUrl &)> opener);

private:
    UserDefaults &m_defaults;
    QString m_pendingReportPath;
    ModelContext *m_context = nullptr;
    std::function<bool(const QUrl &)> m_openUrl;
};

} // namespace tessary
