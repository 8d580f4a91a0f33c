/*
 * Labels, hashes and orders Node versions. Sorting hands pairs of version texts to a comparison
 * that walks both in step, reads digit runs as numbers, and is used in reverse to put the newest
 * first.
 */
#include "models/NodeVersion.h"

#include <QCoreApplication>
#include <QHashFunctions>

#include <algorithm>

namespace tessary {

QString NodeVersion::displayName() const
{
    if (isActive)
        return QCoreApplication::translate("NodeVersion", "Node %1 (active)").arg(version);
    return QStringLiteral("Node ") + version;
}

size_t qHash(const NodeVersion &value, size_t seed)
{
    // Same four fields as the defaulted operator==, so equal values hash alike.
    return qHashMulti(seed, value.id, value.version, value.isActive, rawValue(value.source));
}

int compareNumericText(QStringView a, QStringView b)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i].isDigit() && b[j].isDigit()) {
            qsizetype endA = i;
            while (endA < a.size() && a[endA].isDigit())
                ++endA;
            qsizetype endB = j;
            while (endB < b.size() && b[endB].isDigit())
                ++endB;
            // By value: leading zeros aside, the longer run is the larger number.
            QStringView runA = a.sliced(i, endA - i);
            QStringView runB = b.sliced(j, endB - j);
            // Keeps the last digit, so "000" becomes "0", not an empty run.
            while (runA.size() > 1 && runA.front() == u'0')
                runA = runA.sliced(1);
            while (runB.size() > 1 && runB.front() == u'0')
                runB = runB.sliced(1);
            if (runA.size() != runB.size())
                return runA.size() < runB.size() ? -1 : 1;
            // At equal length, text order is numeric order, with no integer conversion to
            // overflow.
            if (const int order = runA.compare(runB); order != 0)
                return order;
            // Runs can differ in width ("007" and "7"), so each index takes its own end.
            i = endA;
            j = endB;
            continue;
        }
        if (a[i] != b[j])
            return a[i] < b[j] ? -1 : 1;
        ++i;
        ++j;
    }
    // Leftover text sorts after: "20.1" comes before "20.1.0".
    if (i < a.size())
        return 1;
    if (j < b.size())
        return -1;
    return 0;
}

QList<NodeVersion> inNodeVersionOrder(QList<NodeVersion> versions)
{
    // Ties give false, as a strict ordering requires.
    std::stable_sort(versions.begin(), versions.end(),
        [](const NodeVersion &a, const NodeVersion &b) { return compareNumericText(a.version, b.version) > 0; });
    return versions;
}

} // namespace tessary
