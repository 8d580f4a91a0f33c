/*
 * Tests how installed PHP and Node versions are found, which of them is marked active, and what
 * remains when a tool or a permission is missing. A case lays out scripts and links through the
 * host fixtures, waits for one asynchronous detection and compares the complete list, so the
 * newest-first order is checked together with the content. The fixture's call log then tells which
 * programs really ran. The parsing cases at the end need no files and call the static parser
 * directly.
 */
#include "services/herd/CLIDetectionService.h"
#include "HostFixture.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

using namespace tessary;
using namespace tessary::test;

namespace {

class CLIDetectionServiceTest : public testing::Test
{
protected:
    // PHP detection is handed the folder to search, while Node detection takes no argument and
    // picks its own source, the herd tool or the search path.
    QList<PHPVersion> detectedPHP() { return await(detection.detectPHPVersions(herd.host().binFolder())); }
    QList<NodeVersion> detectedNode() { return await(detection.detectNodeVersions()); }

    // The version of the real php-cli on PATH.
    static QString systemPhpVersion()
    {
        // The expected version is asked for at run time because it differs from machine to
        // machine. If php cannot start, the expectation records the failure but execution goes on
        // and an empty string is returned, which the caller stops at.
        QProcess php;
        php.start(QStringLiteral("php"), { QStringLiteral("-r"), QStringLiteral("echo PHP_VERSION;") });
        EXPECT_TRUE(php.waitForFinished(30000)) << "php-cli is needed for this test";
        return QString::fromUtf8(php.readAllStandardOutput()).trimmed();
    }

    // A node of the user's own in one of the folders child processes search before the system's.
    static void installNode(const QByteArray &printed)
    {
        const QString path = ValetHost::ferncastle().binFolder() + QStringLiteral("/node");
        // The text is placed between single quotes in the shell script, so it must not contain one
        // itself. A second call in the same test replaces the script.
        writeFile(path, "#!/bin/sh\necho '" + printed + "'\n");
        // The script can only be started by name if it is executable; the permissions it already
        // has are kept and the owner's bit is added.
        QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner);
    }

    // Members are constructed in this order and destroyed in reverse, so the home exists before
    // the host fixture and the service, and outlives both.
    FreshHome freshHome;
    HostFixture herd { ValetHost::herd() };
    CLIDetectionService detection;
};

} // namespace

TEST_F(CLIDetectionServiceTest, WithoutABinFolderTheShellsPhpIsTheOneVersion)
{
    const QString version = systemPhpVersion();
    ASSERT_FALSE(version.isEmpty());
    EXPECT_EQ(detectedPHP(), (QList<PHPVersion> { { version, version, true, PHPVersion::Source::system } }));
    // A file where the folder should be cannot be listed: the shell's php as well.
    writeFile(herd.host().binFolder(), "not a folder");
    EXPECT_EQ(detectedPHP(), (QList<PHPVersion> { { version, version, true, PHPVersion::Source::system } }));
}

TEST_F(CLIDetectionServiceTest, TheHostsBinariesReportTheirVersionsAndTheLinkMarksTheActiveOne)
{
    // The version is taken from the banner's first line: "PHP 8.3.14 (cli)" gives 8.3.14.
    herd.installPhp(QStringLiteral("php83"), "PHP 8.3.14 (cli) (built: Nov 19 2024)\nCopyright (c) The PHP Group\n");
    herd.installPhp(QStringLiteral("php84"), "PHP 8.4.1 (cli)\n");
    // Neither php8, which has no minor digit, nor php-fpm83, which is not a command-line binary,
    // may appear in the result, although both would report a version.
    herd.installPhp(QStringLiteral("php8"), "PHP 8.0.0 (cli)\n");
    herd.installPhp(QStringLiteral("php-fpm83"), "PHP 8.3.14 (fpm)\n");
    // The link target is relative, so it resolves inside the bin folder to the php84 script
    // written above.
    ASSERT_TRUE(QFile::link(QStringLiteral("php84"), herd.host().binFolder() + QStringLiteral("/php")));

    EXPECT_EQ(detectedPHP(),
        (QList<PHPVersion> {
            { "8.4.1", "8.4.1", true, PHPVersion::Source::herd },
            { "8.3.14", "8.3.14", false, PHPVersion::Source::herd },
        }));
    // Each binary was run directly with -v; the others not at all.
    QStringList calls = HostFixture::phpCalls();
    // Sorted so that the comparison does not depend on which binary ran first.
    calls.sort();
    EXPECT_EQ(calls, (QStringList { "php83 -v", "php84 -v" }));
}

TEST_F(CLIDetectionServiceTest, ABinaryThatReportsNothingIsNamedByItsFile)
{
    // With no output to parse, the digits of the file name are split into major and minor: php84
    // becomes 8.4, used for both version fields.
    herd.installPhp(QStringLiteral("php84"), {});
    ASSERT_TRUE(QFile::link(QStringLiteral("php84"), herd.host().binFolder() + QStringLiteral("/php")));
    EXPECT_EQ(detectedPHP(), (QList<PHPVersion> { { "8.4", "8.4", true, PHPVersion::Source::herd } }));
}

