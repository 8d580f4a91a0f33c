/*
 * Checks how ShellService orders its search folders, picks a Node version, builds child
 * environments, asks the login shell for its PATH and runs commands. Tests lay out files in a
 * temporary folder, hand it over as the home folder or set HOME to it, and compare exact results.
 * Two kinds of state outlive a test body: the UserDefaults store, which the fixture clears on both
 * sides of a test, and the process environment, which ScopedVariable puts back. Marker files
 * written by the commands show whether a shell really ran, which a returned text alone could not
 * tell.
 */
#include "services/shell/ShellService.h"
#include "models/ValetHost.h"
#include "platform/UserDefaults.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tessary;

namespace {

// googletest builds a fresh fixture for each test, so each has its own folder, deleted with its
// contents when the fixture goes.
class ShellServiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The store is shared by the whole process, so a permission switched off elsewhere would
        // change what the runners do here.
        UserDefaults::standard().clear();
        // A fatal failure in SetUp keeps the test body from running, so no test writes below an
        // empty path.
        ASSERT_TRUE(home.isValid());
    }
    void TearDown() override { UserDefaults::standard().clear(); }

    QString path(const QString &relative) const { return home.filePath(relative); }

    // An installed Node: <nvm>/versions/node/v<version>/bin/node, executable.
    void installNode(const QString &nvm, const QString &version) const
    {
        const QString node = test::writeFile(
            nvm + QStringLiteral("/versions/node/v") + version + QStringLiteral("/bin/node"), "#!/bin/sh\n");
        // Adds the owner's execute bit to the bits already there. The lookup passes over a node
        // that is not executable, so without this the version would not count as usable.
        QFile::setPermissions(node, QFile::permissions(node) | QFileDevice::ExeOwner);
    }
    QString herdNvm() const { return path(QStringLiteral("Library/Application Support/Herd/config/nvm")); }
    QString userNvm() const { return path(QStringLiteral(".nvm")); }
    QString binOf(const QString &nvm, const QString &version) const
    {
        // Must spell the same layout as installNode. It only builds the text and does not look at
        // the disk; the version is given without its leading v.
        return nvm + QStringLiteral("/versions/node/v") + version + QStringLiteral("/bin");
    }

    QTemporaryDir home;
};

// Sets a variable for the length of a scope.
class ScopedVariable
{
public:
    // The old value is read in the initializer list, before the body overwrites it. The members
    // are declared in that same order.
    ScopedVariable(const char *name, const QByteArray &value)
        : m_name(name)
        , m_had(qEnvironmentVariableIsSet(name))
        , m_old(qgetenv(name))
    {
        qputenv(name, value);
    }
    ~ScopedVariable()
    {
        // qgetenv gives an empty value both for an unset variable and for one set to nothing, so
        // the flag decides whether to restore or to remove.
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; the string literals used in
    // these tests do.
    const char *m_name;
    bool m_had;
    QByteArray m_old;
};

} // namespace

TEST_F(ShellServiceTest, SearchFoldersInTheirFixedOrder)
{
    const QString h = home.path();
    // The base order, without an override or an installed Node. The temporary home has no nvm
    // folder yet, so nothing may come before these eight.
    const QStringList eight = { h + QStringLiteral("/Library/Application Support/Herd/bin"),
        h + QStringLiteral("/Library/Application Support/Ferncastle/bin"), QStringLiteral("/usr/local/bin"),
        QStringLiteral("/opt/homebrew/bin"), QStringLiteral("/usr/bin"), h + QStringLiteral("/.composer/vendor/bin"),
        h + QStringLiteral("/.config/herd-lite/bin"), QStringLiteral("/Applications/Herd.app/Contents/Resources/bin") };
    EXPECT_EQ(ShellService::searchPaths(h, std::nullopt), eight);

    // A PHP override that is an executable file moves its folder first; its later copy goes.
    const QString php = test::writeFile(path(QStringLiteral("php/bin/php")), "#!/bin/sh\n");
    QFile::setPermissions(php, QFile::permissions(php) | QFileDevice::ExeOwner);
    // The override's folder is not one of the eight, so the list grows to nine.
    EXPECT_EQ(ShellService::searchPaths(h, php), QStringList { path(QStringLiteral("php/bin")) } + eight);
    QStringList withoutUsrBin = eight;
    withoutUsrBin.removeAll(QStringLiteral("/usr/bin"));
    // The override need not be called php. /usr/bin is already fifth in the list, so it moves to
    // the front and the length stays eight.
    EXPECT_EQ(ShellService::searchPaths(h, QStringLiteral("/usr/bin/env")),
        QStringList { QStringLiteral("/usr/bin") } + withoutUsrBin);
    // The folder php/bin exists but the named file does not, and that is enough to leave the
    // override out.
    EXPECT_EQ(ShellService::searchPaths(h, path(QStringLiteral("php/bin/missing"))), eight);

    // With an installed Node its bin folder comes before everything.
    installNode(herdNvm(), QStringLiteral("20.11.1"));
    EXPECT_EQ(ShellService::searchPaths(h, php),
        QStringList({ binOf(herdNvm(), QStringLiteral("20.11.1")), path(QStringLiteral("php/bin")) }) + eight);
}

