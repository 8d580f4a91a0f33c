/*
 * Tests how a stack's command templates and the creation settings become the ordered list of build
 * steps. Most tests fill the fixture's StepGenerationInput, call the static
 * BuildStepGenerator::generateSteps and compare the names, commands and working directories it
 * returns. The input holds only a raw pointer to the selected stack, so the test must keep the
 * stack alive during the call. Two tests also run generated commands in zsh, which checks quoting
 * by its effect and not only by its text.
 */
#include "services/creation/steps/BuildStepGenerator.h"
#include "models/Stack.h"
#include "services/build/BuiltInStackCatalogue.h"
#include "services/containers/AppleContainerProvider.h"
#include "services/creation/steps/BuildStepEnvironment.h"
#include "services/runtime/RuntimeProviderRegistry.h"

#include "StepShell.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

using namespace tessary;
using namespace tessary::test;

namespace {

// Running wp through php lets the memory limit apply to WP-CLI itself. The trailing space lets a
// test append the subcommand directly.
const QString wpCli = "php -d memory_limit=512M \"$(which wp)\" ";

// The sort order decides the place of a step, not its position in the list a test writes. The
// description is derived from the name, and the first test relies on that form.
StackStep stackStep(const QString &name, const QString &command, qint64 sortOrder, bool enabled = true)
{
    StackStep step;
    step.id = QUuid::createUuid();
    step.name = name;
    step.icon = "terminal";
    step.stepDescription = name + " description";
    step.command = command;
    step.isEnabled = enabled;
    step.sortOrder = sortOrder;
    return step;
}

struct BuildStepGeneratorTest : testing::Test
{
    QTemporaryDir folder;
    StepGenerationInput input;

    // Both file options are switched off, so the .gitignore and .env steps appear only in tests
    // that switch them on. Nothing creates the project folder here; that is the work of the
    // generated steps.
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        input.configuration.projectName = "shop";
        input.configuration.targetDirectory = QUrl::fromLocalFile(folder.path());
        input.configuration.gitSettings.generateGitignore = false;
        input.configuration.gitSettings.generateEnvFile = false;
    }

    QString projectFolder() const { return folder.path() + "/shop"; }

    // The caller has to hold the returned pointer for as long as the input refers to the stack.
    std::unique_ptr<Stack> stack(const QList<StackStep> &steps, ProjectType type = ProjectType::laravel)
    {
        Stack::Definition definition;
        definition.name = "Shop Stack";
        definition.projectType = type;
        definition.steps = steps;
        return std::make_unique<Stack>(definition);
    }

    static QStringList commands(const QList<BuildStep> &steps)
    {
        QStringList list;
        for (const auto &step : steps)
            list.append(step.command);
        return list;
    }
    // Comparing the whole list of names catches a missing, extra or misplaced step in one check.
    static QStringList names(const QList<BuildStep> &steps)
    {
        QStringList list;
        for (const auto &step : steps)
            list.append(step.name);
        return list;
    }
};

