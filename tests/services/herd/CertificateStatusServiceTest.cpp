/*
 * Tests how the certificates of local sites are read, classified and remembered, and how a renewal
 * runs the host's command and then reads the result. The service takes the time from the fixture,
 * so ageing and the recheck interval are tested by moving one value instead of waiting. Checks are
 * asynchronous: a domain is in flight from the call until its status is stored, and the tests wait
 * for that set to empty before they look. URLs are reduced to a domain key, under which statuses,
 * check times and hosts are kept.
 */
#include "services/herd/CertificateStatusService.h"
#include "CertificateFiles.h"
#include "HostFixture.h"
#include "TestSupport.h"
#include "models/Project.h"
#include "services/herd/HerdServices.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace tessary;
using namespace tessary::test;
using Kind = CertificateStatus::Kind;

namespace {

class CertificateStatusServiceTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The lambda reads the member at each call, so a later change to it moves the service's
        // clock too.
        service.setClock([this] { return now; });
        // The activity log is shared by the whole process, so lines left by an earlier test would
        // otherwise turn up in the log comparisons.
        ActivityService::shared().clearEntries();
    }

    // The file is named after the whole domain, ending included: blog.test is stored as
    // blog.test.crt.
    QString certificate(const ValetHost &host, const QString &domain) const
    {
        return host.certificatesFolder() + QLatin1Char('/') + domain + QStringLiteral(".crt");
    }

    // Starts a check and waits for it to finish.
    void refreshed(const QStringList &urls, bool onlyStale = false)
    {
        if (onlyStale)
            service.refreshIfStale(urls);
        else
            service.refresh(urls);
        // When no check was started, as for a domain that is still fresh, the set is already empty
        // and the wait succeeds at once.
        ASSERT_TRUE(waitUntil([this] { return service.inFlight().isEmpty(); }));
    }

    // Keeps two answers apart: nullopt means the domain was never checked, notSecured means it was
    // checked and no usable certificate was found.
    std::optional<Kind> kindOf(const QString &url) const
    {
        const std::optional<CertificateStatus> status = service.status(url);
        return status ? std::optional<Kind>(status->kind) : std::nullopt;
    }

    FreshHome freshHome;
    // Starts from the real time because the openssl tool dates its certificates by the real clock.
    // Tests move it forward from there.
    QDateTime now = QDateTime::currentDateTimeUtc();
    CertificateStatusService service { HerdServices::shared() };
};

} // namespace

TEST_F(CertificateStatusServiceTest, TheDomainKeyOfASiteUrl)
{
    const QList<std::pair<QString, QString>> cases {
        { "https://Blog.Test/", "blog.test" },
        { "  http://blog.test  ", "blog.test" },
        { "HTTPS://blog.test", "https://blog.test" },
        { "http://localhost:8080/docs", "localhost:8080/docs" },
        { "//", "" },
        { "   ", "" },
    };
    for (const auto &[url, key] : cases)
        EXPECT_EQ(CertificateStatusService::domainKey(url), key) << url.toStdString();
}

TEST_F(CertificateStatusServiceTest, EachCertificateIsReadAndClassified)
{
    const ValetHost &herd = ValetHost::herd();
    QDir().mkpath(herd.certificatesFolder());
    writeCertificateWithTool(certificate(herd, "valid.test"), 365);
    // The dates are relative to the fixture's clock: 10 days left counts as expiring soon, while
    // 100 days left, below, is still valid.
    writeFile(certificate(herd, "soon.test"), certificatePem(now.addDays(10)));
    writeFile(certificate(herd, "expired.test"), certificatePem(now.addDays(-1)));
    // The same PEM with Windows line endings must be read like any other.
    QByteArray windows = certificatePem(now.addDays(100));
    windows.replace("\n", "\r\n");
    writeFile(certificate(herd, "windows.test"), windows);
    writeFile(
        certificate(herd, "garbage.test"), "-----BEGIN CERTIFICATE-----\nnot base64!\n-----END CERTIFICATE-----\n");
    // Both markers are present with nothing between them, which must be handled like text that
    // does not decode.
    writeFile(certificate(herd, "markers.test"), "-----BEGIN CERTIFICATE-----\n-----END CERTIFICATE-----\n");
    // A folder under the certificate's name exists but cannot be read as a file, so existence
    // alone must not count as secured.
    QDir().mkpath(certificate(herd, "folder.test"));

    EXPECT_EQ(service.status(QStringLiteral("valid.test")), std::nullopt);
    refreshed({ "https://valid.test", "soon.test", "expired.test", "windows.test", "garbage.test", "markers.test",
        "folder.test", "missing.test" });
    EXPECT_EQ(kindOf("valid.test"), Kind::valid);
    EXPECT_EQ(kindOf("soon.test"), Kind::expiringSoon);
    EXPECT_EQ(kindOf("expired.test"), Kind::expired);
    EXPECT_EQ(kindOf("windows.test"), Kind::valid);
    for (const char *domain : { "garbage.test", "markers.test", "folder.test", "missing.test" })
        EXPECT_EQ(kindOf(QString::fromLatin1(domain)), Kind::notSecured) << domain;
    // The date travels with the status, to the second.
    EXPECT_EQ(service.status("expired.test")->expires->toSecsSinceEpoch(), now.addDays(-1).toSecsSinceEpoch());

    // A stored status ages without a new reading.
    now = now.addDays(95);
    // 100 days less the 95 that passed leaves 5. The kind is worked out from the stored date at
    // each lookup, so it changes although no refresh ran.
    EXPECT_EQ(kindOf("windows.test"), Kind::expiringSoon);
}

