/*
 * Runs the commands that WordPressSteps generates in a real zsh and checks the folders, links and
 * commits they leave behind. The fixture fills one input per test with a project path full of
 * shell syntax; a test adds its own settings, puts files in place, asks for the steps and runs
 * them. List order matters, because a later step works on what an earlier one made. The machine
 * needs /bin/zsh, and git on the PATH.
 */
#include "services/creation/steps/WordPressSteps.h"
#include "core/ShellQuote.h"

#include "StepShell.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

using namespace tessary;
using namespace tessary::test;

namespace {

// A commit needs an author and a committer. Given as variables, they work on a machine without git
// configuration and win over inherited ones, because runInZsh inserts them afterwards.
const QMap<QString, QString> gitIdentity = { { "GIT_AUTHOR_NAME", "Dev" }, { "GIT_AUTHOR_EMAIL", "dev@shop.test" },
    { "GIT_COMMITTER_NAME", "Dev" }, { "GIT_COMMITTER_EMAIL", "dev@shop.test" } };

struct WordPressStepsTest : testing::Test
{
    QTemporaryDir folder;
    StepGenerationInput input;
    QString project;

    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        // A path pasted unquoted into a command would break here: zsh would split it at the
        // blanks, replace $HOME and wait for the closing quote.
        const QString target = folder.filePath("it's $HOME dir");
        input.configuration.projectName = "shop";
        input.configuration.targetDirectory = QUrl::fromLocalFile(target);
        project = target + "/shop";
    }

    // Runs the steps in order, making missing working folders as the build's earlier steps would.
    QStringList runAll(const QList<BuildStep> &steps)
    {
        QStringList outputs;
        for (const auto &step : steps) {
            // A step given to runAll must have its working folder set, since it is dereferenced
            // here.
            const ShellRun run = runInZsh(step.command, *step.workingDirectory, gitIdentity);
            // EXPECT, because gtest's ASSERT macros need a function that returns void; after a
            // failed step the later ones still run.
            EXPECT_EQ(run.status, 0) << qPrintable(step.name) << qPrintable(run.output);
            outputs.append(run.output.trimmed());
        }
        return outputs;
    }

    ShellRun git(const QString &arguments, const QString &in) { return runInZsh("git " + arguments, in, gitIdentity); }
};

TEST_F(WordPressStepsTest, ATemplateThemeRepositoryIsMadeCommittedAndLinkedIn)
{
    BuildConfiguration::SymlinkSettings settings;
    settings.enabled = true;
    settings.themeName = "acme";
    settings.targetDirectory = folder.filePath("repos dir's");
    const QString repository = settings.linkPath();
    // Plays the part of a theme generator: it makes the repository folder itself and leaves a
    // node_modules file behind, which must not reach the commit.
    input.starterThemeCommand = "mkdir -p " + shellQuote(repository) + " && cd " + shellQuote(repository)
        + " && echo theme > style.css && mkdir node_modules && echo x > node_modules/dep.js";
    // The stack already put a theme of that name in place.
    writeFile(project + "/wp-content/themes/acme/old.css", "old");

    const auto steps = WordPressSteps::themeRepositorySteps(input, settings);
    ASSERT_EQ(steps.size(), 3);
    EXPECT_EQ(steps[0].stepDescription, "Create acme theme at repos dir's/acme");
    EXPECT_EQ(steps[1].workingDirectory, repository);
    runAll(steps);

    const QFileInfo link(project + "/wp-content/themes/acme");
    EXPECT_TRUE(link.isSymLink());
    EXPECT_EQ(link.symLinkTarget(), repository);
    // Prints the subject, then the paths of that commit in sorted order. Comparing the whole list
    // also proves that node_modules/dep.js stayed out.
    const ShellRun committed = git("show --name-only --format=%s HEAD", repository);
    EXPECT_EQ(committed.output.split('\n', Qt::SkipEmptyParts),
        (QStringList { "Initial theme setup", ".gitignore", "style.css" }));
}

TEST_F(WordPressStepsTest, LinkedFoldersOfACopyMoveIntoTheirRepositoryAndARerunPasses)
{
    writeFile(project + "/wp-content/themes/acme/style.css", "theme");
    writeFile(project + "/wp-content/plugins/forms/forms.php", "<?php");
    writeFile(project + "/wp-content/plugins/forms/node_modules/dep.js", "x");
    input.keepsLinkedRepo = true;
    input.sshCopyLinkedThemeNames = "acme";
    input.sshCopyLinkedPluginNames = "forms";
    // The blanks around the host must be gone from the commit subject checked below.
    input.sshCopyHost = " example.test ";
    input.linkedRepoPath = folder.filePath("Repos/it's repo");
    const auto steps = WordPressSteps::linkedRepositorySteps(input);
    // One move for each linked folder and a last step for the repository: two folders give three
    // steps.
    ASSERT_EQ(steps.size(), 3);
    EXPECT_EQ(steps[0].name, "Move acme to the repo");
    EXPECT_TRUE(steps[0].stepDescription.startsWith("wp-content/themes/acme → "));

    runAll(steps);
    for (const QString &kind : { QString("themes/acme"), QString("plugins/forms") }) {
        const QFileInfo link(project + "/wp-content/" + kind);
        EXPECT_TRUE(link.isSymLink()) << qPrintable(kind);
        EXPECT_EQ(link.symLinkTarget(), input.linkedRepoPath + "/" + kind);
    }
    const ShellRun committed = git("show --name-only --format=%s HEAD", input.linkedRepoPath);
    EXPECT_EQ(committed.output.split('\n', Qt::SkipEmptyParts),
        (QStringList { "Copy of acme, forms from example.test", ".gitignore", "plugins/forms/forms.php",
            "themes/acme/style.css" }));

    // A retried build finds its own work and goes on.
    EXPECT_EQ(runAll(steps),
        (QStringList { "acme is already linked.", "forms is already linked.", "The repo already exists." }));
}

TEST_F(WordPressStepsTest, MoveStepsRefuseWhatIsNotTheirs)
{
    writeFile(project + "/web/app/themes/acme/style.css", "bedrock theme");
    input.keepsLinkedRepo = true;
    input.sshCopyLinkedThemeNames = "acme";
    input.sshCopyLinkedPluginNames = "missing";
    input.linkedRepoPath = folder.filePath("Repos/shared");
    writeFile(input.linkedRepoPath + "/someone-elses.txt", "x");
    const auto steps = WordPressSteps::linkedRepositorySteps(input);

    const ShellRun existing = runInZsh(steps[0].command, *steps[0].workingDirectory);
    EXPECT_EQ(existing.status, 1);
    EXPECT_TRUE(existing.output.contains("Repos/shared already exists.")) << qPrintable(existing.output);
    EXPECT_FALSE(QFileInfo(project + "/web/app/themes/acme").isSymLink());

    // The same command text passes once the folder is gone, so the check is made when the command
    // runs, not when it is generated.
    QDir(input.linkedRepoPath).removeRecursively();
    const ShellRun bedrock = runInZsh(steps[0].command, *steps[0].workingDirectory);
    EXPECT_EQ(bedrock.status, 0) << qPrintable(bedrock.output);
    EXPECT_TRUE(QFileInfo(project + "/web/app/themes/acme").isSymLink());

    // The exact comparison leaves no room for stray shell errors, as runInZsh merges standard
    // error into the output.
    const ShellRun missing = runInZsh(steps[1].command, *steps[1].workingDirectory);
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.output, "No plugin folder named missing in the copy.\n");
}

} // namespace
