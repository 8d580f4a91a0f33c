#include "models/VersionComparison.h"

#include <QList>

#include <limits>
#include <optional>

namespace tessary {

namespace {

// An optional sign, then one or more ASCII digits and nothing else, within qint64.
std::optional<qint64> readInteger(QStringView text)
{
    bool negative = false;
    if (!text.isEmpty() && (text.front() == u'+' || text.front() == u'-')) {
        negative = text.front() == u'-';
        text = text.mid(1);
    }
    if (text.isEmpty())
        return std::nullopt;
    // Accumulate as a negative number so that the minimum value reads too.
    qint64 value = 0;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const int digit = c.unicode() - u'0';
        if (value < (std::numeric_limits<qint64>::min() + digit) / 10)
            return std::nullopt;
        value = value * 10 - digit;
    }
    if (!negative) {
        if (value == std::numeric_limits<qint64>::min())
            return std::nullopt;
        value = -value;
    }
    return value;
}

QList<qint64> components(const QString &version)
{
    QList<qint64> numbers;
    const QList<QStringView> parts = QStringView(version).split(u'.');
    for (QStringView part : parts) {
        // Trim by code point so that letters outside the Basic Multilingual Plane count too.
        const QList<uint> points = part.toUcs4();
        qsizetype start = 0;
        qsizetype end = points.size();
        while (start < end && QChar::isLetter(char32_t(points.at(start))))
            ++start;
        while (end > start && QChar::isLetter(char32_t(points.at(end - 1))))
            --end;
        const QString rest
            = QString::fromUcs4(reinterpret_cast<const char32_t *>(points.constData()) + start, end - start);
        if (const std::optional<qint64> number = readInteger(rest))
            numbers.append(*number);
    }
    return numbers;
}

} // namespace

int compareVersions(const QString &first, const QString &second)
{
    const QList<qint64> a = components(first);
    const QList<qint64> b = components(second);
    const qsizetype count = std::max(a.size(), b.size());
    for (qsizetype i = 0; i < count; ++i) {
        const qint64 x = i < a.size() ? a.at(i) : 0;
        const qint64 y = i < b.size() ? b.at(i) : 0;
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

} // namespace tessary
