/*
 * Writes site files, links, certificates and a config.json into a Valet folder under a fresh home,
 * then checks what the readers make of them. The top-level domain decides which site files count,
 * a link of the same name takes a site out of the proxies, and a certificate marks a proxy as
 * secure. Tests that switch the integration off write their files first, so an empty answer cannot
 * come from an empty folder.
 */
#include "services/herd/HerdProxies.h"
#include "HostFixture.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace tessary;
using namespace tessary::test;

namespace {

class HerdProxiesTest : public testing::Test
{
protected:
    // Members are built in this order, so the home is in place before the fixture and the folder
    // path, and goes after them.
    FreshHome freshHome;
    HostFixture herd { ValetHost::herd() };
    QString valet = ValetHost::herd().valetFolder();
};

QStringList domains(const QList<HerdProxy> &proxies)
{
    QStringList list;
    for (const HerdProxy &proxy : proxies)
        list.append(proxy.domain);
    return list;
}

} // namespace

TEST_F(HerdProxiesTest, TheTopLevelDomain)
{
    EXPECT_EQ(valetTLD(valet), "test");
    // A string is taken as it stands, neither trimmed nor lowercased, so " Dev " keeps its spaces.
    // An empty string, a number, an array at the root and text that is not JSON all fall back to
    // "test".
    const QList<std::pair<QByteArray, QString>> cases {
        { R"({"tld":"localhost"})", "localhost" },
        { R"({"tld":" Dev "})", " Dev " },
        { R"({"tld":""})", "test" },
        { R"({"tld":7})", "test" },
        { R"(["tld"])", "test" },
        { "not json", "test" },
    };
    for (const auto &[config, expected] : cases) {
        // The same file is overwritten for each case, so an answer remembered from the case before
        // would fail.
        herd.writeValetFile(QStringLiteral("config.json"), config);
        EXPECT_EQ(valetTLD(valet), expected) << config.toStdString();
    }
    EXPECT_EQ(herdValetConfigPath(), valet);
}

TEST_F(HerdProxiesTest, ProxiesAreTheSiteFilesWithAProxyPassThatAreNotLinks)
{
    herd.writeProxy(QStringLiteral("blog.test"), QStringLiteral("http://127.0.0.1:5173"));
    herd.writeProxy(QStringLiteral("api.test"), QStringLiteral("http://localhost:8000"));
    // This one has a proxy pass, but the Sites/linked entry below makes it a link, which keeps it
    // out of the list.
    herd.writeProxy(QStringLiteral("linked.test"), QStringLiteral("http://localhost:3000"));
    // The suffix must match exactly: this name ends in .bak, the next has the suffix in capitals,
    // and "default" has none.
    herd.writeProxy(QStringLiteral("blog.test.bak"), QStringLiteral("http://localhost:1"));
    herd.writeProxy(QStringLiteral("Shop.TEST"), QStringLiteral("http://localhost:2"));
    herd.writeProxy(QStringLiteral("default"), QStringLiteral("http://localhost:3"));
    herd.writeValetFile(QStringLiteral("Nginx/static.test"), "server { root /srv/static; }");
    // Left out although the proxy pass comes before the two bytes that are not valid UTF-8.
    herd.writeValetFile(QStringLiteral("Nginx/latin.test"), "proxy_pass http://localhost:4; \xff\xfe");
    herd.writeValetFile(QStringLiteral("Sites/linked"), "any kind of entry");
    herd.writeValetFile(QStringLiteral("Certificates/api.test.crt"), "x");
    herd.writeValetFile(QStringLiteral("Certificates/blog.test.key"), "a key is no certificate");

    // The result is ordered by domain, not by writing: api.test comes first though blog.test was
    // written before it.
    const QList<HerdProxy> proxies = HerdProxies::loadAll(valet);
    EXPECT_EQ(proxies,
        (QList<HerdProxy> {
            { "api.test", QUrl("http://localhost:8000"), true },
            { "blog.test", QUrl("http://127.0.0.1:5173"), false },
        }));
    EXPECT_EQ(HerdProxies::linkedSiteNames(valet), QSet<QString> { "linked" });

    // With the new top-level domain the .test files still on disk drop out of the list.
    herd.writeValetFile(QStringLiteral("config.json"), R"({"tld":"localhost"})");
    herd.writeProxy(QStringLiteral("app.localhost"), QStringLiteral("http://localhost:9"));
    EXPECT_EQ(domains(HerdProxies::loadAll(valet)), QStringList { "app.localhost" });
}