TEST_F(BuildStepGeneratorTest, StackTemplatesBecomeConcreteStepsInSortOrder)
{
    // Listed out of order, with one disabled step that must vanish. Plugin and Key share the order
    // 2 and keep the order in which they are written.
    auto shop = stack({
        stackStep("Install JS", "cd {name} && npm install", 1),
        stackStep("Create", "composer create-project laravel/laravel {name}", 0),
        stackStep("Skipped", "echo never", 1, false),
        stackStep("Plugin", "cd {name} && wp plugin install x --activate", 2),
        stackStep("Key", "php artisan key:generate", 2),
        stackStep("Echo", "echo {name}", 3),
    });
    input.selectedStack = shop.get();
    // Version 8.2 selects Herd's php82 binary. It is put in front of composer and artisan, while
    // npm and wp keep their usual form.
    input.configuration.phpVersion = PHPVersion { "php-8.2", "8.2.10", true, PHPVersion::Source::herd };
    const auto steps = BuildStepGenerator::generateSteps(input).steps;

    const QString php82 = "\"$HOME/Library/Application Support/Herd/bin/php82\"";
    // A leading cd {name} is taken off the command and becomes the working directory. Create runs
    // in the parent folder, since the project does not exist before it; the later steps run in the
    // project folder even without a cd of their own.
    const struct
    {
        QString name, command, folder;
    } expected[] = {
        { "Create",
            php82 + " \"$HOME/Library/Application Support/Herd/bin/composer\" create-project laravel/laravel shop",
            folder.path() },
        { "Install JS", "npm install", projectFolder() },
        { "Plugin", wpCli + "plugin install x --activate", projectFolder() },
        { "Key", php82 + " artisan key:generate", projectFolder() },
        { "Echo", "echo shop", projectFolder() },
    };
    // Stops the test on a wrong count, so the loop can't read past the end of the expected array.
    ASSERT_EQ(steps.size(), std::size(expected));
    for (qsizetype i = 0; i < steps.size(); ++i) {
        EXPECT_EQ(steps[i].name, expected[i].name);
        EXPECT_EQ(steps[i].command, expected[i].command);
        EXPECT_EQ(steps[i].workingDirectory, expected[i].folder) << qPrintable(steps[i].name);
        EXPECT_EQ(steps[i].stepDescription, expected[i].name + " description");
    }
}

TEST_F(BuildStepGeneratorTest, PlaceholdersBecomeQuotedVariableReferencesAndTheSiteAddress)
{
    BuildConfiguration configuration = input.configuration;
    // The address is inserted in single quotes, whereas title and password become references to
    // environment variables, so their values never enter the command text. Quotes that the
    // template already puts around a placeholder are not doubled, and the bare password
    // placeholder gets its own.
    const QString command = BuildStepGenerator::fillPlaceholders(
        "wp core install --url={site_url} --title=\"{wp_title}\" --admin_password={wp_admin_password}", configuration);
    EXPECT_EQ(command,
        "wp core install --url='https://shop.test' --title=\"$TESSARY_WP_TITLE\" "
        "--admin_password=\"$TESSARY_WP_ADMIN_PASSWORD\"");
    // The configuration is passed by reference and is filled in on the way: admin as user, a
    // password of 20 characters and an empty email.
    ASSERT_TRUE(configuration.wordpressSettings.has_value());
    EXPECT_EQ(configuration.wordpressSettings->adminUsername, "admin");
    EXPECT_EQ(configuration.wordpressSettings->adminPassword.size(), 20);
    EXPECT_TRUE(configuration.wordpressSettings->adminEmail.isEmpty());

    // A stack that fills them reports the new settings to the caller.
    auto wordpress = stack({ stackStep("Install", "wp core install --title={wp_title}", 0) });
    input.selectedStack = wordpress.get();
    // The changed settings come back in the result. The input keeps its old ones, as the copy
    // taken from it below still has no WordPress settings.
    const auto result = BuildStepGenerator::generateSteps(input);
    EXPECT_TRUE(result.configurationChanged);
    EXPECT_TRUE(result.configuration.wordpressSettings.has_value());

    BuildConfiguration plain = input.configuration;
    plain.herdSettings->secureWithSSL = false;
    plain.herdSettings->customDomain = "it's.test";
    // An apostrophe can't stand inside single quotes, so the quoting closes, adds an escaped quote
    // and opens again. The double quotes of the template are replaced by this quoting and not
    // wrapped around it.
    EXPECT_EQ(BuildStepGenerator::fillPlaceholders("open \"{site_url}\"", plain), "open 'http://it'\\''s.test'");
    // Filling in the site address alone must not create WordPress settings.
    EXPECT_FALSE(plain.wordpressSettings.has_value());
}

