/*
 * Sorts a certificate by the milliseconds left until its end date, testing the smaller limit
 * first.
 */
#include "models/CertificateStatus.h"

namespace tessary {

CertificateStatus CertificateStatus::classify(
    const std::optional<QDateTime> &expires, const QDateTime &now, qint64 warningWindowSeconds)
{
    if (!expires)
        return notSecured();
    const qint64 remainingMs = now.msecsTo(*expires);
    if (remainingMs <= 0)
        return { Kind::expired, expires };
    // With a window of 60 seconds, 60000 ms left is still expiringSoon and 60001 ms is valid.
    if (remainingMs <= warningWindowSeconds * 1000)
        return { Kind::expiringSoon, expires };
    return { Kind::valid, expires };
}

CertificateStatus CertificateStatus::reclassified(const QDateTime &now, qint64 warningWindowSeconds) const
{
    if (kind == Kind::notSecured)
        return *this;
    return classify(expires, now, warningWindowSeconds);
}

} // namespace tessary
