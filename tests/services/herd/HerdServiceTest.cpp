/*
 * Runs the service against a scripted host tool in a fresh home and compares three things: the
 * argument lists the tool received, the answers given back, and the lines left in the activity
 * log. Other tests cover the configuration, which Laravel Herd reads from a JSON file and keeps
 * for 30 seconds, while Ferncastle builds it from its Valet folder. A test sets the tool's exit
 * status and script before the command that should meet them.
 */
#include "services/herd/HerdService.h"
#include "HostFixture.h"
#include "TestSupport.h"
#include "services/activity/ActivityService.h"
#include "services/herd/HerdServices.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <csignal>

using namespace tessary;
using namespace tessary::test;

namespace {

// The lines come in the order they were logged, so a test can compare the whole sequence, such as
// the line before a command and the one after it.
QStringList herdLines()
{
    return loggedLines(QStringLiteral("Herd Sync"));
}

class HerdServiceTest : public testing::Test
{
protected:
    FreshHome freshHome;
    // Runs once the members exist, so the tool goes into the fresh home. The activity log is
    // shared by the process and would otherwise still hold lines of earlier tests.
    void SetUp() override
    {
        ActivityService::shared().clearEntries();
        herdHost.installTool();
    }

    HostFixture herdHost { ValetHost::herd() };
    HerdService herd { ValetHost::herd() };
};

} // namespace