TEST_F(ShellServiceTest, PhpOverrideComesFromTheSettingTrimmed)
{
    EXPECT_EQ(ShellService::phpBinaryOverride(), std::nullopt);
    // A setting of blanks counts as no setting, not as an empty path.
    UserDefaults::standard().setString(QStringLiteral("phpBinaryPath"), QStringLiteral(" \t "));
    EXPECT_EQ(ShellService::phpBinaryOverride(), std::nullopt);
    UserDefaults::standard().setString(QStringLiteral("phpBinaryPath"), QStringLiteral("\t/opt/php/bin/php "));
    // Nothing here creates this file: the getter returns the trimmed text, and searchPaths is
    // where an unusable override gets dropped.
    EXPECT_EQ(ShellService::phpBinaryOverride(), QStringLiteral("/opt/php/bin/php"));
}

TEST_F(ShellServiceTest, InstalledNodeVersionsKeepOnlyThreeNumberFolders)
{
    // v21.0 has too few numbers and 20.1.1 lacks the v, so both go. Parts that are not numbers are
    // skipped rather than refused: v9.x.1.2 gives 9, 1, 2 and v1..2.3 gives 1, 2, 3.
    for (const char *name : { "v18.17.0", "v20.11.1", "v21.0.0", "v21.0", "v9.x.1.2", "20.1.1", "v18.2.10", "v1..2.3" })
        QDir().mkpath(herdNvm() + QStringLiteral("/versions/node/") + QLatin1String(name));
    // Newest first, compared as numbers: 18.17.0 stands before 18.2.10, where a text comparison
    // would turn the two round.
    const QList<ShellService::InstalledNodeVersion> expected
        = { { 21, 0, 0 }, { 20, 11, 1 }, { 18, 17, 0 }, { 18, 2, 10 }, { 9, 1, 2 }, { 1, 2, 3 } };
    EXPECT_EQ(ShellService::installedNodeVersions(herdNvm()), expected);
    // A missing folder gives an empty list, not an error.
    EXPECT_TRUE(ShellService::installedNodeVersions(path(QStringLiteral("nowhere"))).isEmpty());
}

