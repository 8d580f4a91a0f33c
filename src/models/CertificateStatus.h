#pragma once

#include <QDateTime>

#include <optional>

namespace tessary {

// How a local site's TLS certificate stands. The dated cases carry the certificate's not-after time;
// two statuses are equal when their cases and dates are.
struct CertificateStatus
{
    enum class Kind { valid, expiringSoon, expired, notSecured };

    Kind kind = Kind::notSecured;
    // Set for every case but notSecured.
    std::optional<QDateTime> expires;

    static CertificateStatus notSecured() { return {}; }

    // The status of a not-after time read at `now`: expired at or before now, expiring soon within
    // `warningWindowSeconds`, valid beyond; notSecured without a time.
    static CertificateStatus classify(
        const std::optional<QDateTime> &expires, const QDateTime &now, qint64 warningWindowSeconds);

    // The same certificate judged again at `now`, so a stored status ages without a new reading.
    CertificateStatus reclassified(const QDateTime &now, qint64 warningWindowSeconds) const;

    bool operator==(const CertificateStatus &) const = default;
};

} // namespace tessary
