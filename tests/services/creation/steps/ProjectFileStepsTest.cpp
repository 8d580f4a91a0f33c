#include "services/creation/steps/ProjectFileSteps.h"
#include "models/Stack.h"
#include "services/build/ProjectFileTemplates.h"
#include "services/creation/steps/BuildStepEnvironment.h"

#include "StepShell.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

using namespace tessary;
using namespace tessary::test;

namespace {

GitHubAction workflow(const QString &filename, const QString &content, bool enabled = true)
{
    return GitHubAction { QUuid::createUuid(), filename, filename, content, enabled };
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

struct ProjectFileStepsTest : testing::Test
{
    QTemporaryDir folder;
    StepGenerationInput input;
    QString project;

    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        input.configuration.projectName = "shop";
        input.configuration.targetDirectory = QUrl::fromLocalFile(folder.path());
        project = folder.filePath("shop");
        ASSERT_TRUE(QDir().mkpath(project));
    }

    std::unique_ptr<Stack> stack(const QList<GitHubAction> &actions, const QString &gitignore = {})
    {
        Stack::Definition definition;
        definition.name = "Laravel API";
        definition.githubActions = actions;
        if (!gitignore.isEmpty())
            definition.gitignoreTemplate = gitignore;
        return std::make_unique<Stack>(definition);
    }

    void runAll(const QList<BuildStep> &steps)
    {
        for (const auto &step : steps) {
            const ShellRun run = runInZsh(step.command, *step.workingDirectory);
            ASSERT_EQ(run.status, 0) << qPrintable(step.name) << qPrintable(run.output);
        }
    }
};

TEST_F(ProjectFileStepsTest, WhichStepsAStackGets)
{
    auto describe = [](const QList<BuildStep> &steps) {
        QStringList list;
        for (const auto &step : steps)
            list.append(step.name + " | " + step.stepDescription);
        return list;
    };
    input.configuration.gitSettings.generateGitignore = false;
    input.configuration.gitSettings.generateEnvFile = false;
    auto off = stack({ workflow("a.yml", "x", false), workflow("b.yml", "") });
    input.selectedStack = off.get();
    EXPECT_TRUE(ProjectFileSteps::projectFileSteps(input).isEmpty());

    auto two = stack({ workflow("a.yml", "x"), workflow("ci/b.yml", "y"), workflow("c.yml", "z", false) });
    input.selectedStack = two.get();
    input.configuration.gitSettings.generateGitignore = true;
    input.configuration.gitSettings.generateEnvFile = true;
    EXPECT_EQ(describe(ProjectFileSteps::projectFileSteps(input)),
        (QStringList { "Create .gitignore | Add Laravel API gitignore template",
            "Create .env | Add local environment configuration",
            "Add GitHub Actions workflows | 2 workflow(s) from the Laravel API stack" }));

    input.selectedStack = nullptr;
    EXPECT_EQ(describe(ProjectFileSteps::projectFileSteps(input)),
        (QStringList { "Create .gitignore | Add project gitignore template",
            "Create .env | Add local environment configuration" }));
}

TEST_F(ProjectFileStepsTest, FilesAreWrittenUnexpandedAndOnlyWhenAbsent)
{
    // Texts a shell would expand, and a line equal to the here-document's own delimiter, after which a
    // careless step would run the rest as commands.
    const QString hostile = "HOME_DIR=$HOME\nNOW=`date`\nPATH_X=\\$x\nGITIGNORE_EOF\ntouch pwned\n";
    auto laravel = stack({ workflow("ci/deploy.yml", "run: echo $GITHUB_SHA `x`\nWORKFLOW_EOF\ntouch pwned"),
                             workflow("it's.yml", "name: quoted") },
        hostile);
    input.selectedStack = laravel.get();
    writeFile(project + "/.env", "APP_KEY=from-the-stack\n");

    const auto steps = ProjectFileSteps::projectFileSteps(input);
    ASSERT_EQ(steps.size(), 3);
    runAll(steps);
    EXPECT_EQ(contents(project + "/.gitignore"), hostile.toUtf8() + "\n");
    EXPECT_EQ(contents(project + "/.env"), "APP_KEY=from-the-stack\n");
    EXPECT_EQ(
        contents(project + "/.github/workflows/deploy.yml"), "run: echo $GITHUB_SHA `x`\nWORKFLOW_EOF\ntouch pwned\n");
    EXPECT_EQ(contents(project + "/.github/workflows/it's.yml"), "name: quoted\n");
    EXPECT_FALSE(QFile::exists(project + "/pwned"));

    // A second run leaves everything alone and says so.
    writeFile(project + "/.gitignore", "mine\n");
    const ShellRun again = runInZsh(steps[0].command, project);
    EXPECT_EQ(again.status, 0);
    EXPECT_EQ(again.output, ".gitignore already exists, skipping\n");
    EXPECT_EQ(contents(project + "/.gitignore"), "mine\n");
}

TEST_F(ProjectFileStepsTest, ADanglingLinkIsNotWrittenThrough)
{
    const QString elsewhere = folder.filePath("elsewhere.txt");
    ASSERT_TRUE(QFile::link(elsewhere, project + "/.gitignore"));
    input.configuration.gitSettings.generateEnvFile = false;
    runAll(ProjectFileSteps::projectFileSteps(input));
    EXPECT_FALSE(QFile::exists(elsewhere));
}

TEST_F(ProjectFileStepsTest, TheDatabasePasswordReachesTheEnvFileButNotTheCommand)
{
    auto laravel = stack({});
    input.selectedStack = laravel.get();
    input.configuration.gitSettings.generateGitignore = false;
    for (const QString &password : { QString(), QString("p@ss w'rd $x `y`") }) {
        input.localDatabaseLogin = { "dev", password };
        QFile::remove(project + "/.env");
        const auto steps = ProjectFileSteps::projectFileSteps(input);
        ASSERT_EQ(steps.size(), 1);
        if (!password.isEmpty()) {
            EXPECT_FALSE(steps[0].command.contains("w'rd")) << qPrintable(steps[0].command);
        }
        const ShellRun run
            = runInZsh(steps[0].command, project, BuildStepEnvironment::environmentForStep(input, steps[0]));
        ASSERT_EQ(run.status, 0) << qPrintable(run.output);
        EXPECT_EQ(contents(project + "/.env"), ProjectFileSteps::envFileText(input).toUtf8() + "\n");
    }
}

} // namespace