TEST_F(BuildStepGeneratorTest, HerdStepsAreInsertedAtTheirAnchors)
{
    auto shop = stack({
        stackStep("Create", "mkdir -p {name}", 0),
        stackStep("Link", "cd {name} && herd link", 1),
        stackStep("Proxy", "herd proxy x", 2),
        stackStep("Build", "npm run build", 3),
    });
    input.selectedStack = shop.get();
    const PHPVersion inactive { "php-8.2", "8.2.10", false, PHPVersion::Source::herd };
    const PHPVersion active { "php-8.3", "8.3.1", true, PHPVersion::Source::herd };
    // The secure step goes directly behind herd link, and the isolate step goes behind the last
    // herd command, here the proxy. Isolation is wanted only for a version that isn't the active
    // one, so 8.2 gets a step and the active 8.3 gets none.
    const struct
    {
        bool secure;
        std::optional<PHPVersion> php;
        QStringList names;
    } cases[] = {
        { true, std::nullopt, { "Create", "Link", "Secure with SSL", "Proxy", "Build" } },
        { false, std::nullopt, { "Create", "Link", "Proxy", "Build" } },
        { true, inactive, { "Create", "Link", "Secure with SSL", "Proxy", "Isolate PHP Version", "Build" } },
        { false, active, { "Create", "Link", "Proxy", "Build" } },
    };
    for (const auto &c : cases) {
        input.configuration.herdSettings->secureWithSSL = c.secure;
        input.configuration.phpVersion = c.php;
        const auto steps = BuildStepGenerator::generateSteps(input).steps;
        EXPECT_EQ(names(steps), c.names);
        for (const auto &step : steps) {
            if (step.name == "Isolate PHP Version") {
                EXPECT_EQ(step.command, "herd isolate 'php@8.2'");
            }
            if (step.name == "Secure with SSL") {
                EXPECT_FALSE(step.isOptional);
            }
        }
    }

    // Without a "herd link" step there is no anchor for the secure step.
    auto unlinked = stack({ stackStep("Create", "mkdir -p {name}", 0) });
    input.selectedStack = unlinked.get();
    input.configuration.herdSettings->secureWithSSL = true;
    EXPECT_EQ(names(BuildStepGenerator::generateSteps(input).steps), QStringList { "Create" });
}

TEST_F(BuildStepGeneratorTest, StepsAreFittedToTheChosenHost)
{
    // The herd commands appear plain, behind a cd and after leading spaces, and all of these must
    // be recognised. The last step only prints the words herd link, so it must be left alone.
    auto shop = stack({
        stackStep("Create", "mkdir -p {name}", 0),
        stackStep("Link to Herd", "herd link shop.test", 1),
        stackStep("Secure", "cd {name} && herd secure", 1),
        stackStep("Isolate", "  herd isolate php@8.3", 1),
        stackStep("Echo", "echo herd link", 1),
    });
    input.selectedStack = shop.get();

    // A container has no use for host commands, so the three herd steps drop out and no secure
    // step is inserted.
    input.selectedRuntimeId = AppleContainerProvider::providerId;
    EXPECT_FALSE(BuildStepGenerator::usesValetHost(input.selectedRuntimeId));
    EXPECT_EQ(names(BuildStepGenerator::generateSteps(input).steps), (QStringList { "Create", "Echo" }));

    input.selectedRuntimeId = "ferncastle";
    const auto steps = BuildStepGenerator::generateSteps(input).steps;
    // Five templates plus the secure step that is inserted behind the link step, because SSL is on
    // unless a test turns it off. The assertion also guards the indexing below.
    ASSERT_EQ(steps.size(), 6);
    // Both the step name and the command are translated to the chosen host.
    EXPECT_EQ(steps[1].name, "Link to Ferncastle");
    EXPECT_EQ(steps[1].command, "ferncastle link shop.test");
    EXPECT_EQ(steps[2].command, "ferncastle secure");

    input.selectedRuntimeId = "herd";
    const auto herdSteps = BuildStepGenerator::generateSteps(input).steps;
    EXPECT_EQ(herdSteps[1].name, "Link to Herd");
    // Step ids are made anew by each generation, so they can't be used to match steps between two
    // calls.
    EXPECT_NE(herdSteps[0].id, BuildStepGenerator::generateSteps(input).steps[0].id);
}

