#include "services/creation/steps/ServerCopySteps.h"
#include "services/creation/steps/BuildStepEnvironment.h"

#include "StepShell.h"
#include "StepsSshFixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

using namespace tessary;
using namespace tessary::test;

namespace {

const QStringList fixedPatterns = { "wp-content/cache", "web/app/cache", "bootstrap/cache/*",
    "storage/framework/cache/*", "storage/framework/sessions/*", "storage/framework/views/*", "storage/logs/*" };

struct ServerCopyStepsTest : testing::Test
{
    QTemporaryDir folder;
    StepGenerationInput input;
    QString target;

    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        target = folder.filePath("it's $HOME `id` dir");
        ASSERT_TRUE(QDir().mkpath(target));
        input.source = ProjectSource::copyFromServer;
        input.configuration.projectName = "shop";
        input.configuration.targetDirectory = QUrl::fromLocalFile(target);
        input.configuration.herdSettings.reset();
        input.sshCopyHost = "example.test";
        input.sshCopyUser = "deploy";
        input.sshCopyRemotePath = "/srv/site";
    }

    BuildStep copyStep() const { return ServerCopySteps::serverCopySteps(input).first(); }
};

TEST_F(ServerCopyStepsTest, ExcludesAreSortedAnchoredAndTakenLiterally)
{
    input.sshCopyExcludes = { "wp-content/uploads", "a[1]*.txt", "it's" };
    EXPECT_EQ(ServerCopySteps::serverCopyExcludes(input),
        QStringList({ "a[1]*.txt", "it's", "wp-content/uploads" }) + fixedPatterns);

    input.sshCopyInitGitRepo = true;
    input.keepsLinkedRepo = true;
    input.sshCopyLinkedThemeNames = "acme";
    input.sshCopyLinkedPluginNames = "forms";
    EXPECT_EQ(ServerCopySteps::serverCopyExcludes(input),
        QStringList({ "a[1]*.txt", "it's", "wp-content/uploads", ".git", "wp-content/themes/acme/.git",
            "web/app/themes/acme/.git", "wp-content/plugins/forms/.git", "web/app/plugins/forms/.git" })
            + fixedPatterns);

    const QString options = ServerCopySteps::excludeOptions(input);
    EXPECT_TRUE(options.startsWith("--exclude='/a\\[1]\\*.txt' --exclude='/it'\\''s' "
                                   "--exclude='/wp-content/uploads' --exclude='/.git' "))
        << qPrintable(options);
    EXPECT_TRUE(options.endsWith("--exclude='/storage/framework/views/*' --exclude='/storage/logs/*' "));
}

TEST_F(ServerCopyStepsTest, TheCopyCommandsShape)
{
    const QString command = copyStep().command;
    EXPECT_TRUE(command.startsWith("mkdir -p '"));
    EXPECT_TRUE(command.contains("-e 'ssh -o IPQoS=none -o StrictHostKeyChecking=accept-new"));
    EXPECT_FALSE(command.contains("-p 22"));
    EXPECT_TRUE(command.contains(" -- 'deploy@example.test:/srv/site/' '"));
    input.sshCopyRemotePath = "/srv/site/";
    EXPECT_EQ(copyStep().command, command);
    input.sshCopyPort = 2222;
    EXPECT_TRUE(copyStep().command.contains("-e 'ssh -p 2222 "));

    const auto steps = ServerCopySteps::serverCopySteps(input);
    QStringList names;
    for (const auto &step : steps)
        names.append(step.name);
    EXPECT_EQ(names,
        (QStringList { "Copy files from example.test", "Rebuild Composer autoloader", "Clone database into local" }));
    EXPECT_TRUE(steps[0].toleratesPartialTransfer);
    EXPECT_EQ(steps[0].workingDirectory, target);
    EXPECT_EQ(steps[2].kind, BuildStep::Kind::databaseClone);
    EXPECT_TRUE(steps[2].command.isEmpty());
}

