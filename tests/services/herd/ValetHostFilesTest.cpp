/*
 * Checks what ValetHostFiles reads from a host's folders: whether the host is installed, its
 * sites, which of them are secured, and the global PHP version. A test lays out links, parked
 * folders, certificates and config.json under HOME through HostFixture, then calls the static
 * functions and compares the answers. The files must be in place before the call, since the
 * answers come from the disk.
 */
#include "services/herd/ValetHostFiles.h"
#include "HostFixture.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace tessary;
using namespace tessary::test;

namespace {

class ValetHostFilesTest : public testing::Test
{
protected:
    FreshHome freshHome;
    // Takes a path relative to HOME, creates it with its parents and returns the absolute path,
    // the form in which sites are reported.
    QString folder(const QString &relative)
    {
        const QString path = QDir::homePath() + QLatin1Char('/') + relative;
        QDir().mkpath(path);
        return path;
    }

    HostFixture fern { ValetHost::ferncastle() };
};

} // namespace

TEST_F(ValetHostFilesTest, OnAStockMachineNeitherHostIsInstalled)
{
    // Laravel Herd lives in /Applications, which this computer does not have; its tool does not count.
    HostFixture(ValetHost::herd()).installTool();
    EXPECT_FALSE(ValetHostFiles::isInstalled(ValetHost::herd()));
    EXPECT_FALSE(ValetHostFiles::isInstalled(ValetHost::ferncastle()));
    // Ferncastle counts as installed once its tool is an executable file.
    fern.writeValetFile(QStringLiteral("../../bin/ferncastle"), "#!/bin/sh\n");
    // The file has the tool's name but is not executable, so its presence alone is not enough.
    EXPECT_FALSE(ValetHostFiles::isInstalled(ValetHost::ferncastle()));
    QFile::remove(ValetHost::ferncastle().toolPath());
    fern.installTool();
    EXPECT_TRUE(ValetHostFiles::isInstalled(ValetHost::ferncastle()));
}

TEST_F(ValetHostFilesTest, LinkedSitesWinOverParkedFoldersAndTheListIsSortedByName)
{
    const QString shop = folder(QStringLiteral("code/shop"));
    const QString real = folder(QStringLiteral("code/real-blog"));
    // Makes a chain of two links, Sites/blog to blog-link to real-blog. The expected path is the
    // real folder, so the chain is followed to its end.
    QFile::link(real, QDir::homePath() + QStringLiteral("/code/blog-link"));
    fern.linkSite(QStringLiteral("shop"), shop);
    fern.linkSite(QStringLiteral("blog"), QDir::homePath() + QStringLiteral("/code/blog-link"));
    fern.writeValetFile(QStringLiteral("Sites/notes"), "a file in Sites counts");
    fern.writeValetFile(QStringLiteral("Sites/.hidden"), "");
    const QString parked = folder(QStringLiteral("parked"));
    // Has the same name as a linked site, so it must not replace that site or add a second "shop".
    folder(QStringLiteral("parked/shop"));
    folder(QStringLiteral("parked/site10"));
    folder(QStringLiteral("parked/site9"));
    folder(QStringLiteral("parked/.git"));
    writeFile(parked + QStringLiteral("/readme.txt"), "files of parked folders are not sites");
    const QString later = folder(QStringLiteral("later"));
    // A second site9: the folder listed first in "paths" wins, so the expected path is the one
    // under `parked`.
    folder(QStringLiteral("later/site9"));
    // The Sites folder is itself among the paths, so its entries must not be listed twice.
    fern.writeValetFile(QStringLiteral("config.json"),
        QStringLiteral(R"({"tld":"fern","paths":["%1","%2","%3"]})")
            .arg(fern.valetFolder() + "/Sites", parked, later)
            .toUtf8());
    // Certificates are matched as "<site>.<domain>.crt". With the domain "fern" this one secures
    // site10, while shop.test.crt does nothing for shop.
    fern.writeValetFile(QStringLiteral("Certificates/site10.fern.crt"), "x");
    fern.writeValetFile(QStringLiteral("Certificates/shop.test.crt"), "another top-level domain");

    const QList<ValetSite> sites = ValetHostFiles::valetSites(ValetHost::ferncastle());
    // Numbers in names are compared by value, so site9 comes before site10; plain text order would
    // reverse them.
    EXPECT_EQ(sites,
        (QList<ValetSite> {
            { "blog", real, false },
            { "notes", fern.valetFolder() + "/Sites/notes", false },
            { "shop", shop, false },
            { "site9", parked + "/site9", false },
            { "site10", parked + "/site10", true },
        }));
}

TEST_F(ValetHostFilesTest, AnUnreadableConfigurationMeansNoParkedPathsNoVersionAndTheTestDomain)
{
    const QString shop = folder(QStringLiteral("code/shop"));
    fern.linkSite(QStringLiteral("shop"), shop);
    fern.writeValetFile(QStringLiteral("config.json"), "{ not json");
    // The broken configuration cannot name a domain, so "test" is used and this certificate makes
    // shop secure.
    fern.writeValetFile(QStringLiteral("Certificates/shop.test.crt"), "x");
    EXPECT_EQ(ValetHostFiles::valetSites(ValetHost::ferncastle()), (QList<ValetSite> { { "shop", shop, true } }));
    EXPECT_EQ(ValetHostFiles::valetPHPVersion(ValetHost::ferncastle()), std::nullopt);
    EXPECT_FALSE(ValetHostFiles::readValetConfig(ValetHost::ferncastle()).has_value());
}

TEST_F(ValetHostFilesTest, TheGlobalPHPVersion)
{
    // The "php@" prefix is removed. An empty text, a JSON number such as 8.2 and a missing key all
    // mean no version.
    const QList<std::pair<QByteArray, std::optional<QString>>> cases {
        { R"({"php":"php@8.3"})", "8.3" },
        { R"({"php":"8.2"})", "8.2" },
        { R"({"php":""})", std::nullopt },
        { R"({"php":8.2})", std::nullopt },
        { R"({})", std::nullopt },
    };
    for (const auto &[config, expected] : cases) {
        fern.writeValetFile(QStringLiteral("config.json"), config);
        EXPECT_EQ(ValetHostFiles::valetPHPVersion(ValetHost::ferncastle()), expected) << config.toStdString();
    }
}

TEST_F(ValetHostFilesTest, WithHerdIntegrationOffTheValetFolderIsNotRead)
{
    fern.linkSite(QStringLiteral("shop"), folder(QStringLiteral("code/shop")));
    fern.writeValetFile(QStringLiteral("config.json"), R"({"php":"8.3"})");
    fern.writeValetFile(QStringLiteral("Certificates/shop.test.crt"), "x");
    // Switched off only after the files exist. With the permission on there would be a secured
    // site and a version to find, so the empty answers come from the permission.
    const PermissionOff off(PermissionsService::Permission::herdIntegration);
    EXPECT_TRUE(ValetHostFiles::valetSites(ValetHost::ferncastle()).isEmpty());
    EXPECT_EQ(ValetHostFiles::valetPHPVersion(ValetHost::ferncastle()), std::nullopt);
    EXPECT_FALSE(ValetHostFiles::isSiteSecured(ValetHost::ferncastle(), QStringLiteral("shop")));
}
