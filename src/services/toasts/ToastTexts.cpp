/*
 * Derives the strings of a toast card from its record without changing it or keeping state. The
 * one-line texts share a trim that leaves line breaks in place, while the full and copied texts
 * use Qt's ordinary trim, which removes those at both ends too. Translated wording is looked up
 * under the context "ToastNotification".
 */
#include "services/toasts/ToastTexts.h"

#include <QCoreApplication>

namespace tessary::ToastTexts {

namespace {

// Trims blanks but keeps line breaks, as the card's one-line texts do.
QString trimmedKeepingLineBreaks(const QString &text)
{
    auto isBlank = [](QChar c) { return c.isSpace() && c != QLatin1Char('\n') && c != QLatin1Char('\r'); };
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isBlank(text.at(start)))
        ++start;
    while (end > start && isBlank(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

QString tr(const char *text)
{
    return QCoreApplication::translate("ToastNotification", text);
}

} // namespace

QString headline(const QString &message)
{
    const qsizetype lineBreak = message.indexOf(QLatin1Char('\n'));
    // The first trim brings the dots to the end and the last one removes blanks that stood before
    // them: "Copying files ... " becomes "Copying files".
    QString line = trimmedKeepingLineBreaks(lineBreak < 0 ? message : message.left(lineBreak));
    if (line.endsWith(QStringLiteral("...")))
        line.chop(3);
    else if (line.endsWith(QChar(0x2026)))
        line.chop(1);
    return trimmedKeepingLineBreaks(line);
}

QList<ToastSegment> displayedSegments(const Toast &toast)
{
    if (!toast.segments.isEmpty())
        return toast.segments;
    // Without a known total the failures are passed over here and the message is used instead.
    if (!toast.failures.isEmpty() && toast.totalItems) {
        return { { QUuid::createUuid(), tr("%1 of %2 items").arg(toast.failures.size()).arg(*toast.totalItems),
            false } };
    }
    const QString message = trimmedKeepingLineBreaks(toast.message);
    if (!message.isEmpty())
        return { { QUuid::createUuid(), message, false } };
    return {};
}

QString failureSummary(const Toast &toast)
{
    const qint64 failed = toast.failures.size();
    if (failed == 0)
        return {};
    if (toast.totalItems) {
        const qint64 total = *toast.totalItems;
        // Three failures of 10 give "7 / 10 OK"; the clamp holds the number at 0 when more
        // failures than items are recorded.
        return tr("%1 / %2 OK").arg(std::max<qint64>(total - failed, 0)).arg(total);
    }
    return failed == 1 ? tr("1 item skipped") : tr("%1 items skipped").arg(failed);
}

QString fullText(const Toast &toast)
{
    return toast.fullMessage.value_or(toast.message).trimmed();
}

QString copyText(const Toast &toast)
{
    return toast.title + QStringLiteral("\n\n") + fullText(toast);
}

} // namespace tessary::ToastTexts