TEST_F(HerdProxiesTest, ManySiteFilesKeepTheirOrderAndNoneIsLost)
{
    QStringList expected;
    for (int i = 0; i < 300; ++i) {
        // Padding to three digits makes name order equal number order: site002 sorts before
        // site010, where site10 would sort before site2.
        const QString domain = QStringLiteral("site%1.test").arg(i, 3, 10, QLatin1Char('0'));
        if (i % 3 == 0) {
            herd.writeValetFile(QStringLiteral("Nginx/") + domain, "server { root /srv; }");
            continue;
        }
        herd.writeProxy(domain, QStringLiteral("http://localhost:%1").arg(3000 + i));
        expected.append(domain);
    }
    const QList<HerdProxy> proxies = HerdProxies::loadAll(valet);
    EXPECT_EQ(domains(proxies), expected);
    // Number 0 is a multiple of three and has no proxy, so index 1 holds site002 with port 3000 +
    // 2.
    EXPECT_EQ(proxies.at(1).target, QUrl("http://localhost:3002"));
}

TEST_F(HerdProxiesTest, MissingFoldersGiveNothing)
{
    EXPECT_TRUE(HerdProxies::loadAll(valet).isEmpty());
    EXPECT_TRUE(HerdProxies::linkedSiteNames(valet).isEmpty());
    EXPECT_FALSE(HerdProxies::certificateExists(QStringLiteral("blog.test"), valet));
}

TEST_F(HerdProxiesTest, TheFolderBehindASiteLink)
{
    const QString project = QDir::homePath() + QStringLiteral("/code/blog");
    QDir().mkpath(project);
    QFile::link(project, QDir::homePath() + QStringLiteral("/code/blog-alias"));
    // The link leads to another link, and the answer must be the real folder at the end of both.
    herd.linkSite(QStringLiteral("blog"), QDir::homePath() + QStringLiteral("/code/blog-alias"));
    QDir().mkpath(valet + QStringLiteral("/Sites/plain"));

    EXPECT_EQ(HerdProxies::linkedFolder(QStringLiteral("blog.test"), valet), project);
    EXPECT_EQ(HerdProxies::linkedFolder(QStringLiteral("blog"), valet), project);
    EXPECT_EQ(HerdProxies::linkedFolder(QStringLiteral("plain.test"), valet), std::nullopt);
    EXPECT_EQ(HerdProxies::linkedFolder(QStringLiteral("missing.test"), valet), std::nullopt);
}

TEST_F(HerdProxiesTest, WithHerdIntegrationOffTheFolderReadsAsEmpty)
{
    herd.writeProxy(QStringLiteral("blog.test"), QStringLiteral("http://127.0.0.1:5173"));
    herd.writeValetFile(QStringLiteral("config.json"), R"({"tld":"dev"})");
    herd.writeValetFile(QStringLiteral("Sites/blog"), "");
    herd.writeValetFile(QStringLiteral("Certificates/blog.test.crt"), "x");
    const PermissionOff off(PermissionsService::Permission::herdIntegration);
    EXPECT_TRUE(HerdProxies::loadAll(valet).isEmpty());
    EXPECT_TRUE(HerdProxies::linkedSiteNames(valet).isEmpty());
    EXPECT_FALSE(HerdProxies::certificateExists(QStringLiteral("blog.test"), valet));
    EXPECT_EQ(valetTLD(valet), "test");
}