TEST_F(ServerCopyStepsTest, APasswordIsReadFromTheEnvironmentOfTheCopyStepOnly)
{
    const struct
    {
        QString password;
        bool wrapped;
    } cases[] = { { "", false }, { "   ", true }, { "pa$s \"w[0]rd' `x`", true } };
    for (const auto &c : cases) {
        input.sshCopyPassword = c.password;
        input.configuration.wordpressSettings = BuildConfiguration::WordPressSettings { "boss", "wp pw", "", "" };
        const auto steps = ServerCopySteps::serverCopySteps(input);
        EXPECT_EQ(steps[0].command.startsWith("expect -c '"), c.wrapped);
        if (!c.password.trimmed().isEmpty()) {
            EXPECT_FALSE(steps[0].command.contains(c.password));
        }
        const auto copyEnvironment = BuildStepEnvironment::environmentForStep(input, steps[0]);
        EXPECT_EQ(copyEnvironment.value("TESSARY_SSH_PASSWORD"), c.password);
        EXPECT_EQ(copyEnvironment.contains("TESSARY_SSH_PASSWORD"), c.wrapped);
        EXPECT_FALSE(copyEnvironment.contains("TESSARY_WP_ADMIN_PASSWORD"));
        for (qsizetype i = 1; i < steps.size(); ++i)
            EXPECT_TRUE(BuildStepEnvironment::environmentForStep(input, steps[i]).isEmpty());
        // The whole build's variables, for a runner that cannot set them per step.
        const auto all = BuildStepEnvironment::stepEnvironment(input);
        EXPECT_EQ(all.contains("TESSARY_SSH_PASSWORD"), !c.password.isEmpty());
        EXPECT_EQ(all.value("TESSARY_WP_ADMIN_PASSWORD"), "wp pw");
    }
    input.source = ProjectSource::stack;
    input.configuration.wordpressSettings.reset();
    EXPECT_TRUE(BuildStepEnvironment::stepEnvironment(input).isEmpty());
}

TEST_F(ServerCopyStepsTest, HostileUsersAndHostsAreRefusedBeforeSshSeesThem)
{
    const QString pwned = folder.filePath("pwned");
    const struct
    {
        QString user, host, key;
    } cases[] = {
        { "-oProxyCommand=touch " + pwned, "example.test", "" },
        { "deploy", "-oProxyCommand=touch " + pwned, "" },
        { "deploy", "example.test", "/k/it's' -oProxyCommand='touch " + pwned },
    };
    for (const auto &c : cases) {
        input.sshCopyUser = c.user;
        input.sshCopyHost = c.host;
        input.sshCopyKeyPath = c.key;
        const BuildStep step = copyStep();
        const ShellRun run = runInZsh(step.command, target);
        EXPECT_NE(run.status, 0);
        EXPECT_FALSE(QFile::exists(pwned));
        EXPECT_FALSE(QFile::exists(target + "/shop"));
    }
}

TEST_F(ServerCopyStepsTest, TheRetryLoopToleratesPartialTransfersAndGivesUpAfterTwelveTries)
{
    const struct
    {
        QString codes;
        int status;
        int tries;
        QString note;
    } cases[] = {
        { "24", 0, 1, "note: some files changed on the server during the copy (cache churn) — continuing" },
        { "23", 0, 1, "note: some files could not be read on the server (permissions) — copied everything readable" },
        { "12 0", 0, 2, "note: transfer interrupted (exit 12) — resuming (1/12)" },
        { "12", 12, 12, "rsync error: transfer failed with exit code 12" },
    };
    const QString flaky = fakesDir() + "/steps/flaky-rsync";
    for (const auto &c : cases) {
        const QString log = folder.filePath("rsync.log");
        QFile::remove(log);
        const ShellRun run = runInZsh(
            copyStep().command, target, { { "FLAKY_RSYNC_LOG", log }, { "FLAKY_RSYNC_CODES", c.codes } }, { flaky });
        EXPECT_EQ(run.status, c.status) << qPrintable(run.output);
        EXPECT_EQ(fakeLog(log).size(), c.tries) << qPrintable(c.codes);
        EXPECT_TRUE(run.output.contains(c.note)) << qPrintable(run.output);
        if (c.tries == 12) {
            EXPECT_TRUE(run.output.contains("resuming (12/12)"));
        }
    }
}

