#include "services/creation/history/RemoteUrlDisplay.h"

namespace tessary {

QString remoteUrlForDisplay(const QString &remoteUrl)
{
    // Only a URL form with "scheme://" carries user-info that can hold a secret.
    const qsizetype schemeEnd = remoteUrl.indexOf(QStringLiteral("://"));
    if (schemeEnd <= 0)
        return remoteUrl;
    const qsizetype authorityStart = schemeEnd + 3;
    qsizetype authorityEnd = remoteUrl.size();
    for (const QChar end : { QLatin1Char('/'), QLatin1Char('?'), QLatin1Char('#') }) {
        const qsizetype at = remoteUrl.indexOf(end, authorityStart);
        if (at >= 0 && at < authorityEnd)
            authorityEnd = at;
    }
    // The last "@" of the authority ends the user-info (a password may hold "@" unencoded).
    const qsizetype at = remoteUrl.lastIndexOf(QLatin1Char('@'), authorityEnd - 1);
    if (at < authorityStart)
        return remoteUrl;
    return remoteUrl.left(authorityStart) + remoteUrl.mid(at + 1);
}

} // namespace tessary
