/*
 * Turns a crash report into JSON and back, and into the title and Markdown body of an issue.
 * toJson leaves out optional fields that are not set, and fromJson accepts their absence but
 * rejects the whole report on a wrong type. issueTitle and issueBody read the same fields and both
 * prefer the signal over the exception name. The grapheme helpers at the end measure and cut text
 * by user-perceived characters, so that a cut does not split one.
 */
#include "app/lifecycle/CrashReport.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTextBoundaryFinder>

#include <csignal>

namespace tessary {

namespace {

// An unset value writes no key at all rather than a null, which readOptional would refuse as not
// being a string.
void putOptional(QJsonObject &object, const char *key, const std::optional<QString> &value)
{
    if (value)
        object.insert(QLatin1String(key), *value);
}

// false when the key is present with another type than a string.
bool readOptional(const QJsonObject &object, const char *key, std::optional<QString> &into)
{
    const QJsonValue value = object.value(QLatin1String(key));
    // A missing key is fine and leaves `into` as it was, which is unset for a fresh report. An
    // explicit JSON null is not undefined and fails the string check below.
    if (value.isUndefined())
        return true;
    if (!value.isString())
        return false;
    into = value.toString();
    return true;
}

} // namespace

// The time is written in UTC to the whole second, so milliseconds are lost when a report is
// written and read back.
QByteArray CrashReport::toJson() const
{
    QJsonObject object;
    object.insert(QStringLiteral("timestamp"), timestamp.toUTC().toString(Qt::ISODate));
    object.insert(QStringLiteral("type"), type);
    putOptional(object, "signal", signal);
    putOptional(object, "exceptionName", exceptionName);
    putOptional(object, "exceptionReason", exceptionReason);
    putOptional(object, "stackTrace", stackTrace);
    object.insert(QStringLiteral("appVersion"), appVersion);
    object.insert(QStringLiteral("buildNumber"), buildNumber);
    object.insert(QStringLiteral("macOSVersion"), macOSVersion);
    object.insert(QStringLiteral("deviceModel"), deviceModel);
    putOptional(object, "errorContext", errorContext);
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<CrashReport> CrashReport::fromJson(const QByteArray &json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    // Checked up front because toString() on a missing or non-string value quietly gives an empty
    // string, and the damage would go unnoticed below.
    for (const char *key : { "timestamp", "type", "appVersion", "buildNumber", "macOSVersion", "deviceModel" })
        if (!object.value(QLatin1String(key)).isString())
            return std::nullopt;
    CrashReport report;
    // A string that is not an ISO 8601 time parses to an invalid QDateTime, which discards the
    // report.
    report.timestamp = QDateTime::fromString(object.value(QStringLiteral("timestamp")).toString(), Qt::ISODate);
    if (!report.timestamp.isValid())
        return std::nullopt;
    report.type = object.value(QStringLiteral("type")).toString();
    report.appVersion = object.value(QStringLiteral("appVersion")).toString();
    report.buildNumber = object.value(QStringLiteral("buildNumber")).toString();
    report.macOSVersion = object.value(QStringLiteral("macOSVersion")).toString();
    report.deviceModel = object.value(QStringLiteral("deviceModel")).toString();
    if (!readOptional(object, "signal", report.signal) || !readOptional(object, "exceptionName", report.exceptionName)
        || !readOptional(object, "exceptionReason", report.exceptionReason)
        || !readOptional(object, "stackTrace", report.stackTrace)
        || !readOptional(object, "errorContext", report.errorContext))
        return std::nullopt;
    return report;
}

// The cases use the system's constants because signal numbers differ between platforms; SIGBUS,
// for one, is 7 on x86 Linux and 10 on macOS. A number outside the list keeps its value, so 15
// gives "SIGNAL(15)".
QString CrashReport::signalName(int signalNumber)
{
    switch (signalNumber) {
    case SIGILL:
        return QStringLiteral("SIGILL");
    case SIGTRAP:
        return QStringLiteral("SIGTRAP");
    case SIGABRT:
        return QStringLiteral("SIGABRT");
    case SIGFPE:
        return QStringLiteral("SIGFPE");
    case SIGBUS:
        return QStringLiteral("SIGBUS");
    case SIGSEGV:
        return QStringLiteral("SIGSEGV");
    default:
        return QStringLiteral("SIGNAL(%1)").arg(signalNumber);
    }
}

// Uses the most specific facts there are. Signal "SIGSEGV" with context "Export" gives "[Crash
// Report] SIGSEGV in Export", the context alone "[Crash Report] Export", and a bare type "crash"
// gives "[Crash Report] Unknown crash". An "exception" report also carries the crash prefix.
QString CrashReport::issueTitle() const
{
    const QString prefix
        = type == QStringLiteral("error") ? QStringLiteral("[Error Report]") : QStringLiteral("[Crash Report]");
    const std::optional<QString> detail = signal ? signal : exceptionName;
    if (detail && errorContext)
        return prefix + QLatin1Char(' ') + *detail + QStringLiteral(" in ") + *errorContext;
    if (detail)
        return prefix + QLatin1Char(' ') + *detail;
    if (errorContext)
        return prefix + QLatin1Char(' ') + *errorContext;
    return prefix + QStringLiteral(" Unknown ") + type;
}

// Builds the Markdown from top to bottom. The type line and the environment are always there;
// reason, context, stack trace and recent activity appear only when they have text, so no empty
// headings are left. The text is not redacted here: the caller does that on the finished body.
QString CrashReport::issueBody(const QString &osName, const QString &recentActivity) const
{
    const bool isError = type == QStringLiteral("error");
    QString typeLine;
    if (signal)
        typeLine = QStringLiteral("Signal (") + *signal + QLatin1Char(')');
    else if (exceptionName)
        typeLine = QStringLiteral("Exception (") + *exceptionName + QLatin1Char(')');
    else
        typeLine = type.isEmpty() ? type : type.left(1).toUpper() + type.mid(1);

    QString body = QStringLiteral("## ") + (isError ? QStringLiteral("Error") : QStringLiteral("Crash"))
        + QStringLiteral(" Report\n\n**Type:** ") + typeLine;
    body += QStringLiteral("\n**Timestamp:** ") + timestamp.toUTC().toString(Qt::ISODate);
    body += QStringLiteral("\n\n### Environment\n- **App Version:** ") + appVersion + QStringLiteral(" (") + buildNumber
        + QStringLiteral(")\n- **") + osName + QStringLiteral(":** ") + macOSVersion
        + QStringLiteral("\n- **Device:** ") + deviceModel;
    if (exceptionReason && !exceptionReason->isEmpty())
        body += QStringLiteral("\n\n### Reason\n") + *exceptionReason;
    if (errorContext && !errorContext->isEmpty())
        body += QStringLiteral("\n\n### Context\n") + *errorContext;
    if (stackTrace && !stackTrace->isEmpty()) {
        // Exactly 4000 characters pass whole; from 4001 on the first 4000 are kept and the marker
        // comes on top of them. The limit keeps a long trace from crowding out the activity
        // section when the caller shortens the whole body.
        const QString trace = graphemeCount(*stackTrace) <= 4000
            ? *stackTrace
            : leftGraphemes(*stackTrace, 4000) + QStringLiteral("\n... (truncated)");
        body += QStringLiteral("\n\n### Stack Trace\n```\n") + trace + QStringLiteral("\n```");
    }
    // Activity made up of white space alone counts as none.
    const QString activity = recentActivity.trimmed();
    if (!activity.isEmpty())
        body += QStringLiteral("\n\n### Recent Activity\n```\n") + activity + QStringLiteral("\n```");
    body += QStringLiteral("\n\n---\n*Auto-generated by Tessary Crash Reporter*");
    return body;
}

// Steps from boundary to boundary until the finder returns -1 at the end, so empty text gives 0.
// An "e" followed by a combining accent counts once, although its size() is 2.
qsizetype graphemeCount(const QString &text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

// Walks `count` boundaries and cuts at the last one reached. For "abc" and a count of 2 the
// boundaries are 1 and 2, giving "ab". A count of zero or less gives an empty string.
QString leftGraphemes(const QString &text, qsizetype count)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype taken = 0;
    qsizetype end = 0;
    while (taken < count) {
        const qsizetype next = finder.toNextBoundary();
        // The text ran out before `count` was reached, so all of it fits.
        if (next < 0)
            return text;
        end = next;
        ++taken;
    }
    return text.left(end);
}

} // namespace tessary