TEST_F(CertificateStatusServiceTest, ADomainIsReadAgainOnlyWhenStaleOrItsHostChanged)
{
    writeFile(certificate(ValetHost::herd(), "blog.test"), certificatePem(now.addDays(100)));
    Project blog(QStringLiteral("Blog"), QStringLiteral("/srv/blog"), ProjectType::laravel);
    blog.setHerdUrl(QStringLiteral("https://blog.test"));
    Project boxed(QStringLiteral("Boxed"), QStringLiteral("/srv/boxed"), ProjectType::laravel);
    // The container project has a URL but no Herd or Ferncastle host, so its site is left out of
    // the list below. The project without a URL is left out too.
    boxed.setRuntimeId(QStringLiteral("apple-container"));
    boxed.setHerdUrl(QStringLiteral("boxed.test"));
    Project bare(QStringLiteral("Bare"), QStringLiteral("/srv/bare"), ProjectType::laravel);
    bare.setHerdUrl(std::nullopt);

    EXPECT_EQ(service.siteUrls({ &blog, &boxed, &bare }), QStringList { "https://blog.test" });
    // Building the URL list also records which host serves each domain. The map uses the domain
    // key, while the list keeps the URL as it was written.
    EXPECT_EQ(service.hostByDomain().value("blog.test"), ValetHost::herd());
    refreshed(service.siteUrls({ &blog }), true);
    EXPECT_EQ(kindOf("blog.test"), Kind::valid);

    // Fresh: the file is not read again for six hours.
    QFile::remove(certificate(ValetHost::herd(), "blog.test"));
    // One second short of the interval the old reading still stands, so the deleted file goes
    // unnoticed.
    now = now.addSecs(CertificateStatusService::recheckInterval - 1);
    refreshed(service.siteUrls({ &blog }), true);
    EXPECT_EQ(kindOf("blog.test"), Kind::valid);
    // The age now equals the interval exactly, and that already counts as stale.
    now = now.addSecs(1);
    refreshed(service.siteUrls({ &blog }), true);
    EXPECT_EQ(kindOf("blog.test"), Kind::notSecured);

    // Moved to Ferncastle: checked again at once, in Ferncastle's folder.
    writeFile(certificate(ValetHost::ferncastle(), "blog.test"), certificatePem(now.addDays(5)));
    blog.setRuntimeId(QStringLiteral("ferncastle"));
    // The clock has not moved since the last reading, so the new host alone causes this check. The
    // URLs must be built again because that is what records the new host. The 5 days left show
    // that the new folder was read.
    refreshed(service.siteUrls({ &blog }), true);
    EXPECT_EQ(kindOf("blog.test"), Kind::expiringSoon);
}

TEST_F(CertificateStatusServiceTest, ARefreshSkipsDomainsAlreadyInFlightAndStartsNothingForNoDomain)
{
    QSignalSpy inFlight(&service, &CertificateStatusService::inFlightChanged);
    service.refresh({});
    // Both entries have an empty domain key and are dropped, so the set does not change and no
    // signal is sent.
    service.refresh({ "https://", "  " });
    EXPECT_EQ(inFlight.count(), 0);

    service.refresh({ "a.test" });
    // The domain joins the set during the call itself, before any result can arrive, which lets
    // the second call see that a.test is already being checked.
    EXPECT_EQ(service.inFlight(), QSet<QString> { "a.test" });
    service.refresh({ "a.test", "b.test" });
    EXPECT_EQ(service.inFlight(), (QSet<QString> { "a.test", "b.test" }));
    ASSERT_TRUE(waitUntil([this] { return service.inFlight().isEmpty(); }));
    // A domain asked for twice has one entry. No certificate exists for either, but a status is
    // stored all the same.
    EXPECT_EQ(service.statuses().size(), 2);
    EXPECT_EQ(service.lastChecked().size(), 2);
}