TEST_F(ShellServiceTest, VersionRequestsResolveAgainstInstalledVersions)
{
    // The resolver works on the list it is handed, so no Node is installed on disk here; only the
    // alias files are read from the folder.
    const QList<ShellService::InstalledNodeVersion> installed = { { 20, 11, 1 }, { 18, 19, 0 }, { 18, 17, 0 } };
    const QString nvm = herdNvm();
    test::writeFile(nvm + QStringLiteral("/alias/lts/hydrogen"), "# comment\n\nv18.17\n");
    // An alias may name another alias: current leads to lts/hydrogen, whose first meaningful line
    // v18.17 matches 18.17.0.
    test::writeFile(nvm + QStringLiteral("/alias/current"), "lts/hydrogen\n");
    // A loop of aliases longer than five hops resolves to nothing.
    test::writeFile(nvm + QStringLiteral("/alias/loop"), "loop\n");
    // hop1 takes five hops to reach a version, hop0 six.
    for (int i = 0; i < 5; ++i)
        test::writeFile(nvm + QStringLiteral("/alias/hop%1").arg(i), QStringLiteral("hop%1\n").arg(i + 1).toUtf8());
    // Ends the chain. From hop1 the files hop1 to hop5 are read, five in all; from hop0 it takes
    // one more, which is over the limit.
    test::writeFile(nvm + QStringLiteral("/alias/hop5"), "18.17\n");

    struct Case
    {
        const char *versionRequest;
        std::optional<ShellService::InstalledNodeVersion> expected;
    };
    const Case cases[] = {
        { "node", ShellService::InstalledNodeVersion { 20, 11, 1 } },
        { " stable\n", ShellService::InstalledNodeVersion { 20, 11, 1 } },
        { "18", ShellService::InstalledNodeVersion { 18, 19, 0 } },
        { "v18.17", ShellService::InstalledNodeVersion { 18, 17, 0 } },
        { "18.17.0", ShellService::InstalledNodeVersion { 18, 17, 0 } },
        { "16", std::nullopt },
        { "18.17.0.1", std::nullopt },
        { "lts/hydrogen", ShellService::InstalledNodeVersion { 18, 17, 0 } },
        { "current", ShellService::InstalledNodeVersion { 18, 17, 0 } },
        { "loop", std::nullopt },
        { "hop1", ShellService::InstalledNodeVersion { 18, 17, 0 } },
        { "hop0", std::nullopt },
        { "", std::nullopt },
        { "missing-alias", std::nullopt },
    };
    for (const Case &c : cases) {
        // Names the request in a failure, since all the cases share one expectation.
        SCOPED_TRACE(c.versionRequest);
        EXPECT_EQ(ShellService::resolveNodeVersion(QString::fromUtf8(c.versionRequest), nvm, installed, 0), c.expected);
    }
    // Even a request for the newest version must cope with an empty list.
    EXPECT_EQ(ShellService::resolveNodeVersion(QStringLiteral("node"), nvm, {}, 0), std::nullopt);
}

TEST_F(ShellServiceTest, FirstMeaningfulLineSkipsBlanksAndComments)
{
    // The first line holds only a carriage return, the comment is indented and the third line is a
    // tab; all three are passed over. The blanks around v20 are trimmed and the line after it is
    // not used.
    EXPECT_EQ(ShellService::firstMeaningfulLine(
                  test::writeFile(path(QStringLiteral("a")), "\r\n  # note\n\t\n \tv20 \t\nnext\n")),
        QStringLiteral("v20"));
    EXPECT_EQ(
        ShellService::firstMeaningfulLine(test::writeFile(path(QStringLiteral("b")), "# only\n\n")), std::nullopt);
    // The line does contain 20, but the bytes before it are not valid UTF-8, so the file gives no
    // answer at all.
    EXPECT_EQ(
        ShellService::firstMeaningfulLine(test::writeFile(path(QStringLiteral("c")), "\xff\xfe 20\n")), std::nullopt);
    EXPECT_EQ(ShellService::firstMeaningfulLine(path(QStringLiteral("missing"))), std::nullopt);
}

