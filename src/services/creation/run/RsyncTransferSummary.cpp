/*
 * Searches rsync's closing statistics for the file count and total size and joins them into one
 * line. The size goes through the byte formatter, which picks a decimal unit and can be used on
 * its own.
 */
#include "services/creation/run/RsyncTransferSummary.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <array>
#include <cmath>

namespace tessary {

std::optional<QString> rsyncTransferSummary(const QString &text)
{
    static const QRegularExpression filesLine(QStringLiteral("Number of files: ([\\d,]+)"));
    static const QRegularExpression sizeLine(QStringLiteral("Total file size: ([\\d,]+) bytes"));
    const QRegularExpressionMatch files = filesLine.match(text);
    if (!files.hasMatch())
        return std::nullopt;
    // The count stays text, so its thousands separators are kept.
    const QString summary = QCoreApplication::translate("ProjectCreationViewModel", "%1 files").arg(files.captured(1));
    const QRegularExpressionMatch size = sizeLine.match(text);
    if (!size.hasMatch())
        return summary;
    bool ok = false;
    // The separators must go before parsing: "56,700,000" becomes 56700000 and is shown as "56.7
    // MB". A number too large for 64 bits clears ok, and the count is then returned alone.
    const qint64 bytes = size.captured(1).remove(u',').toLongLong(&ok, 10);
    if (!ok || bytes < 1)
        return summary;
    return summary + QStringLiteral(" · ") + formattedFileSize(bytes);
}

QString formattedFileSize(qint64 bytes)
{
    if (bytes < 1000)
        return bytes == 1 ? QStringLiteral("1 byte") : QStringLiteral("%1 bytes").arg(bytes);
    // Kilobytes without decimals, megabytes with one, larger units with two, trailing zeros dropped.
    struct Unit
    {
        const char *name;
        int decimals;
    };
    constexpr std::array<Unit, 6> units
        = { { { "KB", 0 }, { "MB", 1 }, { "GB", 2 }, { "TB", 2 }, { "PB", 2 }, { "EB", 2 } } };
    double value = double(bytes) / 1000.0;
    qsizetype unit = 0;
    // Move up while the value would round to 1000 of its unit.
    const auto roundsUp = [&] { return value >= 1000.0 - 0.5 * std::pow(10.0, -units[unit].decimals); };
    while (unit + 1 < qsizetype(units.size()) && roundsUp()) {
        value /= 1000.0;
        ++unit;
    }
    QString number = QString::number(value, 'f', units[unit].decimals);
    // Zeros are dropped only after a decimal point; otherwise "120" KB would shrink to "12".
    if (number.contains(u'.')) {
        while (number.endsWith(u'0'))
            number.chop(1);
        if (number.endsWith(u'.'))
            number.chop(1);
    }
    return number + u' ' + QLatin1String(units[unit].name);
}

} // namespace tessary