TEST_F(CertificateStatusServiceTest, RenewingSecuresTheSiteThroughItsHostAndReadsTheCertificateAgain)
{
    HostFixture herd(ValetHost::herd());
    herd.installTool();
    // The host's ending decides what its command is given: with "test" configured, o'brien.test is
    // passed as o'brien.
    herd.writeValetFile(QStringLiteral("config.json"), R"({"tld":"test"})");
    // Shell code run by the fake secure command, where $2 is the site name. It writes a real
    // certificate where the service looks, and it reads the lifetime from a file at each run, so
    // the test can change the lifetime without setting a new answer.
    const QByteArray secure = "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes "
                              "-keyout /dev/null -days \"$(cat \"$HOME/days\")\" -subj /CN=x 2>/dev/null "
                              "-out \"$HOME/Library/Application Support/Herd/config/valet/Certificates/$2.test.crt\"\n";
    QDir().mkpath(ValetHost::herd().certificatesFolder());
    HostFixture::answer(QStringLiteral("herd"), QStringLiteral("secure"), {}, 0, secure);
    writeFile(QDir::homePath() + QStringLiteral("/days"), "365");

    EXPECT_TRUE(await(service.renew(QStringLiteral("https://o'brien.test/"))));
    EXPECT_EQ(kindOf("o'brien.test"), Kind::valid);
    EXPECT_TRUE(service.inFlight().isEmpty());
    EXPECT_TRUE(service.lastChecked().contains("o'brien.test"));

    // A certificate that runs out soon is no renewal, whatever the host said.
    writeFile(QDir::homePath() + QStringLiteral("/days"), "10");
    // The command succeeds here too. The result is false because the certificate read afterwards
    // has only 10 days left: success is judged by the certificate, not by the exit code.
    EXPECT_FALSE(await(service.renew(QStringLiteral("shop.test"))));
    EXPECT_EQ(kindOf("shop.test"), Kind::expiringSoon);

    // A domain with another ending is secured under its whole key; a failed command still re-reads.
    HostFixture::answer(QStringLiteral("herd"), QStringLiteral("secure"), {}, 1);
    EXPECT_FALSE(await(service.renew(QStringLiteral("docs.local"))));
    EXPECT_EQ(kindOf("docs.local"), Kind::notSecured);

    // The apostrophe reaches the tool unchanged inside a single argument.
    EXPECT_EQ(HostFixture::calls(),
        (QList<QStringList> {
            { "herd", "secure", "o'brien" },
            { "herd", "secure", "shop" },
            { "herd", "secure", "docs.local" },
        }));
    // The log names the full domain even where the command was given the short name, and each
    // renewal leaves one line.
    EXPECT_EQ(loggedLines(QStringLiteral("Herd Sync")),
        (QStringList { "Renewed TLS certificate for o'brien.test", "Failed to renew TLS certificate for shop.test",
            "Failed to renew TLS certificate for docs.local" }));
}

TEST_F(CertificateStatusServiceTest, ARenewedProxyIsCreatedAgainAsASecureProxy)
{
    HostFixture herd(ValetHost::herd());
    herd.installTool();
    herd.writeProxy(QStringLiteral("app.test"), QStringLiteral("http://localhost:5173"));
    // The fake proxy command writes no certificate, so this one must already be there for the
    // reading after the command to find a valid one.
    writeFile(certificate(ValetHost::herd(), "app.test"), certificatePem(now.addDays(300)));
    EXPECT_TRUE(await(service.renew(QStringLiteral("app.test"))));
    // The target comes from the existing proxy's own configuration. Securing it by name alone
    // would not pass that target on, so the proxy command is used.
    EXPECT_EQ(HostFixture::calls(),
        (QList<QStringList> { { "herd", "proxy", "app.test", "http://localhost:5173", "--secure" } }));
}

TEST_F(CertificateStatusServiceTest, WithHerdIntegrationOffNothingIsReadOrRenewed)
{
    HostFixture herd(ValetHost::herd());
    herd.installTool();
    // A valid certificate is in place, so the missing status below shows that it was not read.
    writeFile(certificate(ValetHost::herd(), "blog.test"), certificatePem(now.addDays(100)));
    const PermissionOff off(PermissionsService::Permission::herdIntegration);
    service.refresh({ "blog.test" });
    EXPECT_TRUE(service.inFlight().isEmpty());
    // Gives a check that was started by mistake time to finish before the status is looked up.
    processEvents(50);
    EXPECT_EQ(service.status("blog.test"), std::nullopt);
    EXPECT_FALSE(await(service.renew(QStringLiteral("blog.test"))));
    EXPECT_TRUE(HostFixture::calls().isEmpty());
    // A renewal that is not permitted returns false but, unlike a failed one, leaves no line in
    // the log.
    EXPECT_TRUE(loggedLines(QStringLiteral("Herd Sync")).isEmpty());
}