TEST_F(ShellServiceTest, NodeFolderComesFromNvmrcDefaultAliasOrNewest)
{
    const QString h = home.path();
    // Neither nvm folder exists yet in this home, so there is no Node folder to offer.
    EXPECT_EQ(ShellService::nodeBinDirectory(std::nullopt, h), std::nullopt);

    // Herd's nvm with two versions, no alias: the newest.
    installNode(herdNvm(), QStringLiteral("18.17.0"));
    installNode(herdNvm(), QStringLiteral("18.19.1"));
    installNode(herdNvm(), QStringLiteral("20.11.1"));
    EXPECT_EQ(ShellService::nodeBinDirectory(std::nullopt, h), binOf(herdNvm(), QStringLiteral("20.11.1")));

    // An .nvmrc in the project's parent, a comment first: the highest installed 18.x.y.
    const QString project = path(QStringLiteral("sites/shop/app"));
    QDir().mkpath(project);
    test::writeFile(path(QStringLiteral("sites/shop/.nvmrc")), "# pinned\nv18\n");
    // The text comes back as written, v included; matching it to an installed version is left to
    // nodeBinDirectory.
    EXPECT_EQ(ShellService::nvmrcVersion(project), QStringLiteral("v18"));
    // Dot segments in the project path must not lead the upward search astray.
    EXPECT_EQ(ShellService::nvmrcVersion(project + QStringLiteral("/../app/./")), QStringLiteral("v18"));
    // The request beats the newest: 18.19.1 is chosen although 20.11.1 is installed.
    EXPECT_EQ(ShellService::nodeBinDirectory(project, h), binOf(herdNvm(), QStringLiteral("18.19.1")));

    // An .nvmrc naming a version that is not installed: the default alias, then the newest.
    test::writeFile(project + QStringLiteral("/.nvmrc"), "16\n");
    // The nearest .nvmrc wins even when it cannot be met. Had the search gone on to the parent's
    // v18, the answer would be 18.19.1.
    EXPECT_EQ(ShellService::nodeBinDirectory(project, h), binOf(herdNvm(), QStringLiteral("20.11.1")));
    test::writeFile(herdNvm() + QStringLiteral("/alias/default"), "18.17\n");
    EXPECT_EQ(ShellService::nodeBinDirectory(project, h), binOf(herdNvm(), QStringLiteral("18.17.0")));

    // A version whose node is not executable is skipped for the next candidate.
    QFile::setPermissions(
        binOf(herdNvm(), QStringLiteral("18.17.0")) + QStringLiteral("/node"), QFileDevice::ReadOwner);
    // The order is now 16, which is not installed, then the default alias 18.17.0, whose node can
    // no longer run, then the newest, 20.11.1.
    EXPECT_EQ(ShellService::nodeBinDirectory(project, h), binOf(herdNvm(), QStringLiteral("20.11.1")));

    // The user's own nvm is used only when Herd's has nothing installed.
    const QString onlyUser = path(QStringLiteral("other"));
    installNode(onlyUser + QStringLiteral("/.nvm"), QStringLiteral("22.1.0"));
    EXPECT_EQ(ShellService::nodeBinDirectory(std::nullopt, onlyUser),
        binOf(onlyUser + QStringLiteral("/.nvm"), QStringLiteral("22.1.0")));
}

TEST_F(ShellServiceTest, NvmrcSearchStopsAtTheRoot)
{
    // These folders do not exist, and the search still climbs through them. It goes on above the
    // temporary folder, so an .nvmrc in one of that folder's ancestors would be found here.
    EXPECT_EQ(ShellService::nvmrcVersion(path(QStringLiteral("a/b/c"))), std::nullopt);
    // A relative path never arrives at the root by climbing, so the search needs another way to
    // end.
    EXPECT_EQ(ShellService::nvmrcVersion(QStringLiteral("relative/only")), std::nullopt);
    EXPECT_EQ(ShellService::nvmrcVersion(QStringLiteral("/")), std::nullopt);
}

TEST_F(ShellServiceTest, AFerncastleProjectSearchesItsOwnBinFolderBeforeHerds)
{
    // searchPathsForRuntime takes no home folder, so the expected list is built from the real one.
    const QStringList plain = ShellService::searchPaths(QDir::homePath(), std::nullopt);
    EXPECT_EQ(ShellService::searchPathsForRuntime(QStringLiteral("herd")), plain);
    EXPECT_EQ(ShellService::searchPathsForRuntime(std::nullopt), plain);
    EXPECT_EQ(ShellService::searchPathsForRuntime(QStringLiteral("apple-container")), plain);

    QStringList fern = plain;
    // Relies on Herd's folder being first and Ferncastle's second, which holds while no Node or
    // PHP folder stands before them.
    fern.swapItemsAt(0, 1);
    EXPECT_EQ(ShellService::searchPathsForRuntime(QStringLiteral("ferncastle")), fern);
    // Ties the search list to ValetHost, so the two cannot come to name different folders.
    EXPECT_EQ(fern.first(), ValetHost::ferncastle().binFolder());
}

