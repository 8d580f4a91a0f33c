#include "services/creation/steps/RepositorySourceSteps.h"

#include "StepShell.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

using namespace tessary;
using namespace tessary::test;

namespace {

struct RepositorySourceStepsTest : testing::Test
{
    QTemporaryDir folder;
    StepGenerationInput input;
    QString target;

    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        // A parent folder a careless command would split or expand.
        target = folder.filePath("it's $HOME `id` dir");
        ASSERT_TRUE(QDir().mkpath(target));
        input.source = ProjectSource::clone;
        input.configuration.projectName = "shop";
        input.configuration.targetDirectory = QUrl::fromLocalFile(target);
        input.configuration.herdSettings.reset();
    }

    ShellRun git(const QString &arguments, const QString &in)
    {
        return runInZsh("git -c user.name=t -c user.email=t@t.test " + arguments, in);
    }

    // A bare repository with a Laravel-looking main branch and a second branch.
    QString bareRepository()
    {
        const QString work = folder.filePath("work");
        QDir().mkpath(work);
        writeFile(work + "/composer.json", "{}");
        writeFile(work + "/package.json", "{}");
        writeFile(work + "/yarn.lock", "");
        writeFile(work + "/package-lock.json", "{}");
        writeFile(work + "/.env.example", "APP_KEY=\n");
        writeFile(work + "/artisan", "<?php file_put_contents('artisan.log', implode(' ', array_slice($argv, 1)));\n");
        EXPECT_EQ(git("init -q -b main", work).status, 0);
        EXPECT_EQ(git("add -A", work).status, 0);
        EXPECT_EQ(git("commit -q -m first", work).status, 0);
        EXPECT_EQ(git("checkout -q -b feature/x", work).status, 0);
        writeFile(work + "/feature.txt", "x");
        EXPECT_EQ(git("add -A", work).status, 0);
        EXPECT_EQ(git("commit -q -m feature", work).status, 0);
        EXPECT_EQ(git("checkout -q main", work).status, 0);
        const QString bare = folder.filePath("remote's repo.git");
        EXPECT_EQ(runInZsh("git clone -q --bare work \"remote's repo.git\"", folder.path()).status, 0);
        return bare;
    }
};

TEST_F(RepositorySourceStepsTest, CloneCommandsQuoteEveryValueAndEndOptionsBeforeTheAddress)
{
    const QString project = "'" + QString(target).replace("'", "'\\''") + "/shop'";
    const struct
    {
        QString url, branch, command;
    } cases[] = {
        { " https://example.test/a/shop.git\n", " ",
            "git -c protocol.ext.allow=never clone -- 'https://example.test/a/shop.git' " + project },
        { "git@example.test:a/it's.git", "feature/x",
            "git check-ref-format --branch 'feature/x' >/dev/null && git -c protocol.ext.allow=never clone --branch "
            "'feature/x' -- 'git@example.test:a/it'\\''s.git' "
                + project },
    };
    for (const auto &c : cases) {
        input.configuration.gitSettings.remoteUrl = c.url;
        input.cloneBranch = c.branch;
        const auto steps = RepositorySourceSteps::cloneSteps(input);
        ASSERT_EQ(steps.size(), 4);
        EXPECT_EQ(steps[0].command, c.command);
        EXPECT_EQ(steps[0].workingDirectory, target);
        EXPECT_FALSE(steps[0].isOptional);
        for (qsizetype i = 1; i < 4; ++i)
            EXPECT_TRUE(steps[i].isOptional);
    }
}

TEST_F(RepositorySourceStepsTest, ARepositoryIsClonedAndItsDependenciesInstalledForReal)
{
    input.configuration.gitSettings.remoteUrl = bareRepository();
    input.cloneBranch = "feature/x";
    const QString bin = folder.filePath("bin");
    makeFakeTools(bin);
    const QString log = folder.filePath("tools.log");
    for (const auto &step : RepositorySourceSteps::cloneSteps(input)) {
        const ShellRun run = runInZsh(step.command, *step.workingDirectory, { { "STEPS_FAKE_LOG", log } }, { bin });
        ASSERT_EQ(run.status, 0) << qPrintable(step.name) << qPrintable(run.output);
    }
    const QString project = target + "/shop";
    EXPECT_TRUE(QFile::exists(project + "/feature.txt"));
    EXPECT_EQ(fakeLog(log), (QStringList { "composer install --no-interaction", "yarn install" }));
    EXPECT_TRUE(QFile::exists(project + "/.env"));
    QFile artisan(project + "/artisan.log");
    ASSERT_TRUE(artisan.open(QIODevice::ReadOnly));
    EXPECT_EQ(artisan.readAll(), "key:generate --force");
}

TEST_F(RepositorySourceStepsTest, HostileAddressesAndBranchesNeverReachGit)
{
    const QString pwned = folder.filePath("pwned");
    const QString bare = bareRepository();
    const struct
    {
        QString url, branch;
    } cases[] = {
        { "ext::sh -c touch% " + pwned, "" },
        { "-u touch " + pwned, "" },
        { bare, "--upload-pack=touch " + pwned },
        { bare, "bad..name" },
        { bare, "$(touch " + pwned + ")" },
    };
    for (const auto &c : cases) {
        input.configuration.gitSettings.remoteUrl = c.url;
        input.cloneBranch = c.branch;
        const BuildStep clone = RepositorySourceSteps::cloneSteps(input).first();
        const ShellRun run = runInZsh(clone.command, *clone.workingDirectory);
        EXPECT_NE(run.status, 0) << qPrintable(clone.command);
        EXPECT_FALSE(QFile::exists(pwned)) << qPrintable(clone.command);
        EXPECT_FALSE(QFile::exists(target + "/shop")) << qPrintable(clone.command);
    }
}

TEST_F(RepositorySourceStepsTest, AnImportIsRegisteredOrLinked)
{
    input.source = ProjectSource::importFolder;
    auto names = [](const QList<BuildStep> &steps) {
        QStringList list;
        for (const auto &step : steps)
            list.append(step.name + ": " + step.command);
        return list;
    };
    EXPECT_EQ(names(RepositorySourceSteps::importSteps(input)), QStringList { "Register Project: true" });
    input.configuration.herdSettings = BuildConfiguration::HerdSettings { false, true, std::nullopt };
    EXPECT_EQ(names(RepositorySourceSteps::importSteps(input)), QStringList { "Register Project: true" });
    input.configuration.herdSettings = BuildConfiguration::HerdSettings { true, false, "my shop's.test" };
    EXPECT_EQ(names(RepositorySourceSteps::importSteps(input)),
        QStringList { "Link to Herd: herd link 'my shop'\\''s.test'" });
    input.configuration.herdSettings->secureWithSSL = true;
    const auto linked = RepositorySourceSteps::importSteps(input);
    ASSERT_EQ(linked.size(), 2);
    EXPECT_EQ(linked[1].stepDescription, "Issue a TLS certificate for my shop's.test");
    EXPECT_TRUE(linked[1].isOptional);
    EXPECT_EQ(linked[0].workingDirectory, target + "/shop");
}

} // namespace