TEST_F(BuildStepGeneratorTest, BlankProjectAndStackWithoutEnabledStepsGetTheFileSteps)
{
    input.configuration.gitSettings.generateGitignore = true;
    input.configuration.gitSettings.generateEnvFile = true;
    input.configuration.projectName = "my shop";
    input.startMode = ProjectStartMode::blank;
    const auto blank = BuildStepGenerator::generateSteps(input).steps;
    EXPECT_EQ(names(blank), (QStringList { "Create Project Folder", "Create .gitignore", "Create .env" }));
    // The name contains a space, so the path is quoted. The step runs in the target directory,
    // because the project folder is what it creates.
    EXPECT_EQ(blank[0].command, "mkdir -p '" + folder.path() + "/my shop'");
    EXPECT_EQ(blank[0].workingDirectory, folder.path());
    EXPECT_EQ(blank[1].stepDescription, "Add project gitignore template");

    input.startMode = ProjectStartMode::stack;
    input.configuration.projectName = "shop";
    // With its only step disabled the stack contributes nothing, yet the file steps are still
    // generated.
    auto disabled = stack({ stackStep("Create", "mkdir -p {name}", 0, false) });
    input.selectedStack = disabled.get();
    EXPECT_EQ(
        names(BuildStepGenerator::generateSteps(input).steps), (QStringList { "Create .gitignore", "Create .env" }));

    // In stack mode a missing stack gives no steps at all, even though both file options are still
    // on.
    input.selectedStack = nullptr;
    EXPECT_TRUE(BuildStepGenerator::generateSteps(input).steps.isEmpty());
}

TEST_F(BuildStepGeneratorTest, TheGitignoreIsWrittenBeforeTheStacksFirstCommit)
{
    input.configuration.gitSettings.generateGitignore = true;
    input.configuration.gitSettings.generateEnvFile = true;
    auto shop = stack({
        stackStep("Create", "mkdir -p {name}", 0),
        stackStep("Git", "cd {name} && git init && git add . && git commit -m \"Initial commit\"", 1),
        stackStep("Build", "npm run build", 2),
    });
    input.selectedStack = shop.get();
    // The .gitignore step normally follows the stack's own steps. Here it moves in front of the
    // step that commits, otherwise the first commit would take in files that are meant to be
    // ignored. The .env step stays at the end.
    EXPECT_EQ(names(BuildStepGenerator::generateSteps(input).steps),
        (QStringList { "Create", "Create .gitignore", "Git", "Build", "Create .env" }));
}

TEST_F(BuildStepGeneratorTest, WordPressInstallsGoBeforeTheLinkStep)
{
    auto wordpress = stack(
        { stackStep("Create", "mkdir -p {name}", 0), stackStep("Link", "herd link", 1) }, ProjectType::wordpress);
    input.selectedStack = wordpress.get();
    input.isWordPressStack = true;
    // The list is split at commas and the blanks around each entry are trimmed. The last entry is
    // a local zip file with an apostrophe in its name.
    input.wordpressThemesToInstall = "a, b, ~/zips/it's.zip";
    input.wordpressPluginsToInstall = "x,y";
    input.configuration.herdSettings->secureWithSSL = false;
    const auto steps = BuildStepGenerator::generateSteps(input).steps;
    // The installs go in front of the link step, themes before plugins, in the order they were
    // typed. A zip file is named by its file name without the folder.
    EXPECT_EQ(names(steps),
        (QStringList { "Create", "Install theme a", "Install theme b", "Install theme it's.zip", "Install plugin x",
            "Install plugin y", "Link" }));
    EXPECT_EQ(steps[1].command, wpCli + "theme install 'a'");
    // The tilde is expanded during generation, because a shell would not expand it inside single
    // quotes. Only the last theme is activated, as a site has one active theme, whereas the
    // plugins each get the flag.
    EXPECT_EQ(steps[3].command, wpCli + "theme install '" + QDir::homePath() + "/zips/it'\\''s.zip' --activate");
    // The description keeps the path as the user typed it.
    EXPECT_EQ(steps[3].stepDescription, "wp theme install ~/zips/it's.zip --activate");
    EXPECT_EQ(steps[4].command, wpCli + "plugin install 'x' --activate");
    EXPECT_TRUE(steps[4].isOptional);

    // The theme and plugin lists are still filled, but without this flag they are ignored and only
    // Create and Link remain.
    input.isWordPressStack = false;
    EXPECT_EQ(BuildStepGenerator::generateSteps(input).steps.size(), 2);
}