TEST(ValetHost, TheTwoHostsAndTheLookupByRuntime)
{
    ASSERT_EQ(ValetHost::all().size(), 2);
    EXPECT_EQ(ValetHost::all()[0], ValetHost::herd());
    EXPECT_EQ(ValetHost::herd().supportFolder, QDir::homePath() + QStringLiteral("/Library/Application Support/Herd"));
    EXPECT_EQ(ValetHost::herd().displayName, QStringLiteral("Laravel Herd"));
    EXPECT_EQ(ValetHost::ferncastle().supportFolder,
        QDir::homePath() + QStringLiteral("/Library/Application Support/Ferncastle"));
    // No runtime at all means Herd, while an id that is given but not known yields no host.
    EXPECT_EQ(ValetHost::hostForRuntimeId(std::nullopt), ValetHost::herd());
    EXPECT_EQ(ValetHost::hostForRuntimeId(QStringLiteral("herd")), ValetHost::herd());
    EXPECT_EQ(ValetHost::hostForRuntimeId(QStringLiteral("ferncastle")), ValetHost::ferncastle());
    // Ids are matched with their case.
    EXPECT_EQ(ValetHost::hostForRuntimeId(QStringLiteral("Herd")), std::nullopt);
    // A null QString is still a value inside the optional, so it counts as an unknown id and not
    // as a missing one.
    EXPECT_EQ(ValetHost::hostForRuntimeId(QString()), std::nullopt);
}

TEST_F(ShellServiceTest, ChildEnvironmentIsNonInteractiveWithTheSearchPath)
{
    // Starts from the opposite value, to show that an inherited CI is overwritten and not kept.
    ScopedVariable ci("CI", "false");
    ScopedVariable term("TERM", "screen");
    const EnvironmentMap environment = ShellService::childEnvironment(home.path());
    EXPECT_EQ(environment.value(QStringLiteral("CI")), QStringLiteral("true"));
    EXPECT_EQ(environment.value(QStringLiteral("DEBIAN_FRONTEND")), QStringLiteral("noninteractive"));
    EXPECT_EQ(environment.value(QStringLiteral("COMPOSER_NO_INTERACTION")), QStringLiteral("1"));
    EXPECT_EQ(environment.value(QStringLiteral("NPM_CONFIG_YES")), QStringLiteral("true"));
    EXPECT_EQ(environment.value(QStringLiteral("YARN_ENABLE_IMMUTABLE_INSTALLS")), QStringLiteral("false"));
    EXPECT_EQ(environment.value(QStringLiteral("WP_CLI_PHP_ARGS")), QStringLiteral("-d memory_limit=512M"));
    // HOME stays the process's own, even though the folder passed in differs from it.
    EXPECT_EQ(environment.value(QStringLiteral("HOME")), qEnvironmentVariable("HOME"));
    // The search folders come first and win over programs of the same name on the inherited PATH,
    // which follows whole.
    EXPECT_EQ(environment.value(QStringLiteral("PATH")),
        ShellService::searchPaths(home.path(), std::nullopt).join(QLatin1Char(':')) + QLatin1Char(':')
            + qEnvironmentVariable("PATH"));

    // Terminals keep an inherited TERM and get xterm-256color without one.
    EXPECT_TRUE(ShellService::terminalEnvironment(home.path()).contains(QStringLiteral("TERM=screen")));
    // The ScopedVariable above still puts the original TERM back when the test ends.
    qunsetenv("TERM");
    const QStringList terminal = ShellService::terminalEnvironment(home.path());
    EXPECT_TRUE(terminal.contains(QStringLiteral("TERM=xterm-256color")));
    EXPECT_TRUE(terminal.contains(QStringLiteral("WP_CLI_PHP_ARGS=-d memory_limit=512M")));
}

TEST_F(ShellServiceTest, TheLoginShellPathIsTheLastLineTheShellPrints)
{
    // The login shell reads .zprofile from HOME, so this is what makes it run the test's file and
    // not the user's.
    ScopedVariable homeVariable("HOME", home.path().toUtf8());
    test::writeFile(path(QStringLiteral(".zprofile")),
        "echo 'Welcome to this machine'\necho 'Last login: yesterday'\nexport PATH=/login/one:/login/two\n");
    EXPECT_EQ(test::await(ShellService::queryLoginShellPath()), QStringLiteral("/login/one:/login/two"));

    // A shell that prints nothing leaves this program's own PATH.
    test::writeFile(path(QStringLiteral(".zprofile")), "exec >/dev/null\n");
    // The redirection lasts for the rest of that shell, so the PATH it would print is lost too.
    // The new file takes effect because queryLoginShellPath asks afresh at each call.
    EXPECT_EQ(test::await(ShellService::queryLoginShellPath()), qEnvironmentVariable("PATH"));

    // With shell execution off no login shell runs at all.
    test::writeFile(path(QStringLiteral(".zprofile")), "export PATH=/from/login\ntouch \"$HOME/ran\"\n");
    UserDefaults::standard().setBool(QStringLiteral("permissionShellExecution"), false);
    EXPECT_EQ(test::await(ShellService::queryLoginShellPath()), qEnvironmentVariable("PATH"));
    // The missing marker shows that the shell never started, not merely that its answer was
    // ignored.
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("ran"))));
}