TEST_F(ServerCopyStepsTest, ThePasswordAnswersThePromptAndStaysOutOfTheTranscript)
{
    const QString password = "pa$s \"w[0]rd' `x` \\n";
    const QString log = folder.filePath("prompt.log");
    const QString command = ServerCopySteps::expectWrapped(fakesDir() + "/steps/password-prompt");
    const struct
    {
        QString expected;
        int status;
        int answers;
    } cases[] = { { password, 0, 1 }, { "something else", 5, 3 } };
    for (const auto &c : cases) {
        QFile::remove(log);
        const ShellRun run = runInZsh(command, target,
            { { "TESSARY_SSH_PASSWORD", password }, { "FAKE_PROMPT_EXPECTED", c.expected },
                { "FAKE_PROMPT_NOISE", "copying password: notes.txt" }, { "FAKE_PROMPT_LOG", log } });
        EXPECT_EQ(run.status, c.status) << qPrintable(run.output);
        EXPECT_EQ(fakeLog(log), QStringList(c.answers, "answer:" + password));
        EXPECT_FALSE(run.output.contains("w[0]rd")) << qPrintable(run.output);
    }
}

struct ServerCopyOverSshTest : ServerCopyStepsTest
{
    StepsSshFixture ssh;
    QString site;

    void SetUp() override
    {
        ServerCopyStepsTest::SetUp();
        ASSERT_TRUE(ssh.error().isEmpty()) << qPrintable(ssh.error());
        site = folder.filePath("site's $dir");
        for (const char *file : { "index.php", "a[1].txt", "wp-content/uploads/big.jpg",
                 "wp-content/themes/acme/style.css", "storage/logs/today.log", ".git/HEAD" })
            writeFile(site + "/" + file, file);
        input.sshCopyHost = " 127.0.0.1";
        input.sshCopyUser = ssh.user();
        input.sshCopyPort = ssh.port();
        input.sshCopyKeyPath = ssh.clientKeyPath();
        input.sshCopyRemotePath = site;
        input.sshCopyExcludes = { "wp-content/uploads", "a[1].txt" };
        input.sshCopyInitGitRepo = true;
    }

    ShellRun copy(const QString &command)
    {
        return runInZsh(command, target, { { "TESSARY_SSH_PASSWORD", "unused" } }, { ssh.binFolder() });
    }
};

TEST_F(ServerCopyOverSshTest, TheSiteIsCopiedWithoutItsExcludes)
{
    // Once plain, once through the expect wrapper of a password login (the key still logs in).
    for (const bool wrapped : { false, true }) {
        QDir(target + "/shop").removeRecursively();
        const QString command = ServerCopySteps::copyCommand(input);
        const ShellRun run = copy(wrapped ? ServerCopySteps::expectWrapped(command) : command);
        ASSERT_EQ(run.status, 0) << qPrintable(run.output);
        const QString project = target + "/shop";
        EXPECT_TRUE(QFile::exists(project + "/index.php"));
        EXPECT_TRUE(QFile::exists(project + "/wp-content/themes/acme/style.css"));
        EXPECT_TRUE(QDir(project + "/storage/logs").exists());
        for (const char *left : { "a[1].txt", "wp-content/uploads", "storage/logs/today.log", ".git" })
            EXPECT_FALSE(QFile::exists(project + "/" + left)) << left;
    }
    // The new host key was remembered.
    QFile known(ssh.knownHostsPath());
    ASSERT_TRUE(known.open(QIODevice::ReadOnly));
    EXPECT_FALSE(known.readAll().isEmpty());
}

TEST_F(ServerCopyOverSshTest, AChangedHostKeyStopsTheCopyAndShowsTheFingerprint)
{
    ASSERT_TRUE(ssh.rememberDifferentHostKey());
    const ShellRun run = copy(ServerCopySteps::copyCommand(input));
    EXPECT_NE(run.status, 0);
    EXPECT_TRUE(run.output.contains(ssh.hostKeyFingerprint())) << qPrintable(run.output);
    EXPECT_TRUE(run.output.contains(ServerCopySteps::hostKeyChangedNotice()));
    EXPECT_FALSE(run.output.contains("resuming")) << qPrintable(run.output);
    EXPECT_FALSE(QFile::exists(target + "/shop/index.php"));
}

} // namespace