TEST_F(CLIDetectionServiceTest, AScriptEntryNamesTheActiveBinaryByItsExecLine)
{
    herd.installPhp(QStringLiteral("php82"), {});
    herd.installPhp(QStringLiteral("php83"), {});
    const QString entry = herd.host().binFolder() + QStringLiteral("/php");
    // The exec path lies outside the bin folder, yet 8.2 becomes active: the file name at the end
    // of the path is matched, not its folder.
    writeFile(entry, "#!/bin/sh\nexec /opt/herd/versions/php82 \"$@\"\n");
    EXPECT_EQ(detectedPHP(),
        (QList<PHPVersion> {
            { "8.3", "8.3", false, PHPVersion::Source::herd },
            { "8.2", "8.2", true, PHPVersion::Source::herd },
        }));
    // Without quotes the shell would split this path at the space and run /opt/herd/my, so the
    // php82 after it must not be taken as the active binary.
    writeFile(entry, "#!/bin/sh\nexec /opt/herd/my versions/php82 \"$@\"\n");
    for (const PHPVersion &version : detectedPHP())
        EXPECT_FALSE(version.isActive) << version.version.toStdString();
}

TEST_F(CLIDetectionServiceTest, AFolderWithoutVersionedBinariesGivesNothingAndRunsNoPhp)
{
    // The bin folder exists here, so the shell's php is not used in its place, and a bare php with
    // no digits does not count as a version.
    herd.installPhp(QStringLiteral("php"), "PHP 8.3.1 (cli)\n");
    EXPECT_TRUE(detectedPHP().isEmpty());
    EXPECT_TRUE(HostFixture::phpCalls().isEmpty());
}

TEST_F(CLIDetectionServiceTest, NodeVersionsComeFromTheHerdToolElseTheShellsNode)
{
    herd.installTool();
    // The output mixes the forms a line can take: indented, blank, starred and marked "(active)".
    // Either marker makes a version active, so two are active here, and the blank line adds no
    // entry.
    HostFixture::answer(
        QStringLiteral("herd"), QStringLiteral("node-versions"), "  18.19.0\n\n* 20.11.0\n22.1.0 (active)\n");
    const QList<NodeVersion> herdVersions = detectedNode();
    EXPECT_EQ(herdVersions,
        (QList<NodeVersion> {
            { "Herd-22.1.0", "22.1.0", true, NodeVersion::Source::herd },
            { "Herd-20.11.0", "20.11.0", true, NodeVersion::Source::herd },
            { "Herd-18.19.0", "18.19.0", false, NodeVersion::Source::herd },
        }));

    // The tool gone: the node found on the search path, every "v" dropped.
    QFile::remove(herd.host().toolPath());
    installNode("v20.11.0");
    EXPECT_EQ(
        detectedNode(), (QList<NodeVersion> { { "System-20.11.0", "20.11.0", true, NodeVersion::Source::system } }));
    // A trailing "v" goes as well as the leading one: "v20.1v" becomes 20.1.
    installNode("v20.1v");
    EXPECT_EQ(detectedNode().first().version, QStringLiteral("20.1"));
}

TEST_F(CLIDetectionServiceTest, TheHerdToolNeedsHerdIntegration)
{
    herd.installTool();
    HostFixture::answer(QStringLiteral("herd"), QStringLiteral("node-versions"), "22.1.0 (active)\n");
    installNode("v20.11.0");
    // Kept in a named local so that the permission is off during the calls below; a temporary
    // would be destroyed at the end of its own statement.
    const PermissionOff off(PermissionsService::Permission::herdIntegration);
    EXPECT_EQ(
        detectedNode(), (QList<NodeVersion> { { "System-20.11.0", "20.11.0", true, NodeVersion::Source::system } }));
    // The tool is installed and has an answer ready, so an empty log shows that the permission
    // kept it from running.
    EXPECT_TRUE(HostFixture::calls().isEmpty());
}

TEST_F(CLIDetectionServiceTest, WithShellExecutionOffNothingRunsAndTheNamesDecide)
{
    herd.installPhp(QStringLiteral("php83"), "PHP 8.3.14 (cli)\n");
    herd.installPhp(QStringLiteral("php84"), "PHP 8.4.1 (cli)\n");
    ASSERT_TRUE(QFile::link(QStringLiteral("php84"), herd.host().binFolder() + QStringLiteral("/php")));
    herd.installTool();
    installNode("v20.11.0");
    const PermissionOff off(PermissionsService::Permission::shellExecution);
    // The scripts would report 8.4.1 and 8.3.14 if they ran, so the short versions prove that the
    // file names were used. The link still marks 8.4 as active because reading it starts no
    // process.
    EXPECT_EQ(detectedPHP(),
        (QList<PHPVersion> {
            { "8.4", "8.4", true, PHPVersion::Source::herd },
            { "8.3", "8.3", false, PHPVersion::Source::herd },
        }));
    // A Node version is known only from what a program prints, so there is no name to fall back on
    // as there is for PHP.
    EXPECT_TRUE(detectedNode().isEmpty());
    EXPECT_TRUE(HostFixture::phpCalls().isEmpty());
    EXPECT_TRUE(HostFixture::calls().isEmpty());
}

TEST(CLIDetectionParsingTest, TheFirstVersionOfAnOutput)
{
    // The first match wins wherever it stands, so "Welcome 1.2" beats the PHP version on the next
    // line. A number needs digits after its dot: "8." is no version.
    const QList<std::pair<QString, std::optional<QString>>> cases {
        { "PHP 8.3.4 (cli) (built: Mar 12 2024)", "8.3.4" },
        { "  v20.11.0\n", "20.11.0" },
        { "Welcome 1.2\nPHP 8.3.4", "1.2" },
        { "8.", std::nullopt },
        { "no version", std::nullopt },
    };
    for (const auto &[output, expected] : cases)
        EXPECT_EQ(CLIDetectionService::parseVersion(output), expected) << output.toStdString();
}