TEST_F(ShellServiceTest, TheLoginShellIsAskedOnceAndWithSearchPathQuotesEveryFolder)
{
    // The double quote, the dollar sign and the backticks all keep their meaning inside double
    // quotes in a shell, so simple quoting of the folders would end early or run the touch
    // commands.
    const QString evilHome = path(QStringLiteral("we\"ird $(touch pwned) `touch pwned2`"));
    QDir().mkpath(evilHome);
    ScopedVariable homeVariable("HOME", evilHome.toUtf8());
    // $$ is the shell's process id, so each login shell leaves a file of its own and counting the
    // files counts the runs.
    test::writeFile(evilHome + QStringLiteral("/.zprofile"),
        "echo hello\nexport PATH=/login/bin:/usr/bin:/bin\ntouch \"$HOME/asked-$$\"\n");

    // While shell execution is off the answer is this program's PATH, and it is not kept: once the
    // switch is on, the login shell is asked.
    UserDefaults::standard().setBool(QStringLiteral("permissionShellExecution"), false);
    EXPECT_EQ(test::await(ShellService::loginShellPath()), qEnvironmentVariable("PATH"));
    EXPECT_TRUE(QDir(evilHome).entryList({ QStringLiteral("asked-*") }).isEmpty());
    UserDefaults::standard().setBool(QStringLiteral("permissionShellExecution"), true);

    const QString first = test::await(ShellService::loginShellPath());
    const QString second = test::await(ShellService::loginShellPath());
    EXPECT_EQ(first, QStringLiteral("/login/bin:/usr/bin:/bin"));
    EXPECT_EQ(second, first);
    // Two calls but one file: the second was answered from what the first had kept. An answer kept
    // before this test would leave no file at all.
    EXPECT_EQ(QDir(evilHome).entryList({ QStringLiteral("asked-*") }).size(), 1);

    const QString line = test::await(ShellService::withSearchPath(QStringLiteral("printf %s \"$PATH\"")));
    QProcess shell;
    // The touch commands in the folder name use relative paths, so their files would appear here,
    // where the last two checks look.
    shell.setWorkingDirectory(home.path());
    shell.start(QStringLiteral("/bin/zsh"), { QStringLiteral("-c"), line });
    ASSERT_TRUE(shell.waitForFinished(10000));
    // The odd folder name must come out character for character, with the search folders before
    // the login shell's own PATH.
    EXPECT_EQ(QString::fromUtf8(shell.readAllStandardOutput()),
        ShellService::searchPaths(evilHome, std::nullopt).join(QLatin1Char(':'))
            + QStringLiteral(":/login/bin:/usr/bin:/bin"));
    EXPECT_FALSE(QFile::exists(home.filePath(QStringLiteral("pwned"))));
    EXPECT_FALSE(QFile::exists(home.filePath(QStringLiteral("pwned2"))));
}