TEST_F(BuildStepGeneratorTest, AProjectNameAShellWouldReadIsNeverPastedIntoAStackCommand)
{
    auto shop = stack({ stackStep("Create", "mkdir -p {name}", 0) });
    input.selectedStack = shop.get();
    input.configuration.projectName = "x;touch pwned";
    const auto steps = BuildStepGenerator::generateSteps(input).steps;
    ASSERT_EQ(steps.size(), 1);
    // Pasted in as it is, the command would make a folder x, then run touch pwned and end with
    // status 0. The checks ask for a failing status and for neither file on disk, so the command
    // has to fail as a whole and not run in part.
    const ShellRun run = runInZsh(steps[0].command, folder.path());
    EXPECT_NE(run.status, 0);
    EXPECT_FALSE(QFile::exists(folder.filePath("pwned")));
    EXPECT_FALSE(QFile::exists(folder.filePath("x")));
}

TEST_F(BuildStepGeneratorTest, AGeneratedStackRunsWithTheToolsItCalls)
{
    // A target folder a careless command would split or expand.
    const QString target = folder.filePath("it's $HOME `id` dir");
    ASSERT_TRUE(QDir().mkpath(target));
    input.configuration.targetDirectory = QUrl::fromLocalFile(target);
    input.configuration.gitSettings.generateGitignore = true;
    input.configuration.gitSettings.generateEnvFile = true;
    // The apostrophe tests the quoting of the domain in the herd commands, next to that of the
    // folder.
    input.configuration.herdSettings->customDomain = "shop's.test";
    auto shop = stack({
        stackStep("Create", "composer create-project laravel/laravel {name}", 0),
        stackStep("Install", "cd {name} && npm install", 1),
        stackStep("Plugin", "wp plugin install x --activate", 2),
        stackStep("Link", "herd link", 3),
    });
    input.selectedStack = shop.get();
    const auto steps = BuildStepGenerator::generateSteps(input).steps;
    ASSERT_EQ(names(steps),
        (QStringList { "Create", "Install", "Plugin", "Link", "Secure with SSL", "Create .gitignore", "Create .env" }));

    const QString bin = folder.filePath("bin");
    // The fake tools are found through the extra path entry given to runInZsh and write their
    // calls to the file named in STEPS_FAKE_LOG, so nothing is downloaded.
    makeFakeTools(bin);
    const QString log = folder.filePath("tools.log");
    // Each step gets its own shell, so only files carry over from one to the next. The order
    // matters: the project folder that Install works in has to come from Create.
    for (const auto &step : steps) {
        const ShellRun run = runInZsh(step.command, *step.workingDirectory, { { "STEPS_FAKE_LOG", log } }, { bin });
        ASSERT_EQ(run.status, 0) << qPrintable(step.name) << qPrintable(run.output);
    }
    const QString project = target + "/shop";
    // The logged memory limit shows that the php option got through together with the wp
    // arguments.
    EXPECT_EQ(fakeLog(log),
        (QStringList { "composer create-project laravel/laravel shop", "npm install",
            "wp memory_limit=512M plugin install x --activate" }));
    EXPECT_TRUE(QFile::exists(project + "/.gitignore"));
    EXPECT_TRUE(QFile::exists(project + "/.env"));
    // The herd calls go to a separate log in the home directory. Only its first two lines are
    // compared, so further calls after them would not fail the test.
    EXPECT_EQ(
        fakeLog(QDir::homePath() + "/valet-host-calls.log").mid(0, 2), (QStringList { "herd link", "herd secure" }));
    // This log lies outside the temporary folder and would otherwise keep its lines for a later
    // run.
    QFile::remove(QDir::homePath() + "/valet-host-calls.log");
}