TEST_F(HerdServiceTest, IsolationCommandsReachTheToolAsSeparateArgumentsAndAreLogged)
{
    // One command with the exact call it must produce, the tool's name first, and its log lines.
    // The line in before is written whether the command succeeds or fails; one of the other two
    // follows it.
    struct Case
    {
        const char *name;
        std::function<QCoro::Task<bool>(HerdService &)> run;
        QStringList arguments;
        QString before;
        QString succeeded;
        QString failed;
    };
    // The apostrophe and the space would split or break an unquoted shell command, so they show
    // that the name arrives as one argument.
    const QString site = QStringLiteral("bob's site");
    const QList<Case> cases {
        { "php", [&](HerdService &s) { return s.setPhpVersion(site, QStringLiteral("8.3")); },
            { "herd", "isolate", "8.3", "--site=bob's site" }, "Setting PHP 8.3 for site: bob's site",
            "Successfully set PHP 8.3 for bob's site", "Failed to set PHP version for bob's site" },
        { "unisolate", [&](HerdService &s) { return s.removePhpIsolation(site); },
            { "herd", "unisolate", "--site=bob's site" }, "Removing PHP isolation for site: bob's site",
            "Removed PHP isolation for bob's site", "Failed to remove PHP isolation for bob's site" },
        { "node", [&](HerdService &s) { return s.setNodeVersion(site, QStringLiteral("20")); },
            { "herd", "isolate-node", "20", "--site=bob's site" }, "Setting Node 20 for site: bob's site",
            "Successfully set Node 20 for bob's site", "Failed to set Node version for bob's site" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The tool appends its calls to this file. Without the removal the second case would also
        // find the call of the first.
        QFile::remove(QDir::homePath() + QStringLiteral("/valet-host-calls.log"));
        ActivityService::shared().clearEntries();
        // The argument at index 1 is the subcommand, such as "isolate", and the script answers it
        // with exit status 0.
        HostFixture::answer(QStringLiteral("herd"), c.arguments.at(1), {}, 0);
        EXPECT_TRUE(await(c.run(herd)));
        ASSERT_EQ(HostFixture::calls(), QList<QStringList> { c.arguments });
        EXPECT_EQ(herdLines(), (QStringList { c.before, c.succeeded }));

        ActivityService::shared().clearEntries();
        // Now the same subcommand ends with status 3, which must turn the answer to false and swap
        // only the second log line.
        HostFixture::answer(QStringLiteral("herd"), c.arguments.at(1), {}, 3);
        EXPECT_FALSE(await(c.run(herd)));
        EXPECT_EQ(herdLines(), (QStringList { c.before, c.failed }));
    }
}

TEST_F(HerdServiceTest, ProxyAndSecureCommandsQuoteEveryValue)
{
    const QUrl target(QStringLiteral("http://localhost:5173"));
    // The last parameter decides about --secure: false leaves it out, true puts it after the
    // target.
    EXPECT_TRUE(await(herd.proxySite(QStringLiteral("it's.test"), target, false)));
    EXPECT_TRUE(await(herd.proxySite(QStringLiteral("blog.test"), target, true)));
    EXPECT_TRUE(await(herd.secure(QStringLiteral("o'brien"))));
    EXPECT_TRUE(await(herd.unlink(QStringLiteral("a b"))));
    EXPECT_EQ(HostFixture::calls(),
        (QList<QStringList> {
            { "herd", "proxy", "it's.test", "http://localhost:5173" },
            { "herd", "proxy", "blog.test", "http://localhost:5173", "--secure" },
            { "herd", "secure", "o'brien" },
            { "herd", "unlink", "a b" },
        }));
}

TEST_F(HerdServiceTest, UnlinkSiteRunsInTheProjectFolderWhenItExists)
{
    // The call log holds arguments but no folder, so the script itself notes where it was run.
    HostFixture::answer(QStringLiteral("herd"), QStringLiteral("unlink"), {}, 0, "pwd >>\"$HOME/unlink-cwd.log\"\n");
    const QString folder = QDir::homePath() + QStringLiteral("/Herd/it's here");
    QDir().mkpath(folder);

    EXPECT_TRUE(herd.unlinkSite(QStringLiteral("it's"), folder));
    // A missing folder is no reason to fail: the command then runs in the current folder of this
    // process, just as when no folder is given.
    EXPECT_TRUE(herd.unlinkSite(QStringLiteral("gone"), QDir::homePath() + QStringLiteral("/Herd/missing")));
    EXPECT_TRUE(herd.unlinkSite(QStringLiteral("none"), std::nullopt));

    // A site is unsecured before it is unlinked, also when its folder is gone.
    EXPECT_EQ(HostFixture::calls(),
        (QList<QStringList> {
            { "herd", "unsecure", "it's" },
            { "herd", "unlink", "it's" },
            { "herd", "unsecure", "gone" },
            { "herd", "unlink", "gone" },
            { "herd", "unsecure", "none" },
            { "herd", "unlink", "none" },
        }));
    QFile cwd(QDir::homePath() + QStringLiteral("/unlink-cwd.log"));
    ASSERT_TRUE(cwd.open(QIODevice::ReadOnly));
    const QStringList folders = QString::fromUtf8(cwd.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Six calls were made, but only unlink was scripted to write its folder, so there are three
    // lines.
    ASSERT_EQ(folders.size(), 3);
    EXPECT_EQ(folders.at(0), folder);
    EXPECT_EQ(folders.at(1), QDir::currentPath());
    EXPECT_EQ(folders.at(2), QDir::currentPath());

    // The unlink's status is the answer, whatever the unsecure step gave.
    HostFixture::answer(QStringLiteral("herd"), QStringLiteral("unsecure"), {}, 1);
    EXPECT_TRUE(herd.unlinkSite(QStringLiteral("x"), std::nullopt));
    // Both steps fail from here on; together with the call above this shows that the unlink makes
    // the difference.
    HostFixture::answer(QStringLiteral("herd"), QStringLiteral("unlink"), {}, 1);
    EXPECT_FALSE(herd.unlinkSite(QStringLiteral("x"), std::nullopt));
}

TEST_F(HerdServiceTest, ACommandReturnsWhileWhatItStartedKeepsRunningAndLotsOfOutputDoesNotBlockIt)
{
    // The host's start leaves its daemons running; they must not hold the answer back.
    const QByteArray script = "head -c 400000 /dev/zero\n"
                              "sleep 400 &\n"
                              "echo $! >\"$HOME/daemon.pid\"\n";
    // The 400,000 bytes are more than a pipe usually holds, so the tool would hang if nobody read
    // its output. The sleep inherits that output and keeps it open, so waiting for its end rather
    // than for the tool's exit would take 400 seconds.
    HostFixture::answer(QStringLiteral("herd"), QStringLiteral("start"), {}, 0, script);
    EXPECT_TRUE(await(herd.startServices()));
    EXPECT_EQ(herdLines(), (QStringList { "Starting Laravel Herd services...", "Laravel Herd services started" }));

    // The script left the number of its background process here, so the test can end it instead of
    // leaving it behind for 400 seconds.
    QFile pid(QDir::homePath() + QStringLiteral("/daemon.pid"));
    ASSERT_TRUE(pid.open(QIODevice::ReadOnly));
    ::kill(pid.readAll().trimmed().toInt(), SIGTERM);

    HostFixture::answer(QStringLiteral("herd"), QStringLiteral("start"), {}, 1);
    ActivityService::shared().clearEntries();
    EXPECT_FALSE(await(herd.startServices()));
    EXPECT_EQ(
        herdLines(), (QStringList { "Starting Laravel Herd services...", "Failed to start Laravel Herd services" }));
}

TEST_F(HerdServiceTest, WithHerdIntegrationOffNoCommandRunsAndNothingIsRead)
{
    // A valid file with a site is in place, so the empty answers below come from the switch and
    // not from missing data.
    writeFile(herd.configPath(), R"({"sites":[{"name":"blog","path":"/srv/blog"}]})");
    const PermissionOff off(PermissionsService::Permission::herdIntegration);
    ActivityService::shared().clearEntries();

    EXPECT_FALSE(await(herd.startServices()));
    EXPECT_FALSE(await(herd.setPhpVersion(QStringLiteral("blog"), QStringLiteral("8.3"))));
    EXPECT_FALSE(await(herd.proxySite(QStringLiteral("blog.test"), QUrl(QStringLiteral("http://localhost:1")), false)));
    EXPECT_FALSE(await(herd.secure(QStringLiteral("blog"))));
    EXPECT_FALSE(herd.unlinkSite(QStringLiteral("blog"), std::nullopt));
    EXPECT_FALSE(herd.runCommand(QStringLiteral("herd list")));
    EXPECT_TRUE(herd.siteNames().isEmpty());
    EXPECT_FALSE(herd.loadConfig().has_value());
    // The tool is installed and would have noted a call, so an empty list means that it was not
    // started.
    EXPECT_TRUE(HostFixture::calls().isEmpty());
    // Only the refused isolation says why; starting the services stays silent.
    EXPECT_EQ(herdLines(),
        (QStringList {
            "Failed to set PHP version for blog: Herd Integration is turned off in Settings → Permissions." }));
}

TEST_F(HerdServiceTest, TheConfigurationIsReadOnceEvery30SecondsAndFailuresAreLoggedOncePerRun)
{
    QDateTime now = QDateTime::currentDateTimeUtc();
    // The clock reads the variable by reference, so moving now forward ages the cached record
    // without waiting.
    herd.setClock([&now] { return now; });
    writeFile(herd.configPath(), R"({"sites":[{"name":"blog","path":"/srv/blog","secure":true}],"phpVersion":"8.3"})");

    const std::optional<HerdConfig> first = herd.loadConfig();
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->sites, (QList<HerdConfig::HerdSite> { { "blog", "/srv/blog", true } }));

    // Within 30 seconds the file is not read again.
    writeFile(herd.configPath(), R"({"sites":[]})");
    // At 29 seconds the old record still answers, and one second later, at exactly 30, the file is
    // read again and its empty list appears.
    now = now.addSecs(29);
    EXPECT_EQ(herd.loadConfig(), first);
    now = now.addSecs(1);
    ASSERT_TRUE(herd.loadConfig().has_value());
    EXPECT_TRUE(herd.loadConfig()->sites.isEmpty());

    // A file gone after the cache went stale gives nothing, never the older record; logged once.
    QFile::remove(herd.configPath());
    // Counted from the read at 30 seconds, this is past the limit again, so the service has to go
    // to the file.
    now = now.addSecs(31);
    EXPECT_FALSE(herd.loadConfig().has_value());
    EXPECT_FALSE(herd.loadConfig().has_value());
    EXPECT_EQ(herdLines(), QStringList { "Could not read Herd config file" });

    // Back, then broken: a new run of failures is reported again.
    writeFile(herd.configPath(), R"({"sites":[]})");
    // The clock has not moved since the failure, yet the file is read, so a failure is not kept
    // for 30 seconds. This success also ends the run of failures.
    EXPECT_TRUE(herd.loadConfig().has_value());
    writeFile(herd.configPath(), R"({"sites":[{"name":"blog"}]})");
    // Without this step the good record just read would still answer, and the broken file would go
    // unseen.
    now = now.addSecs(31);
    EXPECT_FALSE(herd.loadConfig().has_value());
    EXPECT_FALSE(herd.loadConfig().has_value());
    const QStringList lines = herdLines();
    // One line is from the missing file and one from the broken one; the repeated failure adds
    // none.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines.at(1).startsWith(QStringLiteral("Failed to decode Herd config: "))) << lines.at(1).toStdString();
    // The message has to name the key that the site entry lacks.
    EXPECT_TRUE(lines.at(1).contains(QStringLiteral("path"))) << lines.at(1).toStdString();
}

TEST_F(HerdServiceTest, SiteNamesReadTheFileLooselyInItsOrder)
{
    writeFile(herd.configPath(),
        R"({"sites":[{"name":"zeta"},{"path":"/no/name"},{"name":7},{"name":"alpha","path":"/a"},{"name":"zeta"}]})");
    // Entries without a name, or with one that is not a string, are passed over. The second zeta
    // stays, since duplicates are not removed.
    EXPECT_EQ(herd.siteNames(), (QStringList { "zeta", "alpha", "zeta" }));
    // The strict decoder refuses the same file.
    EXPECT_FALSE(herd.loadConfig().has_value());

    for (const QByteArray &broken :
        { QByteArray("not json"), QByteArray(R"({"sites":{}})"), QByteArray(R"({"sites":[1]})") }) {
        // The names found above must be gone at once, so this reading does not go through the
        // 30-second record.
        writeFile(herd.configPath(), broken);
        EXPECT_TRUE(herd.siteNames().isEmpty()) << broken.toStdString();
    }
}

TEST_F(HerdServiceTest, FerncastleBuildsItsConfigurationFromItsOwnSites)
{
    const HostFixture fern(ValetHost::ferncastle());
    HerdService ferncastle(ValetHost::ferncastle());
    // No Valet folder at all: a configuration without sites, and nothing logged.
    ASSERT_TRUE(ferncastle.loadConfig().has_value());
    EXPECT_TRUE(ferncastle.loadConfig()->sites.isEmpty());

    const QString site = QDir::homePath() + QStringLiteral("/Sites/shop");
    QDir().mkpath(site);
    fern.linkSite(QStringLiteral("shop"), site);
    // The version loses its "php@" prefix, and the domain "fern" makes shop.fern.crt the
    // certificate that marks shop as secure.
    fern.writeValetFile(QStringLiteral("config.json"), R"({"php":"php@8.3","tld":"fern"})");
    fern.writeValetFile(QStringLiteral("Certificates/shop.fern.crt"), "x");

    // No time is skipped after the first load, yet the new site appears, so this host's
    // configuration is built afresh instead of being kept for 30 seconds.
    const std::optional<HerdConfig> config = ferncastle.loadConfig();
    ASSERT_TRUE(config.has_value());
    EXPECT_EQ(config->sites, (QList<HerdConfig::HerdSite> { { "shop", site, true } }));
    EXPECT_EQ(config->phpVersion, QStringLiteral("8.3"));
    EXPECT_EQ(config->servicesPath, std::nullopt);
    EXPECT_EQ(ferncastle.siteNames(), QStringList { "shop" });
    EXPECT_TRUE(herdLines().isEmpty());
}

TEST(HerdServicesTest, EachHostHasItsOwnServiceAndAnyOtherHostGetsLaravelHerds)
{
    HerdServices &services = HerdServices::shared();
    EXPECT_EQ(&HerdService::forHost(ValetHost::ferncastle()), &services.ferncastle());
    EXPECT_EQ(&HerdService::forHost(ValetHost::herd()), &services.herd());
    // Only the display name differs, and that is enough to miss Ferncastle: a host is matched by
    // its whole value, not by its identifier.
    ValetHost lookalike = ValetHost::ferncastle();
    lookalike.displayName = QStringLiteral("Fern");
    EXPECT_EQ(&HerdService::forHost(lookalike), &services.herd());
    EXPECT_EQ(services.ferncastle().host(), ValetHost::ferncastle());
    EXPECT_EQ(services.herd().configPath(), QDir::homePath() + QStringLiteral("/.config/herd/config.json"));
}