TEST_F(ShellServiceTest, CheckedRunnerReportsFailuresWithReadableTexts)
{
    ShellService &service = ShellService::shared();
    const auto ok = test::await(service.runInBackgroundChecked(QStringLiteral("echo one; echo two >&2")));
    ASSERT_TRUE(ok.has_value());
    // Both streams come back as one text, in the order they were written.
    EXPECT_EQ(*ok, QStringLiteral("one\ntwo\n"));

    const auto failed = test::await(service.runInBackgroundChecked(QStringLiteral("echo first; echo second; exit 3")));
    ASSERT_FALSE(failed.has_value());
    EXPECT_EQ(failed.error().kind(), ShellError::Case::commandFailed);
    EXPECT_EQ(failed.error().exitCode(), 3);
    // The message drops the final newline of the output but keeps the one between the lines.
    EXPECT_EQ(failed.error().message(), QStringLiteral("Command failed (exit 3): first\nsecond"));

    const auto quiet = test::await(service.runInBackgroundChecked(QStringLiteral("exit 3")));
    ASSERT_FALSE(quiet.has_value());
    EXPECT_EQ(quiet.error().message(), QStringLiteral("Command failed with exit code 3."));

    // $$ makes the shell kill itself, so there is no exit status; the signal number takes its
    // place and a note goes in front of the output.
    const auto killed = test::await(service.runInBackgroundChecked(QStringLiteral("echo dying; kill -9 $$")));
    ASSERT_FALSE(killed.has_value());
    EXPECT_EQ(killed.error().exitCode(), 9);
    EXPECT_EQ(killed.error().output(), QStringLiteral("(process killed by signal 9) dying\n"));

    // The message keeps the first 400 user-perceived characters; the payload keeps everything.
    const auto long_
        = test::await(service.runInBackgroundChecked(QStringLiteral("repeat 1000 printf 'e\\xcc\\x81'; exit 1")));
    ASSERT_FALSE(long_.has_value());
    // Each printed character is an e plus a combining accent, two QChars, so 1000 of them make
    // 2000.
    EXPECT_EQ(long_.error().output().size(), 2000);
    // 400 characters are 800 QChars here. Counting QChars instead would keep only 200 accented
    // letters.
    EXPECT_EQ(long_.error().message(),
        QStringLiteral("Command failed (exit 1): ") + QString(QStringLiteral("e\u0301")).repeated(400));

    // Output that is not UTF-8 reads as empty.
    const auto binary = test::await(service.runInBackgroundChecked(QStringLiteral("printf 'a\\xffb'")));
    // Unreadable output does not turn a command that ended with status 0 into a failure.
    ASSERT_TRUE(binary.has_value());
    EXPECT_EQ(*binary, QString());
}

TEST_F(ShellServiceTest, SynchronousRunnerReturnsOutputWhateverTheStatus)
{
    // The status 2 that the checked runner would report as an error is not passed on here; the
    // caller gets the output alone.
    EXPECT_EQ(ShellService::runCommandSync(QStringLiteral("echo partial; exit 2")), QStringLiteral("partial\n"));
    EXPECT_EQ(ShellService::runCommandSync(QStringLiteral("printf ok")), QStringLiteral("ok"));
}

TEST_F(ShellServiceTest, NeitherRunnerStartsAnythingWhileShellExecutionIsOff)
{
    UserDefaults::standard().setBool(QStringLiteral("permissionShellExecution"), false);
    const QString marker = path(QStringLiteral("ran"));
    const QString command = QStringLiteral("touch ") + marker;
    const auto background = test::await(ShellService::shared().runInBackgroundChecked(command));
    // Both runners get the same command, so one marker file answers for both.
    const auto sync = ShellService::runCommandSync(command);
    ASSERT_FALSE(background.has_value());
    ASSERT_FALSE(sync.has_value());
    EXPECT_EQ(background.error().kind(), ShellError::Case::permissionDenied);
    EXPECT_EQ(sync.error().message(),
        QStringLiteral("Shell command execution is disabled. Enable it in Settings → Permissions."));
    EXPECT_FALSE(QFile::exists(marker));
}

TEST_F(ShellServiceTest, BoolPreferenceReadsOnlyStoredBooleans)
{
    EXPECT_TRUE(ShellService::boolPreference(QStringLiteral("encryptBackupExports"), true));
    UserDefaults::standard().setBool(QStringLiteral("encryptBackupExports"), false);
    // A stored false must win over the default of true; treating false as not set would return
    // true.
    EXPECT_FALSE(ShellService::boolPreference(QStringLiteral("encryptBackupExports"), true));
    UserDefaults::standard().setString(QStringLiteral("requireAuthenticationForSecrets"), QStringLiteral("yes"));
    // The stored text yes is not converted to a boolean, so the default false comes back.
    EXPECT_FALSE(ShellService::boolPreference(QStringLiteral("requireAuthenticationForSecrets"), false));
}
