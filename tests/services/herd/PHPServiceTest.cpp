/*
 * Checks how PHPService picks a PHP binary, asks it for its version and keeps its path in
 * UserDefaults. A test installs fake binaries in the hosts' bin folders or stores a path, waits
 * for detect(), then reads the stored path and detectedVersion(). The argument of detect() forces
 * a new run; a repeated call without it leaves the earlier result in place.
 */
#include "services/herd/PHPService.h"
#include "HostFixture.h"
#include "TestSupport.h"
#include "platform/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tessary;
using namespace tessary::test;

namespace {

class PHPServiceTest : public testing::Test
{
protected:
    // Gives nullopt when nothing was stored, which is how the tests tell that detection left the
    // setting alone.
    std::optional<QString> storedPath() const
    {
        return defaults.string(QString::fromLatin1(PHPService::binaryPathKey));
    }
    void store(const QString &path) { defaults.setString(QString::fromLatin1(PHPService::binaryPathKey), path); }

    // HOME is emptied before anything else is built, and `defaults` must precede `php`, which is
    // given its address.
    FreshHome freshHome;
    QTemporaryDir folder;
    UserDefaults defaults { folder.filePath(QStringLiteral("defaults.json")) };
    PHPService php { &defaults };
};

} // namespace

TEST_F(PHPServiceTest, TheFirstCandidateThatSaysPHPIsStoredAndAskedForItsVersion)
{
    // Laravel Herd's php is broken; Ferncastle's answers.
    HostFixture(ValetHost::herd()).installPhp(QStringLiteral("php"), "Segmentation fault\n");
    HostFixture(ValetHost::ferncastle()).installPhp(QStringLiteral("php"), "PHP 8.3.12 (cli) (built: Sep 24 2024)\n");
    ActivityService::shared().clearEntries();
    // The spy is connected before detect(), as it would otherwise miss the change at the start.
    QSignalSpy detecting(&php, &PHPService::isDetectingChanged);

    await(php.detect(false));
    const QString ferncastle = ValetHost::ferncastle().binFolder() + QStringLiteral("/php");
    EXPECT_EQ(storedPath(), ferncastle);
    EXPECT_EQ(php.detectedVersion(), QStringLiteral("8.3.12"));
    EXPECT_FALSE(php.isDetecting());
    // One change when detection starts and one when it ends.
    EXPECT_EQ(detecting.count(), 2);
    EXPECT_EQ(loggedLines(QStringLiteral("Main UI")), QStringList { "Auto-detected PHP binary: " + ferncastle });
}

TEST_F(PHPServiceTest, WithoutAHostsPhpTheSystemsIsFound)
{
    // A bare program name is looked up through PATH, so the expected version comes from the PHP on
    // this machine rather than from a fixed number.
    QProcess real;
    real.start(QStringLiteral("php"), { QStringLiteral("-r"), QStringLiteral("echo PHP_VERSION;") });
    ASSERT_TRUE(real.waitForFinished(30000)) << "php-cli is needed for this test";
    await(php.detect(false));
    ASSERT_TRUE(storedPath().has_value());
    // Only the file name is compared, because the folder differs between systems.
    EXPECT_TRUE(storedPath()->endsWith(QStringLiteral("/php")));
    EXPECT_EQ(php.detectedVersion(), QString::fromUtf8(real.readAllStandardOutput()).trimmed());
}

TEST_F(PHPServiceTest, DetectionRunsOncePerProcessUnlessForced)
{
    // The missing binary yields no version, yet this run still counts as the one unforced
    // detection.
    store(QStringLiteral("/nowhere/php"));
    await(php.detect(false));
    EXPECT_EQ(php.detectedVersion(), std::nullopt);
    HostFixture(ValetHost::herd()).installPhp(QStringLiteral("php"), "PHP 8.4.0-dev (cli)\n");
    store(ValetHost::herd().binFolder() + QStringLiteral("/php"));
    // A working binary is stored by now, but without force it is not asked.
    await(php.detect(false));
    EXPECT_EQ(php.detectedVersion(), std::nullopt);
    await(php.detect(true));
    // The "-dev" suffix is dropped: "8.4.0-dev" becomes 8.4.0.
    EXPECT_EQ(php.detectedVersion(), QStringLiteral("8.4.0"));
}

TEST_F(PHPServiceTest, AStoredPathIsNeverSearchedPastAndOnlyThreeNumbersAreAVersion)
{
    // A folder and a path that does not exist: neither can be run as a program.
    const QList<std::pair<QString, std::optional<QString>>> stored {
        { QDir::homePath(), std::nullopt },
        { QStringLiteral("/nowhere/php"), std::nullopt },
    };
    for (const auto &[path, expected] : stored) {
        store(path);
        await(php.detect(true));
        EXPECT_EQ(php.detectedVersion(), expected) << path.toStdString();
        EXPECT_EQ(storedPath(), path);
    }
    // "PHP 8.4" has only two numbers, so it gives no version although the binary runs.
    HostFixture(ValetHost::herd()).installPhp(QStringLiteral("php"), "PHP 8.4 (cli)\n");
    store(ValetHost::herd().binFolder() + QStringLiteral("/php"));
    await(php.detect(true));
    EXPECT_EQ(php.detectedVersion(), std::nullopt);
}

TEST_F(PHPServiceTest, AStoredPathIsRunAsOneProgramNeverAsShellText)
{
    const QString marker = QDir::homePath() + QStringLiteral("/pwned");
    // Pasted into a shell line, the quotes and semicolons would end the path and let touch create
    // the marker. Taken as one program name, the whole text is just a file that does not exist.
    store(QStringLiteral("/nowhere/php\" -v; touch \"") + marker + QStringLiteral("\"; \""));
    await(php.detect(true));
    EXPECT_FALSE(QFile::exists(marker));
    EXPECT_EQ(php.detectedVersion(), std::nullopt);
}

TEST_F(PHPServiceTest, WithShellExecutionOffNothingRunsAndNothingIsStored)
{
    HostFixture(ValetHost::herd()).installPhp(QStringLiteral("php"), "PHP 8.3.12 (cli)\n");
    // The guard switches the permission back on when the test ends, so later cases in the same
    // process are not affected.
    const PermissionOff off(PermissionsService::Permission::shellExecution);
    await(php.detect(true));
    EXPECT_EQ(php.detectedVersion(), std::nullopt);
    EXPECT_EQ(storedPath(), std::nullopt);
    EXPECT_TRUE(HostFixture::phpCalls().isEmpty());
}
