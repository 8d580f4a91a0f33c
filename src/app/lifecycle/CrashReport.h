#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

namespace tessary {

// A crash, an uncaught exception or an error report as kept in "pending_crash.json": one compact JSON
// object with an ISO 8601 time. The key "macOSVersion" keeps its name for readers of the file; it
// holds this system's own version text.
struct CrashReport
{
    QDateTime timestamp;
    QString type; // "crash", "exception" or "error"
    std::optional<QString> signal;
    std::optional<QString> exceptionName;
    std::optional<QString> exceptionReason;
    std::optional<QString> stackTrace;
    QString appVersion;
    QString buildNumber;
    QString macOSVersion;
    QString deviceModel;
    std::optional<QString> errorContext;

    QByteArray toJson() const;
    // Nothing when a required key is missing or a value has the wrong type; unknown keys are ignored.
    static std::optional<CrashReport> fromJson(const QByteArray &json);

    // "SIGSEGV" and the other crash signals by their names, else "SIGNAL(n)".
    static QString signalName(int signalNumber);

    QString issueTitle() const;
    // `osName` labels the system line ("Debian GNU/Linux"); `recentActivity` is the previous session's
    // diagnostics text.
    QString issueBody(const QString &osName, const QString &recentActivity) const;
};

// The first `count` user-perceived characters of `text`.
QString leftGraphemes(const QString &text, qsizetype count);
qsizetype graphemeCount(const QString &text);

} // namespace tessary
