/*
 * Splits typed text at commas and passes the pieces through trimmedUnique(), which cleans them and
 * keeps their order. The install list first glues back together the file names that the split
 * broke apart.
 */
#include "core/ListParsing.h"

#include "core/TextScan.h"

#include <QSet>

namespace tessary {

namespace {

QStringList trimmedUnique(const QStringList &pieces)
{
    QStringList entries;
    QSet<QString> seen;
    for (const QString &piece : pieces) {
        const QString entry = trimBlanks(piece).toString();
        // The comparison is case-sensitive and made after trimming: "a, a,A" gives a and A.
        if (entry.isEmpty() || seen.contains(entry))
            continue;
        seen.insert(entry);
        entries.append(entry);
    }
    return entries;
}

bool isLocationLike(const QString &piece)
{
    const QStringView text = trimBlanks(piece);
    if (text.startsWith(QLatin1Char('/')) || text.startsWith(QLatin1Char('~')) || text.startsWith(QLatin1Char('.')))
        return true;
    const QString lower = text.toString().toLower();
    return lower.startsWith(QLatin1String("http://")) || lower.startsWith(QLatin1String("https://"));
}

bool isZipLike(const QString &piece)
{
    QStringView text = trimBlanks(piece);
    const qsizetype query = text.indexOf(QLatin1Char('?'));
    const qsizetype fragment = text.indexOf(QLatin1Char('#'));
    // The extension is looked for before the query or fragment, whichever comes first:
    // a.zip?v=2#top is cut to a.zip.
    qsizetype cut = text.size();
    if (query >= 0)
        cut = std::min(cut, query);
    if (fragment >= 0)
        cut = std::min(cut, fragment);
    return text.first(cut).toString().toLower().endsWith(QLatin1String(".zip"));
}

} // namespace

QStringList parseCommaList(const QString &text)
{
    return trimmedUnique(text.split(QLatin1Char(',')));
}

QStringList parseWordPressInstallList(const QString &text)
{
    const QStringList pieces = text.split(QLatin1Char(','));
    QStringList entries;
    qsizetype i = 0;
    while (i < pieces.size()) {
        const QString &piece = pieces.at(i);
        if (!isLocationLike(piece) || isZipLike(piece)) {
            entries.append(piece);
            ++i;
            continue;
        }
        // A path whose file name holds commas: join until the text ends in ".zip".
        QString joined = piece;
        qsizetype next = i + 1;
        bool found = false;
        // "/tmp/a,b.zip,slug" becomes "/tmp/a,b.zip" and "slug". Another path or address stops the
        // joining, so "/a,/b.zip" stays two entries.
        while (next < pieces.size() && !isLocationLike(pieces.at(next))) {
            joined += QLatin1Char(',') + pieces.at(next);
            if (isZipLike(joined)) {
                found = true;
                break;
            }
            ++next;
        }
        if (found) {
            entries.append(joined);
            i = next + 1;
        } else {
            // Only the first piece is used up; the pieces tried after it are looked at again as
            // entries of their own.
            entries.append(piece);
            ++i;
        }
    }
    return trimmedUnique(entries);
}

} // namespace tessary
