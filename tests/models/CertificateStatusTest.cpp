/*
 * Checks how a certificate's expiry date is turned into a status, using a fixed "now" so that the
 * result does not depend on the clock. A status keeps its expiry date, which lets it be classified
 * again later without reading the certificate.
 */
#include "models/CertificateStatus.h"

#include <gtest/gtest.h>

using namespace tessary;
using Kind = CertificateStatus::Kind;

TEST(CertificateStatusTest, ClassifiedByTheTimeLeft)
{
    // 1,814,400 seconds are 21 days.
    const qint64 window = 1814400;
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
    // Both limits belong to the worse side: zero seconds left is already expired, and exactly the
    // window is still expiring soon.
    const QList<std::pair<qint64, Kind>> cases {
        { -1, Kind::expired },
        { 0, Kind::expired },
        { 1, Kind::expiringSoon },
        { window, Kind::expiringSoon },
        { window + 1, Kind::valid },
    };
    for (const auto &[remaining, kind] : cases) {
        const QDateTime expires = now.addSecs(remaining);
        EXPECT_EQ(CertificateStatus::classify(expires, now, window), (CertificateStatus { kind, expires }))
            << remaining;
    }
    EXPECT_EQ(CertificateStatus::classify(std::nullopt, now, window), CertificateStatus::notSecured());
}

TEST(CertificateStatusTest, AStoredStatusAgesWithoutANewReading)
{
    const qint64 window = 1814400;
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
    const CertificateStatus stored = CertificateStatus::classify(now.addDays(30), now, window);
    EXPECT_EQ(stored.kind, Kind::valid);
    // Of the 30 days, 20 are left after ten, which is inside the 21-day window; after 31 the date
    // has passed.
    EXPECT_EQ(stored.reclassified(now.addDays(10), window).kind, Kind::expiringSoon);
    EXPECT_EQ(stored.reclassified(now.addDays(31), window).kind, Kind::expired);
    EXPECT_EQ(stored.reclassified(now.addDays(31), window).expires, now.addDays(30));
    EXPECT_EQ(CertificateStatus::notSecured().reclassified(now, window), CertificateStatus::notSecured());
}
