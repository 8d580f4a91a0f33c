/*
 * Checks how LocalFlywheelService finds sites below its root folder, reuses a scan and logs what
 * it did. A test builds folders under the emptied HOME, calls scanSites() and compares both the
 * sites and the messages in the shared activity log. Clock and settings belong to the fixture, so
 * a test can change either one between two scans.
 */
#include "services/herd/LocalFlywheelService.h"
#include "HostFixture.h"
#include "TestSupport.h"
#include "platform/UserDefaults.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tessary;
using namespace tessary::test;

namespace {

class LocalFlywheelServiceTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The lambda reads `now` at each call, so a test ages the cache by assigning to that
        // member instead of waiting.
        sites.setClock([this] { return now; });
        // The activity log is shared by the whole process, so entries from earlier cases would
        // otherwise turn up in lines().
        ActivityService::shared().clearEntries();
    }

    QStringList names(const QList<LocalSite> &list) const
    {
        QStringList result;
        for (const LocalSite &site : list)
            result.append(site.name);
        // Sorted so that the comparison does not depend on the order in which the scan lists
        // folders.
        result.sort();
        return result;
    }

    QStringList lines() const { return loggedLines(QStringLiteral("LocalFlywheel")); }

    // Members are built in this order: HOME is emptied first, and `defaults` exists before `sites`
    // takes its address.
    FreshHome freshHome;
    QTemporaryDir folder;
    UserDefaults defaults { folder.filePath(QStringLiteral("defaults.json")) };
    QDateTime now = QDateTime::currentDateTimeUtc();
    LocalFlywheelService sites { &defaults };
    QString root = QDir::homePath() + QStringLiteral("/Local Sites");
};

} // namespace

TEST_F(LocalFlywheelServiceTest, SitesAreTheFoldersWithAWebRoot)
{
    writeFile(root + QStringLiteral("/shop/app/public/wp-config.php"), "<?php\n");
    QDir().mkpath(root + QStringLiteral("/static/app/public"));
    QDir().mkpath(root + QStringLiteral("/half/app"));
    // "odd" has a file where the web root should be and "half" stops at app, so neither may appear
    // in the result.
    writeFile(root + QStringLiteral("/odd/app/public"), "a file, not a folder");
    writeFile(root + QStringLiteral("/notes.txt"), "");

    const QList<LocalSite> found = sites.scanSites();
    EXPECT_EQ(names(found), (QStringList { "shop", "static" }));
    for (const LocalSite &site : found) {
        EXPECT_EQ(site.path, root + QLatin1Char('/') + site.name);
        EXPECT_EQ(site.publicPath, site.path + QStringLiteral("/app/public"));
        EXPECT_EQ(site.isWordPress, site.name == QLatin1String("shop"));
    }
    EXPECT_EQ(lines(), (QStringList { "Scanning Local Sites at " + root, "Found 2 Local sites" }));
}

TEST_F(LocalFlywheelServiceTest, AScanIsReusedFor30Seconds)
{
    QDir().mkpath(root + QStringLiteral("/one/app/public"));
    EXPECT_EQ(names(sites.scanSites()), QStringList { "one" });
    QDir().mkpath(root + QStringLiteral("/two/app/public"));
    // A changed setting does not matter while the cache is fresh.
    defaults.setString(
        QString::fromLatin1(LocalFlywheelService::sitesPathKey), QDir::homePath() + QStringLiteral("/elsewhere"));
    // Ten seconds after the scan the old list still comes back, and the empty log shows that no
    // new scan ran.
    now = now.addSecs(10);
    ActivityService::shared().clearEntries();
    EXPECT_EQ(names(sites.scanSites()), QStringList { "one" });
    EXPECT_TRUE(lines().isEmpty());
    // 10 + 20 seconds makes exactly 30, which already counts as expired. The new scan then follows
    // the changed setting.
    now = now.addSecs(20);
    EXPECT_TRUE(sites.scanSites().isEmpty());
    EXPECT_EQ(lines(), QStringList { "Local Sites directory not found at " + QDir::homePath() + "/elsewhere" });
}

TEST_F(LocalFlywheelServiceTest, TheSettingChoosesTheFolderAndAnEmptyOneMeansTheDefault)
{
    EXPECT_EQ(sites.sitesPath(), root);
    // A stored empty string is a different state from no stored value, but must give the same
    // default.
    defaults.setString(QString::fromLatin1(LocalFlywheelService::sitesPathKey), QString());
    EXPECT_EQ(sites.sitesPath(), root);
    defaults.setString(QString::fromLatin1(LocalFlywheelService::sitesPathKey), QStringLiteral("/srv/local"));
    EXPECT_EQ(sites.sitesPath(), QStringLiteral("/srv/local"));
}

TEST_F(LocalFlywheelServiceTest, AMissingOrUnlistableFolderGivesNothingAndTheNextCallLooksAgain)
{
    EXPECT_TRUE(sites.scanSites().isEmpty());
    EXPECT_EQ(lines(), QStringList { "Local Sites directory not found at " + root });
    // The root now exists but cannot be listed. The clock has not moved since the first call, so
    // this also shows that a missing folder is not cached.
    writeFile(root, "a file where the folder should be");
    EXPECT_TRUE(sites.scanSites().isEmpty());
    // One line comes from the first call and two from the second, the last being the failure.
    ASSERT_EQ(lines().size(), 3);
    EXPECT_TRUE(lines().at(2).startsWith(QStringLiteral("Failed to scan Local Sites: ")))
        << lines().at(2).toStdString();
    EXPECT_EQ(loggedLines(QStringLiteral("LocalFlywheel"), ActivityType::error).size(), 1);
}

TEST_F(LocalFlywheelServiceTest, TheLocalAppIsNotInstalledHere)
{
    EXPECT_FALSE(LocalFlywheelService::isLocalInstalled());
    EXPECT_EQ(lines(), QStringList { "Local installed: false" });
}