TEST_F(BuildStepGeneratorTest, EveryBuiltInStackGetsFilledCommandsAndOnlyTheSecretsEachStepReads)
{
    input.configuration.gitSettings.generateGitignore = true;
    input.configuration.gitSettings.generateEnvFile = true;
    // Distinctive passwords, here and in the local login, make it possible to search the commands
    // for them.
    input.configuration.wordpressSettings = BuildConfiguration::WordPressSettings { "boss", "Adm1n-Secret", "", "" };
    input.localDatabaseLogin = { "dev", "Db-Secret" };
    for (const auto &stack : BuiltInStackCatalogue::builtInStacks()) {
        input.selectedStack = stack.get();
        const auto steps = BuildStepGenerator::generateSteps(input).steps;
        bool sawCommit = false;
        for (const auto &step : steps) {
            // The opening {wp_ stands for every WordPress placeholder, so new ones are covered
            // without a change here.
            for (const char *placeholder : { "{name}", "{site_url}", "{wp_" })
                EXPECT_FALSE(step.command.contains(QLatin1String(placeholder))) << qPrintable(step.command);
            for (const char *secret : { "Adm1n-Secret", "Db-Secret" })
                EXPECT_FALSE(step.command.contains(QLatin1String(secret))) << qPrintable(step.command);
            const auto environment = BuildStepEnvironment::environmentForStep(input, step);
            // The two sides must agree in both directions: a step that names the variable receives
            // it, and a step that doesn't name it is not handed the secret.
            EXPECT_EQ(
                environment.contains("TESSARY_WP_ADMIN_PASSWORD"), step.command.contains("TESSARY_WP_ADMIN_PASSWORD"));
            EXPECT_EQ(
                environment.contains("TESSARY_LOCAL_DB_PASSWORD"), step.command.contains("TESSARY_LOCAL_DB_PASSWORD"));
            if (step.name == "Install WordPress") {
                EXPECT_EQ(environment.value("TESSARY_WP_ADMIN_PASSWORD"), "Adm1n-Secret");
                EXPECT_FALSE(environment.contains("TESSARY_LOCAL_DB_PASSWORD"));
            }
            // Set before the check below and kept for the rest of the stack, so a .gitignore step
            // that comes after a commit fails.
            sawCommit = sawCommit || step.command.contains("git commit");
            if (step.name == "Create .gitignore") {
                EXPECT_FALSE(sawCommit) << qPrintable(stack->name());
            }
        }
    }
}

TEST_F(BuildStepGeneratorTest, AStacksRuntimeIsTakenOnlyWhenItsProviderIsThere)
{
    const auto &registry = RuntimeProviderRegistry::shared();
    // A stack without a runtime id and one with an unknown id both give nullopt, so the caller
    // doesn't end up with a runtime that can't be found.
    auto shop = stack({});
    EXPECT_EQ(BuildStepGenerator::stackRuntimeId(*shop, registry), std::nullopt);
    shop->setRuntimeId(QString("no-such-runtime"));
    EXPECT_EQ(BuildStepGenerator::stackRuntimeId(*shop, registry), std::nullopt);
    for (const RuntimeProvider *provider : registry.providers()) {
        shop->setRuntimeId(provider->id());
        // The expected value follows each provider's own availability, so the test holds whichever
        // runtimes the machine has installed.
        EXPECT_EQ(BuildStepGenerator::stackRuntimeId(*shop, registry),
            provider->isAvailable() ? std::optional<QString>(provider->id()) : std::nullopt);
    }
}

} // namespace
